// The invalid area of each window, BeginPaint/EndPaint, device contexts on the
// client surface, and ScrollWindow moving the surface's pixels.
#include <algorithm>

#include "win16/user_state.h"

namespace win16::detail {

// Only one rectangle is kept for each window, so separate areas grow into their bounding box:
// {0,0,10,10} and then {90,90,100,100} leave {0,0,100,100} invalid. The erase flag is only raised
// here; a later call with erase false does not take back an earlier request.
void InvalidateClient(Window& w, const RECT& area, bool erase) {
    if (!w.hasSurface) return;
    RECT clipped = Intersect(area, RECT{0, 0, ClientWidth(w), ClientHeight(w)});
    if (RectEmpty(clipped)) return;
    w.invalid = Union(w.invalid, clipped);
    if (erase) w.erasePending = true;
}

}  // namespace win16::detail

using namespace win16::detail;

void InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr) return;
    RECT all{0, 0, ClientWidth(*w), ClientHeight(*w)};
    InvalidateClient(*w, rect ? *rect : all, erase != FALSE);
}

void ValidateRect(HWND window, const RECT* rect) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr) return;
    // One rectangle can only shrink when the validated part covers it.
    if (rect == nullptr || (rect->left <= w->invalid.left && rect->top <= w->invalid.top &&
                            rect->right >= w->invalid.right && rect->bottom >= w->invalid.bottom)) {
        w->invalid = RECT{};
        w->erasePending = false;
    }
}

// Reads without validating, so the window still gets its WM_PAINT afterwards.
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr) {
        if (rect) *rect = RECT{};
        return FALSE;
    }
    if (rect) *rect = w->invalid;
    return RectEmpty(w->invalid) ? FALSE : TRUE;
}

// Calls the procedure directly and bypasses the queue, so the painting is done before this
// returns.
void UpdateWindow(HWND window) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr || !w->hasSurface || !IsWindowVisible(window)) return;
    if (RectEmpty(w->invalid)) return;
    SendMessage(window, WM_PAINT, 0, 0);
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr || paint == nullptr) return 0;
    *paint = PAINTSTRUCT{};
    // Clipped again to the present client size, as the area was recorded against the size of an
    // earlier moment.
    RECT area = Intersect(w->invalid, RECT{0, 0, ClientWidth(*w), ClientHeight(*w)});
    bool erase = w->erasePending;
    // DispatchMessage compares this count before and after the call; if it has not moved, it wipes
    // the invalid area itself.
    ++w->paints;
    // Cleared before WM_ERASEBKGND goes out, so whatever the procedure invalidates while erasing
    // or drawing is kept for another WM_PAINT.
    w->invalid = RECT{};
    w->erasePending = false;
    HDC dc = NewWindowDC(window, area);
    paint->hdc = dc;
    paint->rcPaint = area;
    if (erase && !RectEmpty(area)) {
        // A zero answer means nobody erased, and fErase then leaves the background to the program.
        // The procedure may destroy the window here, so `w` is not used after this call.
        paint->fErase = SendMessage(window, WM_ERASEBKGND, dc, 0) == 0 ? TRUE : FALSE;
    }
    return dc;
}

// Only the DC is given back; BeginPaint has already validated the window.
void EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (paint != nullptr) ReleaseWindowDC(paint->hdc);
}

HDC GetDC(HWND window) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr) return 0;
    return NewWindowDC(window, RECT{0, 0, ClientWidth(*w), ClientHeight(*w)});
}

int ReleaseDC(HWND, HDC dc) {
    if (FindDC(dc) == nullptr) return 0;
    ReleaseWindowDC(dc);
    return 1;
}

void ScrollWindow(HWND window, int dx, int dy, const RECT* rect, const RECT* clip) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr || !w->hasSurface) return;
    RECT client{0, 0, ClientWidth(*w), ClientHeight(*w)};
    RECT area = rect ? Intersect(*rect, client) : client;
    RECT limit = clip ? Intersect(*clip, client) : client;
    if (RectEmpty(area)) return;

    // Pixels of `area` move by (dx, dy); only those landing inside `area` and the
    // clip rectangle are written.
    Surface& s = w->surface;
    // Source and target overlap: with dy = 1, copying downwards in place would read rows already
    // overwritten.
    std::vector<DWORD> before = s.pixels;
    // With an area 0..100 wide and dx = 10 the target is 10..100, read from 0..90, so the source
    // never leaves `area`.
    RECT target = Intersect(Intersect(Offset(area, dx, dy), area), limit);
    for (int y = target.top; y < target.bottom; ++y) {
        for (int x = target.left; x < target.right; ++x) {
            s.pixels[static_cast<size_t>(y) * s.width + x] =
                before[static_cast<size_t>(y - dy) * s.width + (x - dx)];
        }
    }

    // What was invalid moves with the pixels; the uncovered strips join it.
    if (!RectEmpty(w->invalid)) w->invalid = Intersect(Offset(w->invalid, dx, dy), client);
    // With dy = -16 and an area 0..100 high, the strip is 84..100. The min and max keep a scroll
    // longer than the area within it. When dx and dy are both nonzero, the two strips' bounding
    // box is the whole area.
    RECT uncovered{};
    if (dx > 0) uncovered = Union(uncovered, RECT{area.left, area.top, std::min(area.left + dx, area.right), area.bottom});
    if (dx < 0) uncovered = Union(uncovered, RECT{std::max(area.right + dx, area.left), area.top, area.right, area.bottom});
    if (dy > 0) uncovered = Union(uncovered, RECT{area.left, area.top, area.right, std::min(area.top + dy, area.bottom)});
    if (dy < 0) uncovered = Union(uncovered, RECT{area.left, std::max(area.bottom + dy, area.top), area.right, area.bottom});
    uncovered = Intersect(uncovered, limit);
    InvalidateClient(*w, uncovered, true);
    if (!RectEmpty(target)) Present().SurfaceChanged(window, target);
}
