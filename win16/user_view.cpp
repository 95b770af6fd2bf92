// What a presentation (and a test) may read of the layer's windows.
#include <algorithm>
#include <functional>

#include "win16/user_state.h"

namespace win16 {

using namespace detail;

// The result is built in a local WindowView and moved into *view only at the end, so a false
// return, for an unknown handle or a null view, leaves the caller's struct untouched.
bool GetWindowView(HWND window, WindowView* view) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr || view == nullptr) return false;
    Desktop& desktop = TheDesktop();
    WindowView v;
    v.handle = window;
    v.parent = w->IsChild() ? w->parent : 0;
    v.owner = w->owner;
    v.kind = w->kind;
    v.className = w->windowClass ? w->windowClass->name : std::string();
    v.style = w->style;
    v.exStyle = w->exStyle;
    v.id = w->id;
    v.text = w->text;
    v.visible = w->Visible();
    v.enabled = w->Enabled();
    v.focused = desktop.focus == window;
    v.active = desktop.active == window;
    v.minimized = w->minimized;
    GetWindowRect(window, &v.windowRect);
    POINT origin = ClientOrigin(*w);
    // Origin plus size: an origin of (100, 80) with a 300 by 200 client area gives {100, 80, 400,
    // 280}.
    v.clientRect = RECT{origin.x, origin.y, origin.x + ClientWidth(*w), origin.y + ClientHeight(*w)};
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
        const ScrollBar& b = w->bars[bar];
        v.bars[bar] = ScrollBarView{b.shown, b.minimum, b.maximum, b.position, RECT{}};
        // A hidden bar, or any bar of a minimized window, keeps the empty rectangle, though its
        // range and position are still reported.
        if (!b.shown || w->minimized) continue;
        // The bars sit between the client area and the frame.
        if (bar == SB_VERT) {
            v.bars[bar].rect = RECT{v.clientRect.right, v.clientRect.top, v.clientRect.right + GetSystemMetrics(SM_CXVSCROLL), v.clientRect.bottom};
        } else {
            v.bars[bar].rect = RECT{v.clientRect.left, v.clientRect.bottom, v.clientRect.right, v.clientRect.bottom + GetSystemMetrics(SM_CYHSCROLL)};
        }
    }
    v.check = w->check;
    // Button types are numbered values within BS_TYPEMASK, not separate flags, so the whole masked
    // field is compared.
    v.defaultButton = w->kind == WindowKind::kPushButton && (w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    v.menu = w->IsChild() ? 0 : w->menu;
    v.icon = w->kind == WindowKind::kStaticIcon ? w->icon : (w->windowClass ? w->windowClass->icon : 0);
    v.acceptsFiles = (w->exStyle & WS_EX_ACCEPTFILES) != 0;
    v.editSelectionStart = w->selectionStart;
    v.editSelectionEnd = w->selectionEnd;
    *view = std::move(v);
    return true;
}

// Each window is placed after the windows it owns, with the front of the list on top. For a
// z-order of A, B, C where A owns C, place(A) first places C, giving C, A, B.
std::vector<HWND> TopLevelWindows() {
    // Owned windows stay above their owners, whatever SetWindowPos did.
    std::vector<HWND> order;
    const std::vector<HWND>& z = TheDesktop().zOrder;
    std::function<void(HWND)> place = [&](HWND top) {
        if (std::find(order.begin(), order.end(), top) != order.end()) return;
        for (HWND other : z) {
            Window* o = FindWindowRecord(other);
            if (o != nullptr && o->owner == top) place(other);
        }
        order.push_back(top);
    };
    for (HWND top : z) {
        Window* w = FindWindowRecord(top);
        if (w != nullptr && w->owner == 0) place(top);
    }
    // Windows whose chain of owners never led to an unowned window in the z-order were not reached
    // above; they go to the back, so none is left out.
    for (HWND top : z) {
        if (std::find(order.begin(), order.end(), top) == order.end()) order.push_back(top);
    }
    return order;
}

// Returns a copy, so a caller can destroy children while walking it.
std::vector<HWND> ChildWindows(HWND window) {
    Window* w = FindWindowRecord(window);
    return w == nullptr ? std::vector<HWND>{} : w->children;
}

// The pointer leads into the window's own record and dies with it when DestroyWindow erases that
// record.
const Surface* GetClientSurface(HWND window) {
    Window* w = FindWindowRecord(window);
    return (w == nullptr || !w->hasSurface) ? nullptr : &w->surface;
}

}  // namespace win16
