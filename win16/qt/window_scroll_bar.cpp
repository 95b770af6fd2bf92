// Scroll-bar actions as Windows codes. Qt emits actionTriggered before it moves
// the bar, so the handler puts the slider back where the program had it; the
// program's SetScrollPos then arrives as a change of the window.
#include "win16/qt/window_scroll_bar.h"

#include <QStyleOptionSlider>
#include <QWheelEvent>

#include "win16/qt/handed_input.h"
#include "win16/user_constants.h"

namespace win16::qt {

WindowScrollBar::WindowScrollBar(HWND window, int bar, QWidget* parent)
    : QScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, parent), window_(window), bar_(bar) {
    setFocusPolicy(Qt::NoFocus);
    setProperty("win16_scroll_bar", bar);
    hide();
    connect(this, &QAbstractSlider::actionTriggered, this, &WindowScrollBar::OnAction);
    connect(this, &QAbstractSlider::sliderPressed, this, &WindowScrollBar::OnPressed);
}

void WindowScrollBar::Show(const ScrollBarView& view, int extent) {
    // A bar that is shown is a window-system window of its own, as the client
    // area is (what looks at the window from outside finds it); one that never
    // was shown costs no window.
    if (view.shown && !testAttribute(Qt::WA_NativeWindow)) setAttribute(Qt::WA_NativeWindow);
    setVisible(view.shown);
    setRange(view.minimum, view.maximum);
    setPageStep(extent > 0 ? extent : 1);
    setSingleStep(extent >= 10 ? extent / 10 : 1);
    layerPosition_ = view.position;
    setValue(view.position);
}

QRect WindowScrollBar::PartRect(QStyle::SubControl part) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, part, this);
}

void WindowScrollBar::Scroll(WORD code, int thumb) {
    UserScrolled(window_, bar_, code, thumb);
    NoteInputHandedIn();
}

void WindowScrollBar::OnPressed() {
    dragging_ = true;
    trackPosition_ = sliderPosition();
}

void WindowScrollBar::OnAction(int action) {
    switch (action) {
        case SliderSingleStepSub: clicking_ = true; Scroll(SB_LINEUP); break;
        case SliderSingleStepAdd: clicking_ = true; Scroll(SB_LINEDOWN); break;
        case SliderPageStepSub: clicking_ = true; Scroll(SB_PAGEUP); break;
        case SliderPageStepAdd: clicking_ = true; Scroll(SB_PAGEDOWN); break;
        case SliderToMinimum: Scroll(SB_TOP); Scroll(SB_ENDSCROLL); break;
        case SliderToMaximum: Scroll(SB_BOTTOM); Scroll(SB_ENDSCROLL); break;
        case SliderMove:
            trackPosition_ = sliderPosition();
            Scroll(SB_THUMBTRACK, trackPosition_);
            break;
        default: break;
    }
    // Inside actionTriggered Qt does not re-trigger, and sets the value from the
    // slider position afterwards: the bar stays where the program has it.
    setSliderPosition(layerPosition_);
}

void WindowScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    QScrollBar::mouseReleaseEvent(event);
    if (dragging_) {
        dragging_ = false;
        Scroll(SB_THUMBPOSITION, trackPosition_);
        Scroll(SB_ENDSCROLL);
    } else if (clicking_) {
        clicking_ = false;
        Scroll(SB_ENDSCROLL);
    }
}

// Windows 3.1 has no wheel; a wheel notch is what a click on an arrow does.
void WindowScrollBar::wheelEvent(QWheelEvent* event) {
    int notches = event->angleDelta().y() / 120;
    if (notches == 0) notches = event->angleDelta().x() / 120;
    for (int i = 0; i < (notches < 0 ? -notches : notches); ++i) Scroll(notches > 0 ? SB_LINEUP : SB_LINEDOWN);
    if (notches != 0) Scroll(SB_ENDSCROLL);
    event->accept();
}

}  // namespace win16::qt
