// What every real top-level window of the layer shares: title, icon, place,
// shown, enabled, minimised and closing. The subclasses size it.
#pragma once

#include <QPoint>
#include <QWidget>
#include <optional>

#include "win16/presentation.h"

namespace win16::qt {

class TopLevelWindow : public QWidget {
    Q_OBJECT
public:
    TopLevelWindow(HWND handle, Qt::WindowFlags flags);
    HWND Handle() const { return handle_; }
    // Where the window's controls go: its client area.
    virtual QWidget* Container() { return this; }
    // Shows what changed (`what`: WindowChange bits) as the view says it now is.
    void Update(const WindowView& view, unsigned what);
    virtual void SurfaceChanged(const RECT& area) { (void)area; }
    // Keeps the window above its owner, as owned windows are on Windows.
    void SetOwner(QWidget* owner);

protected:
    // Makes the real client area the size of the view's client rectangle.
    virtual void ApplySize(const WindowView& view) = 0;
    virtual void UpdateMore(const WindowView& view, unsigned what) { (void)view, (void)what; }
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void ApplyPlace(const WindowView& view);
    void ApplyShown(const WindowView& view);

    HWND handle_;
    // A move asked of the window system and not yet seen done: the move events
    // before it are the system's, not the user's.
    std::optional<QPoint> requestedPlace_;
    bool applying_ = false;  // showing the layer's state: Qt's events are not the user's
};

}  // namespace win16::qt
