// The STATIC class: labels, icons and frames. They take no input; a label's
// mnemonic leads the dialog manager to the control after it.
#include "win16/user_state.h"

namespace win16::detail {

LRESULT CALLBACK StaticProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FindWindowRecord(control);
    if (w == nullptr) return 0;
    switch (message) {
        case WM_GETDLGCODE: return DLGC_STATIC;
        case STM_SETICON: {
            HICON old = w->icon;
            w->icon = wParam;
            Notify(control, kChangedText);
            return old;
        }
        case STM_GETICON: return w->icon;
        default: return DefWindowProc(control, message, wParam, lParam);
    }
}

}  // namespace win16::detail
