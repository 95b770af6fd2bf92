// Dropped files: the HDROP a WM_DROPFILES carries, and DragQueryFile on it.
#include <cstring>
#include <map>

#include "win16/shell.h"
#include "win16/user_state.h"

namespace win16::detail {
namespace {

struct Drop {
    std::vector<std::string> names;
    POINT point{};
};

std::map<HDROP, Drop>& Drops() {
    static std::map<HDROP, Drop> drops;
    return drops;
}

Drop* FindDrop(HDROP drop) {
    if (!HandleIs(drop, HandleKind::kDrop)) return nullptr;
    auto found = Drops().find(drop);
    return found == Drops().end() ? nullptr : &found->second;
}

}  // namespace

void ResetDrops() {
    for (auto& [handle, drop] : Drops()) FreeHandle(handle);
    Drops().clear();
}

HDROP NewDrop(const std::vector<std::string>& names, POINT point) {
    HDROP drop = NewHandle(HandleKind::kDrop);
    if (drop != 0) Drops()[drop] = Drop{names, point};
    return drop;
}

}  // namespace win16::detail

using namespace win16::detail;

void DragAcceptFiles(HWND window, BOOL accept) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr) return;
    if (accept) {
        w->exStyle |= WS_EX_ACCEPTFILES;
    } else {
        w->exStyle &= ~WS_EX_ACCEPTFILES;
    }
    Notify(window, kChangedStyle);
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
    Drop* d = FindDrop(drop);
    if (d == nullptr) return 0;
    if (index == 0xFFFF) return static_cast<UINT>(d->names.size());
    if (index >= d->names.size()) return 0;
    const std::string& name = d->names[index];
    if (buffer == nullptr) return static_cast<UINT>(name.size());
    if (size == 0) return 0;
    if (name.size() + 1 > size) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return static_cast<UINT>(name.size());
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    Drop* d = FindDrop(drop);
    if (d == nullptr || point == nullptr) return FALSE;
    *point = d->point;
    return TRUE;
}

void DragFinish(HDROP drop) {
    if (FindDrop(drop) == nullptr) return;
    Drops().erase(drop);
    FreeHandle(drop);
}
