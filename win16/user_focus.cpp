// Focus, activation, enabling, and the keyboard state GetKeyState reports.
#include "win16/user_state.h"

namespace win16::detail {
namespace {

bool CanActivate(const Window* w) {
    return w != nullptr && !w->destroying && w->Visible() && w->Enabled() && !w->IsChild();
}

}  // namespace

void Activate(HWND topLevel) {
    Desktop& desktop = TheDesktop();
    Window* w = FindWindowRecord(topLevel);
    if (w == nullptr || w->IsChild() || desktop.active == topLevel) return;
    HWND old = desktop.active;
    if (Window* previous = FindWindowRecord(old)) {
        if (desktop.focus != 0 && IsDescendant(old, desktop.focus)) previous->lastFocus = desktop.focus;
    }
    desktop.active = topLevel;
    Notify(old, kChangedActive);
    Notify(topLevel, kChangedActive);
    HWND target = w->lastFocus;
    Window* targetRecord = FindWindowRecord(target);
    if (targetRecord == nullptr || !IsDescendant(topLevel, target) || !targetRecord->Enabled()) {
        target = topLevel;
    }
    SetFocus(target);
}

void ActivateAnotherThan(HWND leaving) {
    Desktop& desktop = TheDesktop();
    Window* leavingRecord = FindWindowRecord(leaving);
    HWND owner = leavingRecord ? leavingRecord->owner : 0;
    if (desktop.active == leaving) desktop.active = 0;
    if (owner != 0 && owner != leaving && CanActivate(FindWindowRecord(owner))) {
        Activate(owner);
        return;
    }
    for (HWND top : desktop.zOrder) {
        if (top != leaving && CanActivate(FindWindowRecord(top))) {
            Activate(top);
            return;
        }
    }
    if (desktop.focus != 0 && (desktop.focus == leaving || IsDescendant(leaving, desktop.focus))) {
        SetFocus(0);
    }
}

ModalScope::ModalScope(HWND owner) {
    focus_ = GetFocus();
    Window* top = TopLevelOf(FindWindowRecord(owner));
    if (top != nullptr && top->Enabled()) {
        disabled_ = top->handle;
        EnableWindow(disabled_, FALSE);
    }
    // The box has the keyboard, also when the focus was in a window the owner
    // does not contain (a job's progress dialog): Escape must not reach it.
    SetFocus(0);
    ++TheDesktop().modalCalls;
    PaintWhileModal();
}

ModalScope::~ModalScope() {
    --TheDesktop().modalCalls;
    if (disabled_ != 0 && IsWindow(disabled_)) EnableWindow(disabled_, TRUE);
    if (focus_ != 0 && IsWindow(focus_)) SetFocus(focus_);
}

}  // namespace win16::detail

using namespace win16::detail;

HWND SetFocus(HWND window) {
    Desktop& desktop = TheDesktop();
    HWND old = desktop.focus;
    if (window != 0) {
        Window* w = FindWindowRecord(window);
        if (w == nullptr) return 0;
        Window* top = TopLevelOf(w);
        if (top != nullptr && desktop.active != top->handle && top->Visible()) {
            // Focus inside another top-level window activates it first.
            top->lastFocus = window;
            Activate(top->handle);
            if (desktop.focus == window) return old;
            old = desktop.focus;
        }
    }
    if (window == old) return old;
    if (old != 0 && IsWindow(old)) CallProcedure(old, WM_KILLFOCUS, window, 0);
    if (window != 0 && !IsWindow(window)) return old;
    desktop.focus = window;
    if (Window* w = FindWindowRecord(window)) {
        if (Window* top = TopLevelOf(w)) top->lastFocus = window;
    }
    Notify(old, kChangedFocus);
    Notify(window, kChangedFocus);
    if (window != 0) CallProcedure(window, WM_SETFOCUS, old, 0);
    return old;
}

HWND GetFocus() { return TheDesktop().focus; }

HWND GetActiveWindow() { return TheDesktop().active; }

HWND SetActiveWindow(HWND window) {
    HWND old = TheDesktop().active;
    Window* w = FindWindowRecord(window);
    if (w == nullptr || w->IsChild()) return 0;
    Activate(window);
    return old;
}

BOOL EnableWindow(HWND window, BOOL enable) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr) return FALSE;
    BOOL wasDisabled = w->Enabled() ? FALSE : TRUE;
    if ((enable != FALSE) == !wasDisabled) return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // A disabled window cannot keep the keyboard.
        HWND focus = GetFocus();
        if (focus != 0 && IsDescendant(window, focus)) SetFocus(0);
    }
    Notify(window, kChangedEnabled);
    SendMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    // A program that closes its progress dialog before enabling the owner leaves
    // nothing active; on this desktop of one program the owner is the window the
    // user would click next, so it takes the activation (and the keyboard) back.
    w = FindWindowRecord(window);
    if (enable && w != nullptr && !w->IsChild() && w->Visible() && TheDesktop().active == 0) Activate(window);
    return wasDisabled;
}

int GetKeyState(int virtualKey) {
    BYTE state = TheDesktop().keyState[virtualKey & 0xFF];
    int toggled = state & 0x01;
    return (state & 0x80) ? (-32768 | toggled) : toggled;
}
