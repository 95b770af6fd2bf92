// The table from Qt's key codes to the virtual keys of the program's messages.
#include "win16/qt/key_codes.h"

#include <QApplication>

#include "win16/user_constants.h"

namespace win16::qt {

namespace {

struct KeyPair {
    int qtKey;
    WORD virtualKey;
};

constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},     {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},     {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},     {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},     {Qt::Key_PageUp, VK_PRIOR},    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},       {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Select, VK_SELECT},   {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},
    // The punctuation keys of a US keyboard, by the codes Windows gives them
    // (VK_OEM_1 ... VK_OEM_7), shifted or not.
    {Qt::Key_Semicolon, 0xBA},     {Qt::Key_Colon, 0xBA},         {Qt::Key_Equal, 0xBB},
    {Qt::Key_Plus, 0xBB},          {Qt::Key_Comma, 0xBC},         {Qt::Key_Less, 0xBC},
    {Qt::Key_Minus, 0xBD},         {Qt::Key_Underscore, 0xBD},    {Qt::Key_Period, 0xBE},
    {Qt::Key_Greater, 0xBE},       {Qt::Key_Slash, 0xBF},         {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},     {Qt::Key_AsciiTilde, 0xC0},    {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_BraceLeft, 0xDB},     {Qt::Key_Backslash, 0xDC},     {Qt::Key_Bar, 0xDC},
    {Qt::Key_BracketRight, 0xDD},  {Qt::Key_BraceRight, 0xDD},    {Qt::Key_Apostrophe, 0xDE},
    {Qt::Key_QuoteDbl, 0xDE},
};

}  // namespace

WORD VirtualKeyOf(const QKeyEvent& event) {
    int key = event.key();
    // Letters and digits are their upper-case ASCII codes, on the keypad too.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<WORD>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        if (event.modifiers() & Qt::KeypadModifier) return static_cast<WORD>(VK_NUMPAD0 + (key - Qt::Key_0));
        return static_cast<WORD>('0' + (key - Qt::Key_0));
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<WORD>(VK_F1 + (key - Qt::Key_F1));
    for (const KeyPair& pair : kKeys) {
        if (pair.qtKey == key) return pair.virtualKey;
    }
    return 0;
}

char32_t CharacterOf(const QKeyEvent& event) {
    QString text = event.text();
    if (text.isEmpty()) {
        // Some platforms give these keys no text; Windows makes characters of them.
        switch (event.key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter: return U'\r';
            case Qt::Key_Escape: return 0x1B;
            case Qt::Key_Tab:
            case Qt::Key_Backtab: return U'\t';
            case Qt::Key_Backspace: return 0x08;
            default: return 0;
        }
    }
    if (event.key() == Qt::Key_Delete) return 0;  // a key, not a character, on Windows
    QList<uint> codePoints = text.toUcs4();
    return codePoints.isEmpty() ? 0 : static_cast<char32_t>(codePoints.first());
}

QWidget* KeyReceiver() {
    if (QWidget* grabber = QWidget::keyboardGrabber()) return grabber;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        return popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
    }
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    return QApplication::activeWindow();
}

}  // namespace win16::qt
