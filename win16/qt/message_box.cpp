// Windows answers Escape only in a box that has a Cancel button (or only OK);
// a Yes/No box, or Abort/Retry/Ignore, ignores it and cannot be closed. Qt
// would take Escape as No, so such a box turns both away itself. A box opens
// centred on its owner's window, within the screen, with the keyboard.
#include "win16/qt/message_box.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

#include "win16/qt/modal_loop.h"
#include "win16/user.h"

namespace win16::qt {

namespace {

// Where a box of `outer` size (with its frame, as far as it is known) goes:
// centred on the owner's window, else on the screen, kept within the screen.
QPoint PlaceOver(const QWidget* owner, QSize outer) {
    const QWidget* window = owner != nullptr ? owner->window() : nullptr;
    QScreen* screen = window != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
    QRect over = window != nullptr && window->isVisible() ? window->frameGeometry() : area;
    QPoint place(over.x() + (over.width() - outer.width()) / 2, over.y() + (over.height() - outer.height()) / 2);
    if (area.isValid()) {
        place.setX(std::clamp(place.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
        place.setY(std::clamp(place.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    }
    return place;
}

class WindowsMessageBox : public QMessageBox {
public:
    WindowsMessageBox(bool escapeAnswers, QWidget* owner) : QMessageBox(owner), escapeAnswers_(escapeAnswers) {}

protected:
    // A box opens over the window it speaks for, centred on it as the desktop's
    // own dialogs are, and as far inside the screen as it fits; with the
    // keyboard at once. Its size is known once QMessageBox has laid it out,
    // before the window system shows it.
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (!event->spontaneous()) move(PlaceOver(parentWidget(), frameGeometry().size()));
        raise();
        activateWindow();
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (!escapeAnswers_ && event->matches(QKeySequence::Cancel)) return;
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (!escapeAnswers_) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool escapeAnswers_;
};

struct Answer {
    QMessageBox::StandardButton button;
    int id;
};

std::vector<Answer> ButtonsOf(UINT type) {
    switch (type) {
        case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_ABORTRETRYIGNORE:
            return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        case MB_YESNOCANCEL: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        default: return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOf(UINT style) {
    switch (style & MB_ICONMASK) {
        case MB_ICONHAND: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONEXCLAMATION: return QMessageBox::Warning;
        case MB_ICONASTERISK: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

}  // namespace

int RunMessageBox(const MessageBoxRequest& request, QWidget* owner) {
    UINT type = request.style & MB_TYPEMASK;
    std::vector<Answer> answers = ButtonsOf(type);
    WindowsMessageBox box(type != MB_YESNO && type != MB_ABORTRETRYIGNORE, owner);
    box.setWindowTitle(QString::fromStdString(request.caption));
    box.setText(QString::fromStdString(request.text));
    box.setTextFormat(Qt::PlainText);
    box.setIcon(IconOf(request.style));
    QMessageBox::StandardButtons buttons;
    for (const Answer& answer : answers) buttons |= answer.button;
    box.setStandardButtons(buttons);
    // Windows puts the buttons in its order and takes the default from the style.
    size_t defaultIndex = (request.style & MB_DEFMASK) / MB_DEFBUTTON2;
    if (defaultIndex >= answers.size()) defaultIndex = 0;
    box.setDefaultButton(answers[defaultIndex].button);
    if (QAbstractButton* first = box.button(answers[defaultIndex].button)) first->setFocus();
    RunModal(box);
    QAbstractButton* clicked = box.clickedButton();
    for (const Answer& answer : answers) {
        if (clicked != nullptr && clicked == box.button(answer.button)) return answer.id;
    }
    // Closed without a button (only boxes that Escape answers can be): Windows
    // gives the Cancel answer, or OK for a box with OK alone.
    for (const Answer& answer : answers) {
        if (answer.id == IDCANCEL) return IDCANCEL;
    }
    return answers.front().id;
}

}  // namespace win16::qt
