// The layer's state of a top-level window shown on a real one, and the user's
// moving, minimising and closing handed back.
#include "win16/qt/top_level_window.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QWindow>

#include "win16/qt/disabled_look.h"
#include "win16/qt/handed_input.h"
#include "win16/qt/pictures.h"

namespace win16::qt {

TopLevelWindow::TopLevelWindow(HWND handle, Qt::WindowFlags flags) : QWidget(nullptr, flags), handle_(handle) {
    setProperty("win16_hwnd", static_cast<int>(handle));
    KeepLookWhenDisabled(this);
}

void TopLevelWindow::SetOwner(QWidget* owner) {
    if (owner == nullptr) return;
    winId();
    owner->window()->winId();
    if (windowHandle() != nullptr) windowHandle()->setTransientParent(owner->window()->windowHandle());
}

void TopLevelWindow::Update(const WindowView& view, unsigned what) {
    // Showing a change may run the program (a resize sends WM_SIZE), which may
    // change the window again: the outermost update ends the applying.
    bool outermost = !applying_;
    applying_ = true;
    if (what & (kChangedGeometry | kChangedScrollBars | kChangedMenu)) {
        ApplySize(view);
        ApplyPlace(view);
    }
    UpdateMore(view, what);
    if (what & kChangedText) setWindowTitle(QString::fromStdString(view.text));
    if (what & kChangedStyle) setWindowIcon(IconOf(view.icon));
    if (what & kChangedEnabled) setEnabled(view.enabled);
    if (what & kChangedShown) ApplyShown(view);
    // SetWindowPos(HWND_TOP) and the like: the window the layer puts on top
    // comes to the front.
    if ((what & kChangedZOrder) && isVisible()) {
        std::vector<HWND> order = TopLevelWindows();
        if (!order.empty() && order.front() == handle_) raise();
    }
    if ((what & kChangedActive) && view.active && isVisible()) {
        raise();
        activateWindow();
    }
    if (outermost) applying_ = false;
}

void TopLevelWindow::ApplyPlace(const WindowView& view) {
    QPoint place(view.windowRect.left, view.windowRect.top);
    if (pos() == place) return;
    requestedPlace_ = place;
    move(place);
}

void TopLevelWindow::ApplyShown(const WindowView& view) {
    if (!view.visible) {
        hide();
    } else if (view.minimized) {
        if (!isMinimized()) showMinimized();
    } else if (isMinimized() || !isVisible()) {
        showNormal();
        // Showing a window clears Qt's mark of a focus that came from the
        // keyboard, and with it the focus frame: a dialog that opens with the
        // focus on a button (the About box's OK) shows it, as on Windows.
        if (qobject_cast<QAbstractButton*>(focusWidget()) != nullptr) setAttribute(Qt::WA_KeyboardFocusChange);
        if (view.active) {
            raise();
            activateWindow();
        }
    }
}

void TopLevelWindow::closeEvent(QCloseEvent* event) {
    // The layer decides: the program destroys the window, or it does not.
    event->ignore();
    UserClosedWindow(handle_);
    NoteInputHandedIn();
}

void TopLevelWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || applying_) return;
    WindowView view;
    if (!GetWindowView(handle_, &view)) return;
    if (isMinimized() && !view.minimized) {
        UserMinimized(handle_);
        NoteInputHandedIn();
    } else if (!isMinimized() && view.minimized) {
        UserRestored(handle_);
        NoteInputHandedIn();
    }
}

void TopLevelWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (applying_ || !isVisible()) return;
    QPoint place = pos();
    if (requestedPlace_) {
        bool done = place == *requestedPlace_;
        requestedPlace_.reset();
        if (done) return;
    }
    WindowView view;
    if (!GetWindowView(handle_, &view) || (view.windowRect.left == place.x() && view.windowRect.top == place.y())) return;
    UserMovedWindow(handle_, place.x(), place.y());
    NoteInputHandedIn();
}

}  // namespace win16::qt
