// Menus: loaded from the resources, attached to top-level windows, their items'
// state; the presentation shows them and hands in the command chosen.
#include <map>

#include "win16/user_resources.h"
#include "win16/user_state.h"

namespace win16::detail {
namespace {

// Map entries keep their address while others come and go, so a record pointer holds until its own
// menu is erased.
std::map<HMENU, MenuTemplate>& Menus() {
    static std::map<HMENU, MenuTemplate> menus;
    return menus;
}

MenuTemplate* FindMenuRecord(HMENU menu) {
    if (!HandleIs(menu, HandleKind::kMenu)) return nullptr;
    auto found = Menus().find(menu);
    return found == Menus().end() ? nullptr : &found->second;
}

// Depth first, and the first match wins. Popups and separators never match by id, but a popup's
// children are searched.
MenuItemTemplate* FindIn(std::vector<MenuItemTemplate>& items, UINT id) {
    for (MenuItemTemplate& item : items) {
        if (!(item.flags & MF_POPUP) && !(item.flags & MF_SEPARATOR) && item.id == id) return &item;
        if (MenuItemTemplate* found = FindIn(item.children, id)) return found;
    }
    return nullptr;
}

MenuItemTemplate* FindItem(HMENU menu, UINT id, UINT flags) {
    MenuTemplate* record = FindMenuRecord(menu);
    if (record == nullptr) return nullptr;
    // Positions count from 0 among the top-level items only, separators and popups included.
    if (flags & MF_BYPOSITION) return id < record->items.size() ? &record->items[id] : nullptr;
    return FindIn(record->items, id);
}

// Several windows may share one menu, so all of them are told.
void NotifyOwnersOf(HMENU menu) {
    for (auto& [handle, window] : TheDesktop().windows) {
        if (window->menu == menu && !window->IsChild()) Notify(handle, kChangedMenu);
    }
}

}  // namespace

void ResetMenus() {
    // The map's keys are the handles, so they are freed before it is cleared.
    for (auto& [handle, menu] : Menus()) FreeHandle(handle);
    Menus().clear();
}

void DestroyMenuOf(HWND window) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr || w->IsChild() || w->menu == 0) return;
    DestroyMenu(w->menu);
    // DestroyMenu does not touch windows, so the dead handle is cleared here.
    w->menu = 0;
}

const MenuItemTemplate* FindMenuItem(HMENU menu, UINT id) { return FindItem(menu, id, MF_BYCOMMAND); }

}  // namespace win16::detail

namespace win16 {

const MenuTemplate* GetMenuView(HMENU menu) { return detail::FindMenuRecord(menu); }

}  // namespace win16

using namespace win16::detail;

HMENU LoadMenu(HINSTANCE, LPCSTR name) {
    if (name == nullptr) return 0;
    const win16::MenuTemplate* found = win16::Resources().Menu(ResourceNameFromApi(name));
    if (found == nullptr) return 0;
    HMENU menu = NewHandle(HandleKind::kMenu);
    if (menu == 0) return 0;
    // A copy, so graying or checking items changes neither the resource nor another menu loaded
    // from it.
    Menus()[menu] = *found;
    return menu;
}

HMENU GetMenu(HWND window) {
    Window* w = FindWindowRecord(window);
    return (w == nullptr || w->IsChild()) ? 0 : w->menu;
}

// A menu of 0 removes the bar. The previous menu is not destroyed and stays with the caller.
BOOL SetMenu(HWND window, HMENU menu) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr || w->IsChild() || (menu != 0 && FindMenuRecord(menu) == nullptr)) return FALSE;
    ChangeFrame(window, [menu](Window& changed) { changed.menu = menu; });  // a menu line more or less
    // Needed even when ChangeFrame finds no new size, as when one menu replaces another.
    Notify(window, kChangedMenu);
    return TRUE;
}

// A second call for the same handle finds no record and returns FALSE.
BOOL DestroyMenu(HMENU menu) {
    if (FindMenuRecord(menu) == nullptr) return FALSE;
    Menus().erase(menu);
    FreeHandle(menu);
    return TRUE;
}

// Returns the former gray and disabled bits, or -1 when there is no such item. Flags with neither
// bit enable the item: a grayed one then returns MF_GRAYED and ends with both bits clear.
BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags) {
    win16::MenuItemTemplate* item = FindItem(menu, id, flags);
    if (item == nullptr) return -1;
    BOOL old = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags = static_cast<WORD>((item->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED)));
    NotifyOwnersOf(menu);
    return old;
}

// Returns MF_CHECKED or 0 for the former state, so -1 cannot be mistaken for either.
DWORD CheckMenuItem(HMENU menu, UINT id, UINT flags) {
    win16::MenuItemTemplate* item = FindItem(menu, id, flags);
    if (item == nullptr) return static_cast<DWORD>(-1);
    DWORD old = item->flags & MF_CHECKED;
    item->flags = static_cast<WORD>((item->flags & ~MF_CHECKED) | (flags & MF_CHECKED));
    NotifyOwnersOf(menu);
    return old;
}

// Draws nothing itself; it only reports the menu as changed.
void DrawMenuBar(HWND window) { Notify(window, kChangedMenu); }
