// The dialog manager's keyboard: IsDialogMessage with Tab, Enter, Escape, the
// arrow keys and mnemonics, and the tab and group order of a dialog's controls.
#include <algorithm>
#include <cctype>

#include "win16/user_state.h"

namespace win16::detail {
namespace {

bool CanTakeFocus(const Window* c) {
    // WS_TABSTOP matters to Tab alone: arrow keys and mnemonics can reach a control without it,
    // such as the later radio buttons of a group.
    return c != nullptr && c->Visible() && c->Enabled() && (c->style & WS_TABSTOP);
}

// The code point after the single '&' of a control text ("&&" is a literal '&').
char32_t Mnemonic(const std::string& text) {
    // Stops one short of the end, so a lone '&' at the end marks nothing.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            // Skips the second '&' as well, so that it is not taken for a marker: "Save && E&xit"
            // yields 'X'.
            ++i;
            continue;
        }
        unsigned char lead = static_cast<unsigned char>(text[i + 1]);
        if (lead < 0x80) return static_cast<char32_t>(std::toupper(lead));
        // A non-ASCII mnemonic: decode the one UTF-8 character.
        int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // Keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four. "é" is
        // C3 A9, so c starts as 3 and becomes (3 << 6) | 0x29 = 0xE9. The loop below stops at the
        // end of a text cut short.
        char32_t c = lead & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + 1 + k < text.size(); ++k) c = (c << 6) | (text[i + 1 + k] & 0x3F);
        return c;
    }
    // Never matches, since HandleMnemonic refuses a key of 0.
    return 0;
}

// Only ASCII letters lose their case; a character beyond it must match exactly, so 'é' does not
// find 'É'.
char32_t Fold(char32_t c) { return c < 0x80 ? static_cast<char32_t>(std::toupper(static_cast<int>(c))) : c; }

bool CarriesMnemonic(const Window& c) {
    switch (c.kind) {
        case WindowKind::kPushButton:
        case WindowKind::kRadioButton:
        case WindowKind::kCheckBox:
        case WindowKind::kGroupBox: return true;
        // With SS_NOPREFIX an '&' is an ordinary character of the label. Edits fall to the default
        // below, so an '&' in their contents never marks a key.
        case WindowKind::kStaticText: return !(c.style & SS_NOPREFIX);
        default: return false;
    }
}

// The control a label stands for: the next one that can take the focus.
HWND ControlAfter(const Window& dialog, size_t index) {
    // Does not wrap round: a label after the last usable control leads to nothing.
    for (size_t k = index + 1; k < dialog.children.size(); ++k) {
        Window* c = FindWindowRecord(dialog.children[k]);
        if (c == nullptr || !c->Visible() || !c->Enabled()) continue;
        if (c->kind == WindowKind::kStaticText || c->kind == WindowKind::kGroupBox ||
            c->kind == WindowKind::kStaticFrame || c->kind == WindowKind::kStaticIcon) {
            continue;
        }
        return c->handle;
    }
    return 0;
}

void FocusControl(HWND control) {
    SetFocus(control);
    Window* c = FindWindowRecord(control);
    if (c != nullptr && c->kind == WindowKind::kEdit) SendMessage(control, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
}

// Acts on the control marked with `key`; false when none is.
bool HandleMnemonic(HWND dialog, char32_t key) {
    Window* d = FindWindowRecord(dialog);
    if (d == nullptr || key == 0) return false;
    key = Fold(key);
    // The search starts after the focused control, as the dialog manager's does.
    size_t count = d->children.size();
    size_t start = 0;
    for (size_t k = 0; k < count; ++k) {
        // IsDescendant also finds a focus that lies deeper inside a control. Without any focused
        // control, start stays 0.
        if (IsDescendant(d->children[k], GetFocus())) start = k + 1;
    }
    for (size_t n = 0; n < count; ++n) {
        // The focused control comes last in the round, so repeated presses of a letter shared by
        // several controls step through them.
        size_t k = (start + n) % count;
        Window* c = FindWindowRecord(d->children[k]);
        if (c == nullptr || !c->Visible() || !c->Enabled() || !CarriesMnemonic(*c)) continue;
        if (Fold(Mnemonic(c->text)) != key) continue;
        HWND control = c->handle;
        switch (c->kind) {
            case WindowKind::kPushButton:
                // The command goes to the dialog directly, and the focus stays where it was.
                SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(c->id), MAKELONG(control, BN_CLICKED));
                break;
            case WindowKind::kRadioButton:
            case WindowKind::kCheckBox:
                SetFocus(control);
                ClickButton(control);
                break;
            default:
                // A label or group box with no control after it still uses up the key, as true is
                // returned below.
                if (HWND next = ControlAfter(*d, k)) FocusControl(next);
                break;
        }
        return true;
    }
    return false;
}

void PressDefault(HWND dialog) {
    HWND focus = GetFocus();
    Window* f = FindWindowRecord(focus);
    // IDOK is the last resort, used when the focus is on no push button of the dialog and
    // DM_GETDEFID names none.
    int id = IDOK;
    if (f != nullptr && f->parent == dialog && f->kind == WindowKind::kPushButton) {
        id = f->id;
    } else if (LRESULT defId = SendMessage(dialog, DM_GETDEFID, 0, 0); HIWORD(defId) == DC_HASDEFID) {
        // The cast through short brings back the sign of a negative id that was packed into a
        // word.
        id = static_cast<short>(LOWORD(defId));
    }
    HWND button = GetDlgItem(dialog, id);
    // Only a disabled button blocks the command. With no such button at all it is still sent, so a
    // dialog without an OK button hears IDOK.
    if (button != 0 && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELONG(button, BN_CLICKED));
}

// The control directly in the dialog that holds the focus, or 0.
HWND FocusedControl(HWND dialog) {
    HWND from = GetFocus();
    // The dialog itself is not its own child, so a focus on it gives 0. Tab then starts from an
    // end of the order, and the arrows do nothing.
    if (!IsChild(dialog, from)) return 0;
    while (from != 0 && GetParent(from) != dialog) from = GetParent(from);
    return from;
}

// An arrow key: the focus goes to the previous or next control of the group that
// can show it (labels, group boxes and frames cannot), and a radio button that
// gets it is clicked, so the choice follows the focus as with the mouse.
void MoveInGroup(HWND dialog, bool previous) {
    HWND from = FocusedControl(dialog);
    if (from == 0) return;
    HWND next = from;
    do {
        // Each step goes on from the control just reached, so several labels in a row are passed.
        // Coming back to the start means there is nowhere to go.
        next = GetNextDlgGroupItem(dialog, next, previous);
    } while (next != 0 && next != from && (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_STATIC));
    if (next == 0 || next == from) return;
    FocusControl(next);
    if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) ClickButton(next);
}

void PressCancel(HWND dialog) {
    HWND button = GetDlgItem(dialog, IDCANCEL);
    // The same rule as WM_CLOSE in DefDlgProc: a disabled Cancel beeps, a missing one still sends
    // IDCANCEL.
    if (button != 0 && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELONG(button, BN_CLICKED));
}

}  // namespace
}  // namespace win16::detail

using namespace win16::detail;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    Window* d = FindWindowRecord(dialog);
    if (d == nullptr || d->children.empty()) return 0;
    const std::vector<HWND>& order = d->children;
    auto at = std::find(order.begin(), order.end(), control);
    int count = static_cast<int>(order.size());
    // For a control not in the list, the start is chosen so that the first step lands on child 0
    // going forward and on the last child going back.
    int index = at == order.end() ? (previous ? 0 : -1) : static_cast<int>(at - order.begin());
    // Runs up to count itself, so a listed control is tried last and a lone tab stop is its own
    // neighbour.
    for (int n = 1; n <= count; ++n) {
        // % keeps the sign of a negative number, hence the second round: from index 0 of 5 going
        // back, -1 % 5 = -1, plus 5 is 4, the last child.
        int k = ((index + (previous ? -n : n)) % count + count) % count;
        if (CanTakeFocus(FindWindowRecord(order[k]))) return order[k];
    }
    return 0;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    Window* d = FindWindowRecord(dialog);
    if (d == nullptr) return 0;
    const std::vector<HWND>& order = d->children;
    auto at = std::find(order.begin(), order.end(), control);
    if (at == order.end()) return 0;
    auto startsGroup = [](HWND child) {
        Window* c = FindWindowRecord(child);
        return c != nullptr && (c->style & WS_GROUP) != 0;
    };
    size_t index = static_cast<size_t>(at - order.begin());
    // The walk back begins at the control itself, so one with WS_GROUP opens its own group, while
    // the search for the end begins one further on.
    size_t first = index;
    while (first > 0 && !startsGroup(order[first])) --first;
    size_t end = index + 1;
    while (end < order.size() && !startsGroup(order[end])) ++end;
    size_t size = end - first;
    for (size_t step = 1; step < size; ++step) {
        // Going back adds size - step, as the unsigned index must not drop below zero. For a group
        // at 2 to 4 and index 3, next is 2 + (1 + 1) % 3 = 4 and previous is 2 + (1 + 2) % 3 = 2.
        size_t k = first + (index - first + (previous ? size - step : step)) % size;
        Window* c = FindWindowRecord(order[k]);
        if (c != nullptr && c->Visible() && c->Enabled()) return order[k];
    }
    return control;
}

BOOL IsDialogMessage(HWND dialog, LPMSG message) {
    if (message == nullptr || !IsWindow(dialog)) return FALSE;
    // FALSE leaves the message to the caller, who must translate and dispatch it.
    if (message->hwnd != dialog && !IsChild(dialog, message->hwnd)) return FALSE;
    // Only keyboard messages ask the control what it wants.
    bool keyboard = message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST;
    LRESULT code = keyboard ? SendMessage(message->hwnd, WM_GETDLGCODE, message->wParam, 0) : 0;
    switch (message->message) {
        case WM_KEYDOWN:
            switch (message->wParam) {
                case VK_TAB:
                    // This break leaves only the key switch. The message then reaches the dispatch
                    // at the end, and the control gets the key itself.
                    if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
                    // GetKeyState is negative while the key is down. TRUE is returned below even
                    // when there is no tab stop, so the control never sees the Tab.
                    if (HWND next = GetNextDlgTabItem(dialog, FocusedControl(dialog), GetKeyState(VK_SHIFT) < 0)) {
                        FocusControl(next);
                    }
                    return TRUE;
                case VK_LEFT:
                case VK_UP:
                case VK_RIGHT:
                case VK_DOWN:
                    if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) break;
                    MoveInGroup(dialog, message->wParam == VK_LEFT || message->wParam == VK_UP);
                    return TRUE;
                case VK_RETURN:
                    if (code & DLGC_WANTALLKEYS) break;
                    PressDefault(dialog);
                    return TRUE;
                case VK_ESCAPE:
                    if (code & DLGC_WANTALLKEYS) break;
                    PressCancel(dialog);
                    return TRUE;
                default: break;
            }
            break;
        case WM_CHAR:
            // Outside an edit a plain letter is a mnemonic too; Enter/Escape/Tab
            // characters were handled as keys.
            if (message->wParam == '\r' || message->wParam == 0x1B || message->wParam == '\t') {
                if (!(code & DLGC_WANTALLKEYS)) return TRUE;
            }
            // A control that wants characters gets the letter as text; a letter that marks nothing
            // is dispatched as usual.
            if (!(code & DLGC_WANTCHARS) && HandleMnemonic(dialog, message->wParam)) return TRUE;
            break;
        case WM_SYSCHAR:
            // The control's wishes are not asked here, so Alt+letter works from inside an edit
            // too. An unmatched one beeps and is not passed on.
            if (HandleMnemonic(dialog, message->wParam)) return TRUE;
            MessageBeep(0);
            return TRUE;
        default: break;
    }
    // Mouse, paint and other messages of the dialog end up here as well. As TRUE tells the caller
    // they are done, dispatching them again would deliver them twice.
    TranslateMessage(message);
    DispatchMessage(message);
    return TRUE;
}
