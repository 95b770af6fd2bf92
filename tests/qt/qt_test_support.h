// What the Qt presentation's tests share: finding the program's windows in the
// layer and on the screen, and typing and clicking as a user does.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "win16/presentation.h"
#include "win16/qt/application_window.h"
#include "win16/qt/qt_presentation.h"

namespace qt_test {


// The program's main window (0 before it exists).
HWND MainWindow();
// A shown dialog with this caption (0 for none).
HWND DialogCaptioned(const char* caption);
std::string DialogItemText(HWND dialog, int id);

// True when `window` is the real window Qt has made active.
bool IsActiveQtWindow(const QWidget* window);

// A key pressed and released at the active window, through the window system as
// the X server would deliver it (Qt's shortcuts and menus see it first).
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Text typed at the focus widget: key events that carry the characters, which
// works for any text (QTest::keyClicks does not for non-Latin-1 in Debian's Qt).
void TypeText(const QString& text);
// A left click at `point` of `widget`.
void Click(QWidget* widget, QPoint point);
// Press at `from`, move to `to` with the button held, release there.
void Drag(QWidget* widget, QPoint from, QPoint to);

// A SCREEN 8 BSAVE dump: header, then 54,272 bytes of a pattern.
void WriteScreen8(const QString& path);

// What a test of the program in Qt windows has: a fresh window layer with the
// program's resources and state, shown by a new Qt presentation (each test begins
// with one, and ends it, deleted widgets included), and the real widgets of its
// windows.
class ShownProgram {
protected:
    // False when the program's resources cannot be loaded.
    bool StartShownLayer();
    void EndShownLayer();

    QWidget* Shown(HWND window) const { return presentation_->WidgetOf(window); }
    win16::qt::ApplicationWindow* ShownMain() const;
    // The main window is up and has the keyboard.
    bool MainReady() const { return IsActiveQtWindow(ShownMain()); }
    void CloseMain();

    std::unique_ptr<win16::qt::QtPresentation> presentation_;
};

}  // namespace qt_test
