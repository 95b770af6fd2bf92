// A window's scroll bar: Qt draws it, the program moves it. Every user action
// becomes the Windows scroll code; the thumb goes where SetScrollPos puts it.
#pragma once

#include <QScrollBar>
#include <QStyle>

#include "win16/presentation.h"

namespace win16::qt {

class WindowScrollBar : public QScrollBar {
    Q_OBJECT
public:
    WindowScrollBar(HWND window, int bar, QWidget* parent);
    // The layer's range and position; `extent` is the client area's size along
    // the bar, which sizes the thumb.
    void Show(const ScrollBarView& view, int extent);
    // Where one part of the bar (an arrow, the thumb, the trough) is drawn.
    QRect PartRect(QStyle::SubControl part) const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void OnAction(int action);
    void OnPressed();
    void Scroll(WORD code, int thumb = 0);

    HWND window_;
    int bar_;
    int layerPosition_ = 0;
    bool clicking_ = false;  // an arrow or the trough is held
    bool dragging_ = false;  // the thumb is held
    int trackPosition_ = 0;  // where the user has dragged the thumb to
};

}  // namespace win16::qt
