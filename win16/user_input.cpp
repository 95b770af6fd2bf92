// What the user did, as the presentation hands it in: each action checked
// against what the user could reach, then posted (or, for sizing, sent) as the
// messages Windows would make of it.
#include "win16/user_state.h"

namespace win16 {
namespace {

using namespace detail;

// The user can act on a window that is shown and that neither it nor any window
// it sits in is disabled, unless a message box or the Open dialog is up.
bool Reachable(HWND window) {
    if (TheDesktop().modalCalls > 0 || !IsWindowVisible(window)) return false;
    for (Window* w = FindWindowRecord(window); w != nullptr; w = FindWindowRecord(w->parent)) {
        if (!w->Enabled()) return false;
        if (!w->IsChild()) return true;
    }
    return false;
}

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam, char32_t character = 0) {
    PostQueued(MSG{window, message, wParam, lParam, 0, {}}, character);
}

HWND KeyboardTarget(HWND window) {
    if (window != 0) return window;
    Desktop& desktop = TheDesktop();
    return desktop.focus != 0 ? desktop.focus : desktop.active;
}

}  // namespace

bool UserChoseMenuCommand(HWND window, WORD id) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr || w->IsChild() || !Reachable(window)) return false;
    const MenuItemTemplate* item = FindMenuItem(w->menu, id);
    if (item == nullptr || (item->flags & (MF_GRAYED | MF_DISABLED))) return false;
    Post(window, WM_COMMAND, id, 0);
    return true;
}

bool UserKey(HWND window, WORD virtualKey, bool down, char32_t character, bool alt) {
    HWND target = KeyboardTarget(window);
    if (!Reachable(target)) return false;
    Desktop& desktop = TheDesktop();
    bool system = alt || virtualKey == VK_F10;
    if (virtualKey == VK_MENU) {
        // Alt released after another key (Alt+F) comes up as a plain key; by
        // itself it is a system key, and DefWindowProc selects the menu bar.
        system = down || desktop.menuKeyAlone;
        desktop.menuKeyAlone = down;
    } else if (down) {
        desktop.menuKeyAlone = false;
    }
    UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    // Repeat count 1; bit 29 "Alt held"; bits 30-31 for a release.
    DWORD flags = 1u | (alt ? (1u << 29) : 0u) | (down ? 0u : (3u << 30));
    Post(target, message, virtualKey, static_cast<LPARAM>(flags), down ? character : 0);
    return true;
}

bool UserTypedText(HWND window, const std::string& utf8) {
    HWND target = KeyboardTarget(window);
    if (!Reachable(target)) return false;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char lead = static_cast<unsigned char>(utf8[i]);
        int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < utf8.size(); ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
        i += length;
        // WM_CHAR's wParam holds 16 bits: characters beyond them come as a whole
        // edit text (UserEditedText) instead.
        if (c <= 0xFFFF) Post(target, WM_CHAR, static_cast<WPARAM>(c), 1);
    }
    return true;
}

bool UserClickedControl(HWND control) {
    Window* c = FindWindowRecord(control);
    if (c == nullptr || !c->IsChild() || !Reachable(control)) return false;
    Post(control, WM_LBUTTONDOWN, 0x0001 /* MK_LBUTTON */, MAKELONG(1, 1));
    Post(control, WM_LBUTTONUP, 0, MAKELONG(1, 1));
    return true;
}

bool UserScrolled(HWND window, int bar, WORD code, int thumb) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr || (bar != SB_HORZ && bar != SB_VERT) || !w->bars[bar].shown || !Reachable(window)) return false;
    Post(window, bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, code, MAKELONG(thumb, 0));
    return true;
}

bool UserClosedWindow(HWND window) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr || w->IsChild() || !Reachable(window)) return false;
    Post(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
}

bool UserResizedClient(HWND window, int width, int height) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr || w->IsChild() || !Reachable(window) || width < 0 || height < 0) return false;
    RECT insets = ClientInsets(*w);
    RECT r = w->rect;
    r.right = r.left + insets.left + width + insets.right;
    r.bottom = r.top + insets.top + height + insets.bottom;
    ApplyWindowRect(window, r);
    return true;
}

bool UserMovedWindow(HWND window, int x, int y) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr || w->IsChild() || !Reachable(window)) return false;
    ApplyWindowRect(window, Offset(w->rect, x - w->rect.left, y - w->rect.top));
    return true;
}

bool UserMinimized(HWND window) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr || w->IsChild() || !Reachable(window)) return false;
    ShowWindow(window, SW_MINIMIZE);
    return true;
}

bool UserRestored(HWND window) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr || w->IsChild() || !IsWindowVisible(window)) return false;
    ShowWindow(window, SW_RESTORE);
    return true;
}

bool UserDroppedFiles(HWND window, const std::vector<std::string>& names, POINT point) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr || !(w->exStyle & WS_EX_ACCEPTFILES) || names.empty() || !Reachable(window)) return false;
    HDROP drop = NewDrop(names, point);
    if (drop == 0) return false;
    Post(window, WM_DROPFILES, drop, 0);
    return true;
}

bool UserEditedText(HWND edit, const std::string& utf8) {
    Window* e = FindWindowRecord(edit);
    if (e == nullptr || e->kind != WindowKind::kEdit || (e->style & ES_READONLY) || !Reachable(edit)) return false;
    SetEditText(*e, utf8, true);
    if ((e = FindWindowRecord(edit)) != nullptr) {
        e->selectionStart = e->selectionEnd = static_cast<int>(e->text.size());
        Notify(edit, kChangedSelection);
    }
    return true;
}

bool UserActivated(HWND window) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr || w->IsChild() || !Reachable(window)) return false;
    Activate(window);
    return true;
}

bool ClientAreaExposed(HWND window, const RECT& area) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr || !w->hasSurface || !IsWindowVisible(window)) return false;
    InvalidateClient(*w, area, true);
    return true;
}

}  // namespace win16
