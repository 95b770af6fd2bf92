// A window of a class the program registered: menu bar, client area and the two
// scroll bars, sized so that the real client area is the layer's.
#pragma once

#include <QMenuBar>
#include <optional>
#include <string>

#include "win16/qt/client_area.h"
#include "win16/qt/top_level_window.h"
#include "win16/qt/window_scroll_bar.h"

namespace win16::qt {

class ApplicationWindow : public TopLevelWindow {
    Q_OBJECT
public:
    explicit ApplicationWindow(HWND handle);
    QWidget* Container() override { return client_; }
    ClientArea* Client() const { return client_; }
    QMenuBar* MenuBar() const { return menuBar_; }
    WindowScrollBar* ScrollBar(int bar) const { return bars_[bar]; }
    void SurfaceChanged(const RECT& area) override { client_->SurfaceChanged(area); }
    // The menu bar takes the keyboard with its first menu selected, not opened.
    void SelectMenuBar();

protected:
    void ApplySize(const WindowView& view) override;
    void UpdateMore(const WindowView& view, unsigned what) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    int MenuHeight(int width) const;
    // Places menu bar, client area and bars in the window's current size.
    void LayOut();

    QMenuBar* menuBar_;
    ClientArea* client_;
    WindowScrollBar* bars_[2];
    std::string menuSignature_;
    QSize layerClient_;
    // A size asked of the window system and not yet seen: resize events until
    // it arrives are the system catching up, not the user.
    std::optional<QSize> requestedSize_;
    int staleResizes_ = 0;
};

}  // namespace win16::qt
