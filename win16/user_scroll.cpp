// The scroll bars of a window: ranges, positions, and their share of the window.
#include <algorithm>

#include "win16/user_state.h"

namespace win16::detail {
namespace {

// Shows or hides a bar; the client area changes with it (and WM_SIZE is sent).
void SetShown(HWND window, int bar, bool shown) {
    Window* w = FindWindowRecord(window);
    // Returning when nothing changes spares the window a needless frame change, as when a program
    // sets the same range again.
    if (w == nullptr || w->bars[bar].shown == shown) return;
    ChangeFrame(window, [bar, shown](Window& changed) {
        changed.bars[bar].shown = shown;
        DWORD flag = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
        if (shown) {
            changed.style |= flag;
        } else {
            changed.style &= ~flag;
        }
    });
    // The frame change may have run the window's procedure; Notify looks the handle up again, so a
    // window destroyed there is passed over.
    Notify(window, kChangedScrollBars);
}

// The value also indexes bars[2], so SB_BOTH must be split up before it gets that far.
bool ValidBar(int bar) { return bar == SB_HORZ || bar == SB_VERT; }

}  // namespace
}  // namespace win16::detail

using namespace win16::detail;

void SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr || !ValidBar(bar)) return;
    ScrollBar& b = w->bars[bar];
    b.minimum = minimum;
    b.maximum = maximum;
    // A range may be given backwards, but std::clamp needs its low bound first: for 100 to 0, a
    // position of 120 becomes 100.
    b.position = std::clamp(b.position, std::min(minimum, maximum), std::max(minimum, maximum));
    Notify(window, kChangedScrollBars);
    // Equal ends hide the bar. This comes last because it can send WM_SIZE, and `b` may be gone
    // afterwards.
    SetShown(window, bar, minimum != maximum);
}

void GetScrollRange(HWND window, int bar, int* minimum, int* maximum) {
    Window* w = FindWindowRecord(window);
    bool ok = w != nullptr && ValidBar(bar);
    if (minimum) *minimum = ok ? w->bars[bar].minimum : 0;
    if (maximum) *maximum = ok ? w->bars[bar].maximum : 0;
}

// Returns the former position, or 0 on failure. In a range 0..50 at position 50, asking for 80
// clamps to 50, returns 50 and notifies nobody.
int SetScrollPos(HWND window, int bar, int position, BOOL) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr || !ValidBar(bar)) return 0;
    ScrollBar& b = w->bars[bar];
    int old = b.position;
    b.position = std::clamp(position, std::min(b.minimum, b.maximum), std::max(b.minimum, b.maximum));
    if (b.position != old) Notify(window, kChangedScrollBars);
    return old;
}

int GetScrollPos(HWND window, int bar) {
    Window* w = FindWindowRecord(window);
    return (w == nullptr || !ValidBar(bar)) ? 0 : w->bars[bar].position;
}

void ShowScrollBar(HWND window, int bar, BOOL show) {
    if (bar == SB_BOTH) {
        SetShown(window, SB_HORZ, show != FALSE);
        SetShown(window, SB_VERT, show != FALSE);
    } else if (ValidBar(bar)) {
        SetShown(window, bar, show != FALSE);
    }
}
