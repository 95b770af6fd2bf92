// Where windows are and how big their client areas are: system metrics, the
// frame/caption/menu/bar arithmetic, SetWindowPos, ShowWindow.
#include <algorithm>

#include "win16/user_state.h"

namespace win16::detail {
namespace {

// The order of the tests decides the result, as styles overlap: WS_CAPTION includes the WS_BORDER
// and WS_DLGFRAME bits, so a captioned window without a thick frame gets the 4-pixel dialog frame,
// never the 1-pixel border.
int FrameThickness(const Window& w) {
    if (w.style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
    // DS_MODALFRAME counts only for a dialog, because the low style bits mean something different
    // for each kind of window.
    if ((w.style & WS_DLGFRAME) || (w.exStyle & WS_EX_DLGMODALFRAME) ||
        (w.kind == WindowKind::kDialog && (w.style & DS_MODALFRAME))) {
        return GetSystemMetrics(SM_CXDLGFRAME);
    }
    if (w.style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

// Controls are drawn by the presentation over their whole rectangle: no insets.
bool HasNonClientArea(const Window& w) {
    return w.kind == WindowKind::kApplication || w.kind == WindowKind::kDialog;
}

}  // namespace

// The room between the outer rectangle and the client area, side by side. A top-level window with
// a thick frame, caption, menu and vertical bar gets left 4, top 4 + 20 + 18 = 42, right 4 + 17 =
// 21 and bottom 4.
RECT ClientInsets(const Window& w) {
    RECT insets{};
    if (!HasNonClientArea(w)) return insets;
    int frame = FrameThickness(w);
    insets = RECT{frame, frame, frame, frame};
    // WS_CAPTION is two bits, so both must be set; a plain non-zero test would also take a bare
    // WS_BORDER for a caption.
    if ((w.style & WS_CAPTION) == WS_CAPTION) insets.top += GetSystemMetrics(SM_CYCAPTION);
    if (!w.IsChild() && w.menu != 0) insets.top += GetSystemMetrics(SM_CYMENU);
    if (w.bars[SB_VERT].shown) insets.right += GetSystemMetrics(SM_CXVSCROLL);
    if (w.bars[SB_HORZ].shown) insets.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return insets;
}

// Minimizing leaves rect alone and only makes the client area count as empty, so restoring brings
// the former size back. A rectangle narrower than its insets gives 0, not a negative width.
int ClientWidth(const Window& w) {
    if (w.minimized) return 0;
    RECT insets = ClientInsets(w);
    return std::max(0, (w.rect.right - w.rect.left) - insets.left - insets.right);
}

int ClientHeight(const Window& w) {
    if (w.minimized) return 0;
    RECT insets = ClientInsets(w);
    return std::max(0, (w.rect.bottom - w.rect.top) - insets.top - insets.bottom);
}

// In screen coordinates. A child's rect is relative to its parent's client area, so the parents'
// origins are added up recursively until a window that is not a child ends the chain.
POINT ClientOrigin(const Window& w) {
    RECT insets = ClientInsets(w);
    POINT origin{w.rect.left + insets.left, w.rect.top + insets.top};
    if (w.IsChild()) {
        if (Window* parent = FindWindowRecord(w.parent)) {
            POINT p = ClientOrigin(*parent);
            origin.x += p.x;
            origin.y += p.y;
        }
    }
    return origin;
}

// Must run after the window's rectangle, menu or minimized state has changed, since it takes the
// new size from them.
void ResizeSurface(Window& w) {
    if (!w.hasSurface) return;
    int width = ClientWidth(w), height = ClientHeight(w);
    Surface& s = w.surface;
    if (s.width == width && s.height == height) return;
    // What was drawn stays where it was; new pixels are black until painted.
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < std::min(height, s.height); ++y) {
        for (int x = 0; x < std::min(width, s.width); ++x) {
            pixels[static_cast<size_t>(y) * width + x] = s.At(x, y);
        }
    }
    // The copy loops above are bounded by the old width and height, so these change only once the
    // copying is done.
    s.width = width;
    s.height = height;
    s.pixels = std::move(pixels);
}

// SetWindowPos and the user's own moving and sizing come through here, so they all produce the
// same repainting and messages.
void ApplyWindowRect(HWND window, const RECT& rect) {
    ChangeFrame(window, [&rect](Window& w) { w.rect = rect; });
}

// Runs any change that can affect the client area (rectangle, menu, minimized state) and compares
// size and origin before and after to see what follows from it. The surface and the invalid area
// are brought up to date before WM_SIZE goes out, so its handler already finds the new state.
void ChangeFrame(HWND window, const std::function<void(Window&)>& change) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr) return;
    int oldWidth = ClientWidth(*w), oldHeight = ClientHeight(*w);
    POINT oldOrigin = ClientOrigin(*w);
    change(*w);
    int width = ClientWidth(*w), height = ClientHeight(*w);
    POINT origin = ClientOrigin(*w);
    bool resized = width != oldWidth || height != oldHeight;
    if (resized && w->hasSurface) {
        ResizeSurface(*w);
        // Cuts off any pending paint area that now lies outside the client area.
        w->invalid = Intersect(w->invalid, RECT{0, 0, width, height});
        UINT classStyle = w->windowClass ? w->windowClass->style : 0;
        bool redrawAll = ((classStyle & CS_HREDRAW) && width != oldWidth) ||
                         ((classStyle & CS_VREDRAW) && height != oldHeight);
        if (redrawAll) {
            InvalidateClient(*w, RECT{0, 0, width, height}, true);
        } else {
            // Without a class redraw style only the newly gained strips need painting. From 100x50
            // to 120x60 these are columns 100 to 119 over the full height and rows 50 to 59 over
            // the full width. A restored window grows from 0x0, so the strips cover all of it.
            if (width > oldWidth) InvalidateClient(*w, RECT{oldWidth, 0, width, height}, true);
            if (height > oldHeight) InvalidateClient(*w, RECT{0, oldHeight, width, height}, true);
        }
        Present().SurfaceChanged(window, RECT{0, 0, width, height});
    }
    Notify(window, kChangedGeometry);
    // A window still being created gets its surface and notification, but no WM_SIZE or WM_MOVE.
    if (!w->created) return;
    if (resized) {
        SendMessage(window, WM_SIZE, w->minimized ? SIZE_MINIMIZED : SIZE_RESTORED, MAKELONG(width, height));
    }
    // The WM_SIZE handler may have destroyed the window, so the record is looked up again.
    w = FindWindowRecord(window);
    if (w != nullptr && (origin.x != oldOrigin.x || origin.y != oldOrigin.y)) {
        // WM_MOVE gives the client origin, relative to the parent's client area for a child and to
        // the screen otherwise. Adding a menu therefore sends it too: the origin drops by 18
        // although the outer rectangle stays put.
        POINT relative = origin;
        if (w->IsChild()) {
            if (Window* parent = FindWindowRecord(w->parent)) {
                POINT p = ClientOrigin(*parent);
                relative = POINT{origin.x - p.x, origin.y - p.y};
            }
        }
        SendMessage(window, WM_MOVE, 0, MAKELONG(relative.x, relative.y));
    }
}

}  // namespace win16::detail

using namespace win16::detail;

// ClientInsets builds on these values, so changing one shifts client areas and mouse coordinates
// alike. An index not listed gives 0.
int GetSystemMetrics(int index) {
    // Our own desktop's measures. A presentation sizes real frames to match them.
    switch (index) {
        case SM_CXSCREEN: return 1024;
        case SM_CYSCREEN: return 768;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB: return 17;
        case SM_CYCAPTION: return 20;
        case SM_CXBORDER:
        case SM_CYBORDER: return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME: return 4;
        case SM_CXFRAME:
        case SM_CYFRAME: return 4;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR: return 32;
        case SM_CYMENU: return 18;
        case SM_CXFULLSCREEN: return 1024;
        // The screen height less the 20 pixels of SM_CYCAPTION.
        case SM_CYFULLSCREEN: return 768 - 20;
        case SM_CXMIN: return 100;
        case SM_CYMIN: return 28;
        case SM_CXSIZE:
        case SM_CYSIZE: return 18;
        default: return 0;
    }
}

void GetClientRect(HWND window, LPRECT rect) {
    if (rect == nullptr) return;
    Window* w = FindWindowRecord(window);
    *rect = w == nullptr ? RECT{} : RECT{0, 0, ClientWidth(*w), ClientHeight(*w)};
}

// Screen coordinates for every window: a child's stored rectangle is shifted by its parent's
// client origin.
void GetWindowRect(HWND window, LPRECT rect) {
    if (rect == nullptr) return;
    Window* w = FindWindowRecord(window);
    if (w == nullptr) {
        *rect = RECT{};
        return;
    }
    RECT r = w->rect;
    if (w->IsChild()) {
        if (Window* parent = FindWindowRecord(w->parent)) {
            POINT p = ClientOrigin(*parent);
            r = Offset(r, p.x, p.y);
        }
    }
    *rect = r;
}

// Leaves the point unchanged when the window is unknown.
void ClientToScreen(HWND window, POINT* point) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr || point == nullptr) return;
    POINT origin = ClientOrigin(*w);
    point->x += origin.x;
    point->y += origin.y;
}

void ScreenToClient(HWND window, POINT* point) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr || point == nullptr) return;
    POINT origin = ClientOrigin(*w);
    point->x -= origin.x;
    point->y -= origin.y;
}

// Runs ClientInsets in reverse on a temporary record, moving each edge outwards, so left and top
// may become negative.
void AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    if (rect == nullptr) return;
    Window probe;
    probe.style = style & ~(WS_HSCROLL | WS_VSCROLL);
    // Only tested against 0, never looked up as a menu.
    probe.menu = menu ? 1 : 0;
    RECT insets = ClientInsets(probe);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr) return FALSE;
    Desktop& desktop = TheDesktop();
    RECT r = w->rect;
    // Moves first, because the new right and bottom below are counted from the new left and top.
    if (!(flags & SWP_NOMOVE)) r = Offset(r, x - r.left, y - r.top);
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(width, 0);
        r.bottom = r.top + std::max(height, 0);
    }
    if (!(flags & SWP_NOZORDER) && !w->IsChild()) {
        // Taken out before the search, so a window told to go behind itself is not found and goes
        // to the front, as does any insertAfter that is not in the list. With A, B, C, placing C
        // after A gives A, C, B.
        std::erase(desktop.zOrder, window);
        if (insertAfter == HWND_BOTTOM) {
            desktop.zOrder.push_back(window);
        } else {
            auto after = std::find(desktop.zOrder.begin(), desktop.zOrder.end(), insertAfter);
            desktop.zOrder.insert(after == desktop.zOrder.end() ? desktop.zOrder.begin() : after + 1, window);
        }
        Notify(window, kChangedZOrder);
    }
    // SW_SHOWNA keeps activation out of this step; SWP_NOACTIVATE alone decides it at the end.
    if (flags & SWP_SHOWWINDOW) ShowWindow(window, SW_SHOWNA);
    ApplyWindowRect(window, r);
    if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
    // The messages sent above may have destroyed the window.
    w = FindWindowRecord(window);
    if (w != nullptr && !(flags & SWP_NOACTIVATE) && !w->IsChild() && w->Visible() && w->Enabled()) {
        Activate(window);
    }
    return TRUE;
}

// ChangeFrame works out what to repaint, so the repaint argument has no name.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    return SetWindowPos(window, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns whether the window was visible before, not whether the call succeeded.
BOOL ShowWindow(HWND window, int command) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr) return FALSE;
    BOOL wasVisible = w->Visible() ? TRUE : FALSE;
    if (command == SW_HIDE) {
        if (!wasVisible) return FALSE;
        SendMessage(window, WM_SHOWWINDOW, FALSE, 0);
        // WM_SHOWWINDOW goes out while the old style still holds, and its handler may destroy the
        // window.
        w = FindWindowRecord(window);
        if (w == nullptr) return TRUE;
        w->style &= ~WS_VISIBLE;
        Notify(window, kChangedShown);
        Desktop& desktop = TheDesktop();
        if (desktop.focus != 0 && IsDescendant(window, desktop.focus)) SetFocus(0);
        if (desktop.active == window) ActivateAnotherThan(window);
        return TRUE;
    }
    if (!wasVisible) {
        SendMessage(window, WM_SHOWWINDOW, TRUE, 0);
        w = FindWindowRecord(window);
        if (w == nullptr) return FALSE;
        w->style |= WS_VISIBLE;
        Notify(window, kChangedShown);
    }
    bool minimize = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
    bool restore = command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED;
    // Acts only on a real change of state; SW_SHOW and SW_SHOWNA leave a minimized window
    // minimized.
    if (!w->IsChild() && (minimize ? !w->minimized : (restore && w->minimized))) {
        ChangeFrame(window, [minimize](Window& changed) { changed.minimized = minimize; });
        w = FindWindowRecord(window);
        if (w == nullptr) return wasVisible;
    }
    bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE;
    if (activate && !w->IsChild() && w->Enabled()) Activate(window);
    return wasVisible;
}
