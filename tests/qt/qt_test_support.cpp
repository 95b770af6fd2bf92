// Lookups in the layer's windows and the user's input as Qt events.
#include "tests/qt/qt_test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include "tests/support/bsave.h"
#include "ui/appstate.h"
#include "win16/resources.h"
#include "win16/win16.h"

namespace qt_test {

namespace {

// Finds windows by walking the layer's top-level list with a predicate, and turns a test's input
// into Qt events. Mouse and text events go straight to a widget through sendEvent, so their
// handlers have run when the helper returns, while PressKey enters at the native window. The
// ShownProgram methods set up and take down the layer with its presentation, and looking up a real
// widget needs the presentation that lives between the two.
HWND FindTopLevel(bool (*matches)(const win16::WindowView&, const char*), const char* text) {
    for (HWND window : win16::TopLevelWindows()) {
        win16::WindowView view;
        if (win16::GetWindowView(window, &view) && matches(view, text)) return window;
    }
    return 0;
}

// `button` is the one that changed and `held` the set still down after the event, so a left
// release passes LeftButton with NoButton.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

HWND MainWindow() {
    return FindTopLevel([](const win16::WindowView& view, const char*) { return view.className == "PIXADORWClass"; },
                        nullptr);
}

HWND DialogCaptioned(const char* caption) {
    return FindTopLevel(
        [](const win16::WindowView& view, const char* text) {
            return view.kind == win16::WindowKind::kDialog && view.visible && view.text == text;
        },
        caption);
}

std::string DialogItemText(HWND dialog, int id) {
    char buffer[512] = {};
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

bool IsActiveQtWindow(const QWidget* window) {
    return window != nullptr && window->isVisible() && QApplication::activeWindow() == window;
}

void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::activePopupWidget();
    if (target == nullptr) target = QApplication::activeModalWidget();
    if (target == nullptr) target = QApplication::activeWindow();
    // Without a native window the key is dropped silently, so callers wait for an active window
    // first.
    if (target == nullptr || target->windowHandle() == nullptr) return;
    QTest::keyClick(target->windowHandle(), key, modifiers);
}

void TypeText(const QString& text) {
    for (QChar c : text) {
        // Looked up again for each character, since handling one may move the focus.
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr) return;
        // Qt's codes for ASCII letters and digits equal the uppercase character, so 'a' gives
        // 0x41, Qt::Key_A; other characters travel in the event's text alone.
        int key = c.isLetterOrNumber() && c.unicode() < 0x80 ? static_cast<int>(c.toUpper().unicode()) : static_cast<int>(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(focus, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(focus, &release);
    }
}

void Click(QWidget* widget, QPoint point) {
    SendMouse(widget, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
}

void Drag(QWidget* widget, QPoint from, QPoint to) {
    SendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    QPoint halfway = (from + to) / 2;
    SendMouse(widget, QEvent::MouseMove, halfway, Qt::NoButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

void WriteScreen8(const QString& path) {
    std::vector<uint8_t> data(0xD400);
    // Modulo 256, neighbours differ by 7 and each 256-byte row starts one higher: byte 1 is 7,
    // byte 255 is 0xF9, byte 256 is 1.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>((i * 7 + i / 256) & 0xFF);
    WriteBsaveFile(path.toStdString(), data);
}

bool ShownProgram::StartShownLayer() {
    win16::ResetWindowLayer();
    if (!win16::LoadProgramResources()) return false;
    ResetAppState();
    presentation_ = std::make_unique<win16::qt::QtPresentation>();
    win16::SetPresentation(presentation_.get());
    return true;
}

void ShownProgram::EndShownLayer() {
    // The layer was given a bare pointer, so it is detached before the presentation is destroyed.
    win16::SetPresentation(nullptr);
    presentation_.reset();
    // Widgets released with deleteLater wait for an event loop, so their deletion is forced here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    win16::ResetWindowLayer();
}

win16::qt::ApplicationWindow* ShownProgram::ShownMain() const {
    return qobject_cast<win16::qt::ApplicationWindow*>(Shown(MainWindow()));
}

void ShownProgram::CloseMain() {
    if (QWidget* main = ShownMain()) main->close();
}

}  // namespace qt_test
