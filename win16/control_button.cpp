// The BUTTON class: push buttons, radio buttons, check boxes and group boxes.
// A click notifies the parent with BN_CLICKED; only the automatic kinds check
// themselves (a plain BS_RADIOBUTTON waits for the program to check it).
#include "win16/user_state.h"

namespace win16::detail {
namespace {

DWORD ButtonType(const Window& w) { return w.style & BS_TYPEMASK; }

void SetCheck(HWND button, int check) {
    Window* w = FindWindowRecord(button);
    if (w == nullptr || w->check == check) return;
    w->check = check;
    Notify(button, kChangedCheck);
}

// An automatic radio button unchecks the other automatic ones of its group: the
// siblings from the last WS_GROUP before it to the next WS_GROUP.
void UncheckGroup(Window& button) {
    Window* parent = FindWindowRecord(button.parent);
    if (parent == nullptr) return;
    std::vector<HWND> group;
    bool seen = false;
    for (HWND sibling : parent->children) {
        Window* s = FindWindowRecord(sibling);
        if (s == nullptr) continue;
        if ((s->style & WS_GROUP) && sibling != button.handle) {
            if (seen) break;
            group.clear();
        }
        if (sibling == button.handle) seen = true;
        group.push_back(sibling);
    }
    for (HWND sibling : group) {
        Window* s = FindWindowRecord(sibling);
        if (s != nullptr && sibling != button.handle && ButtonType(*s) == BS_AUTORADIOBUTTON) SetCheck(sibling, 0);
    }
}

}  // namespace

void ClickButton(HWND button) {
    Window* w = FindWindowRecord(button);
    if (w == nullptr || w->kind == WindowKind::kGroupBox) return;
    switch (ButtonType(*w)) {
        case BS_AUTOCHECKBOX: SetCheck(button, w->check ? 0 : 1); break;
        case BS_AUTO3STATE: SetCheck(button, (w->check + 1) % 3); break;
        case BS_AUTORADIOBUTTON:
            UncheckGroup(*w);
            SetCheck(button, 1);
            break;
        default: break;
    }
    w = FindWindowRecord(button);
    if (w == nullptr) return;
    SendMessage(w->parent, WM_COMMAND, static_cast<WPARAM>(w->id), MAKELONG(button, BN_CLICKED));
}

LRESULT CALLBACK ButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FindWindowRecord(button);
    if (w == nullptr) return 0;
    switch (message) {
        case WM_GETDLGCODE:
            switch (w->kind) {
                case WindowKind::kPushButton:
                    return DLGC_BUTTON | (ButtonType(*w) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
                case WindowKind::kRadioButton: return DLGC_BUTTON | DLGC_RADIOBUTTON;
                case WindowKind::kGroupBox: return DLGC_STATIC;
                default: return DLGC_BUTTON;
            }
        case WM_LBUTTONDOWN:
            if (w->kind == WindowKind::kGroupBox) return 0;
            SetFocus(button);
            if ((w = FindWindowRecord(button)) != nullptr) w->pushed = true;
            return 0;
        case WM_LBUTTONUP:
            if (!w->pushed) return 0;
            w->pushed = false;
            ClickButton(button);
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE) w->pushed = true;
            return 0;
        case WM_KEYUP:
            if (wParam == VK_SPACE && w->pushed) {
                w->pushed = false;
                ClickButton(button);
            }
            return 0;
        case BM_GETCHECK: return w->check;
        case BM_SETCHECK: SetCheck(button, wParam); return 0;
        case BM_GETSTATE: return w->check | (w->pushed ? 0x0004 : 0) | (GetFocus() == button ? 0x0008 : 0);
        case BM_SETSTATE: w->pushed = wParam != 0; return 0;
        case BM_SETSTYLE:
            w->style = (w->style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK);
            Notify(button, kChangedStyle);
            return 0;
        default: return DefWindowProc(button, message, wParam, lParam);
    }
}

}  // namespace win16::detail
