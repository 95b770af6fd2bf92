// Making and destroying windows, and their texts and long values.
#include <algorithm>

#include "win16/user_resources.h"
#include "win16/user_state.h"

namespace win16::detail {
namespace {

// Where CW_USEDEFAULT puts a new top-level window: a cascade from the top left.
POINT DefaultPosition() {
    // The counter wraps after eight windows: positions run from (24, 24) to (192, 192), and the
    // ninth starts over at (24, 24).
    int step = TheDesktop().nextDefaultPosition++ % 8;
    return POINT{24 + 24 * step, 24 + 24 * step};
}

// Lists a window before its descendants. DestroyWindow relies on this: walking forward reaches
// parents first, walking backward reaches children first.
void CollectSubtree(HWND window, std::vector<HWND>& out) {
    Window* record = FindWindowRecord(window);
    if (record == nullptr) return;
    out.push_back(window);
    for (HWND child : record->children) CollectSubtree(child, out);
}

}  // namespace

// Registers the record before sending any message, so the procedure can already use its handle.
// Each message may destroy the window, hence the record is looked up again afterwards instead of
// trusting the old pointer. windowClass must not be null; a return of 0 means no window remains.
HWND MakeWindow(DWORD exStyle, const std::shared_ptr<const WindowClass>& windowClass,
                const std::string& text, DWORD style, int x, int y, int width, int height,
                HWND parent, HMENU menu, HINSTANCE instance) {
    Desktop& desktop = TheDesktop();
    bool child = (style & WS_CHILD) != 0;
    Window* parentRecord = nullptr;
    if (parent != 0) {
        parentRecord = FindWindowRecord(parent);
        if (parentRecord == nullptr) return 0;
    } else if (child) {
        return 0;  // a child needs a parent
    }

    auto record = std::make_unique<Window>();
    Window& w = *record;
    w.windowClass = windowClass;
    w.procedure = windowClass->procedure;
    w.kind = ControlKind(*windowClass, style);
    w.style = style & ~WS_VISIBLE;  // shown once created, as on Windows
    w.exStyle = exStyle;
    w.instance = instance;
    w.text = text;
    if (child) {
        w.parent = parent;
        // For a child the menu argument carries the control id. The cast to short keeps negative
        // ids: 0xFFFF becomes -1.
        w.id = static_cast<short>(menu);
    } else if (parentRecord != nullptr) {
        // A child given as parent is replaced by its top-level window, so owners are top-level.
        w.owner = TopLevelOf(parentRecord)->handle;
    }
    // The default in x replaces y as well, and below the default in width replaces height.
    // Children take their numbers literally.
    if (!child && x == CW_USEDEFAULT) {
        POINT p = DefaultPosition();
        x = p.x;
        y = p.y;
    }
    if (!child && width == CW_USEDEFAULT) {
        width = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
        height = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
    }
    // Negative sizes count as zero, so the rectangle is never inverted: x 10 with width -5 gives
    // left and right both 10.
    w.rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
        DWORD flag = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
        if (style & flag) w.bars[bar] = ScrollBar{true, 0, 100, 0};
    }
    w.hasSurface = w.kind == WindowKind::kApplication || w.kind == WindowKind::kDialog;

    // Nothing is registered yet, so a failure here only has to let the local record go.
    HWND handle = NewHandle(HandleKind::kWindow);
    if (handle == 0) return 0;
    w.handle = handle;
    if (!child) {
        // An explicit menu wins over the one named by the class. Children skip both, since their
        // menu argument was an id.
        if (menu != 0) {
            w.menu = menu;
        } else if (windowClass->hasMenuName) {
            ResourceName name = windowClass->menuName;
            w.menu = LoadMenu(instance, name.isNumber ? MAKEINTRESOURCE(name.number) : name.text.c_str());
        }
    }
    desktop.windows[handle] = std::move(record);
    Window* made = FindWindowRecord(handle);
    if (child) {
        parentRecord->children.push_back(handle);
    } else {
        // The front of zOrder is the top, so a new top-level window opens above the others.
        desktop.zOrder.insert(desktop.zOrder.begin(), handle);
    }
    ResizeSurface(*made);
    if (made->hasSurface) InvalidateClient(*made, RECT{0, 0, ClientWidth(*made), ClientHeight(*made)}, true);
    Present().WindowCreated(handle);

    // An answer of -1 refuses creation. The window is already registered, so it goes through the
    // full DestroyWindow, WM_DESTROY included.
    if (CallProcedure(handle, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(handle);
        return 0;
    }
    made = FindWindowRecord(handle);
    if (made == nullptr) return 0;  // destroyed while being created
    made->created = true;
    // Width goes in the low word and height in the high word: 300 by 200 is sent as 200 * 65536 +
    // 300.
    SendMessage(handle, WM_SIZE, SIZE_RESTORED, MAKELONG(ClientWidth(*made), ClientHeight(*made)));
    made = FindWindowRecord(handle);
    if (made == nullptr) return 0;
    POINT origin = ClientOrigin(*made);
    if (made->IsChild()) {
        Window* p = FindWindowRecord(made->parent);
        POINT parentOrigin = p ? ClientOrigin(*p) : POINT{0, 0};
        // A child's position is reported relative to its parent's client area: origin (150, 120)
        // in a parent at (100, 80) gives (50, 40).
        origin = POINT{origin.x - parentOrigin.x, origin.y - parentOrigin.y};
    }
    SendMessage(handle, WM_MOVE, 0, MAKELONG(origin.x, origin.y));
    // Tests the caller's style, because WS_VISIBLE was stripped from the stored one.
    if ((style & WS_VISIBLE) && IsWindow(handle)) ShowWindow(handle, SW_SHOW);
    return IsWindow(handle) ? handle : 0;
}

}  // namespace win16::detail

using namespace win16::detail;

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID) {
    if (className == nullptr) return 0;
    auto windowClass = FindClass(className);
    if (windowClass == nullptr) return 0;
    return MakeWindow(exStyle, windowClass, windowName ? windowName : "", style, x, y, width, height,
                      parent, menu, instance);
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu,
                          instance, param);
}

// Tears down owned windows, then this window and its descendants. The destroying flag makes a
// nested call from a WM_DESTROY handler return FALSE instead of starting over.
BOOL DestroyWindow(HWND window) {
    Window* record = FindWindowRecord(window);
    if (record == nullptr || record->destroying) return FALSE;
    Desktop& desktop = TheDesktop();
    record->destroying = true;

    // Owned windows go first, as on Windows.
    std::vector<HWND> owned;
    // Handles are collected first because each nested DestroyWindow erases from zOrder, which
    // would invalidate this loop.
    for (HWND top : desktop.zOrder) {
        Window* other = FindWindowRecord(top);
        if (other != nullptr && other->owner == window) owned.push_back(top);
    }
    for (HWND top : owned) DestroyWindow(top);

    // Procedures of the owned windows have run by now, so the record may be gone.
    record = FindWindowRecord(window);
    if (record == nullptr) return TRUE;
    // Remembered here because the teardown below clears desktop.active before the last step needs
    // it.
    bool wasActive = desktop.active == window;
    record->style &= ~WS_VISIBLE;
    Notify(window, kChangedShown);
    if (desktop.focus != 0 && IsDescendant(window, desktop.focus)) desktop.focus = 0;

    // WM_DESTROY goes to the window first, then to its children.
    std::vector<HWND> subtree;
    CollectSubtree(window, subtree);
    // The whole subtree is marked before any WM_DESTROY goes out, so a handler that destroys its
    // own children gets FALSE and the records last until the loop below.
    for (HWND each : subtree) {
        if (Window* w = FindWindowRecord(each)) w->destroying = true;
    }
    for (HWND each : subtree) {
        if (FindWindowRecord(each) != nullptr) CallProcedure(each, WM_DESTROY, 0, 0);
    }

    // Children are forgotten before their parent.
    record = FindWindowRecord(window);
    // Only the top of the subtree needs unlinking; the child lists further down vanish with their
    // records.
    if (record != nullptr && record->IsChild()) {
        if (Window* parent = FindWindowRecord(record->parent)) std::erase(parent->children, window);
    }
    // Backward through the list: with A holding B and D, and B holding C, the order is D, C, B, A.
    for (auto each = subtree.rbegin(); each != subtree.rend(); ++each) {
        if (FindWindowRecord(*each) == nullptr) continue;
        DestroyMenuOf(*each);
        if (desktop.focus == *each) desktop.focus = 0;
        if (desktop.active == *each) desktop.active = 0;
        // A surviving top-level window must not keep a destroyed window as the one to return focus
        // to.
        for (HWND top : desktop.zOrder) {
            Window* other = FindWindowRecord(top);
            if (other != nullptr && other->lastFocus == *each) other->lastFocus = 0;
        }
        std::erase(desktop.zOrder, *each);
        // Messages still queued for the window would otherwise be left addressed to a dead handle.
        std::erase_if(desktop.queue, [h = *each](const QueuedMessage& q) { return q.message.hwnd == h; });
        // The presentation is told while the record still exists. The handle is freed last, once
        // no table entry uses it.
        Present().WindowDestroyed(*each);
        desktop.windows.erase(*each);
        FreeHandle(*each);
    }
    if (wasActive) ActivateAnotherThan(window);
    return TRUE;
}

BOOL IsWindow(HWND window) { return FindWindowRecord(window) != nullptr; }

BOOL IsWindowVisible(HWND window) {
    // Climbs to the top-level window, and one hidden ancestor is enough for FALSE: a visible
    // button in a hidden dialog is not visible.
    for (Window* w = FindWindowRecord(window); w != nullptr; w = FindWindowRecord(w->parent)) {
        if (!w->Visible()) return FALSE;
        if (!w->IsChild()) return TRUE;
    }
    return FALSE;
}

BOOL IsWindowEnabled(HWND window) {
    Window* w = FindWindowRecord(window);
    return w != nullptr && w->Enabled();
}

BOOL IsChild(HWND parent, HWND window) { return parent != window && IsDescendant(parent, window); }

HWND GetParent(HWND window) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr) return 0;
    return w->IsChild() ? w->parent : w->owner;
}

// Index 0 is the window's own long value; an unknown index gives 0, the same as an unknown window.
LONG GetWindowLong(HWND window, int index) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr) return 0;
    switch (index) {
        case GWL_STYLE: return static_cast<LONG>(w->style);
        case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
        case 0: return w->userLong;
        default: return 0;
    }
}

LONG SetWindowLong(HWND window, int index, LONG value) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr) return 0;
    LONG old = GetWindowLong(window, index);
    switch (index) {
        // Replaces the whole style word, WS_VISIBLE included, so a caller changing one bit must
        // first read the old value and merge.
        case GWL_STYLE: w->style = static_cast<DWORD>(value); Notify(window, kChangedStyle); break;
        case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); Notify(window, kChangedStyle); break;
        case 0: w->userLong = value; break;
        default: return 0;
    }
    return old;
}

WORD GetWindowWord(HWND window, int index) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr) return 0;
    switch (index) {
        case GWW_HINSTANCE: return w->instance;
        case GWW_HWNDPARENT: return GetParent(window);
        // The signed id returns as an unsigned word, so -1 reads as 0xFFFF.
        case GWW_ID: return static_cast<WORD>(w->id);
        default: return 0;
    }
}

void SetWindowText(HWND window, LPCSTR text) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr) return;
    std::string value = text ? text : "";
    // Edit controls leave the change to SetEditText and skip the plain assignment and notification
    // below.
    if (w->kind == win16::WindowKind::kEdit) {
        SetEditText(*w, value, true);
        return;
    }
    w->text = value;
    Notify(window, kChangedText);
}

int GetWindowText(HWND window, LPSTR buffer, int size) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr) {
        // An unknown window yields an empty string, so the caller never reads stale buffer
        // contents.
        if (buffer != nullptr && size > 0) buffer[0] = '\0';
        return 0;
    }
    return CopyTextOut(w->text, buffer, size);
}

// Counts no terminator, so a buffer for the full text needs one byte more.
int GetWindowTextLength(HWND window) {
    Window* w = FindWindowRecord(window);
    return w == nullptr ? 0 : static_cast<int>(w->text.size());
}
