// DefWindowProc: what a window does with the messages its procedure leaves alone.
#include "win16/user_state.h"

using namespace win16::detail;

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = FindWindowRecord(window);
    if (w == nullptr) return 0;
    switch (message) {
        case WM_NCCREATE: return TRUE;
        case WM_CLOSE: DestroyWindow(window); return 0;
        case WM_SYSCOMMAND:
            switch (wParam & 0xFFF0) {
                case SC_CLOSE: SendMessage(window, WM_CLOSE, 0, 0); return 0;
                case SC_KEYMENU:
                    if (!w->IsChild() && w->menu != 0) Present().SelectMenuBar(window);
                    return 0;
                case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); return 0;
                case SC_RESTORE: ShowWindow(window, SW_RESTORE); return 0;
                default: return 0;
            }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND: {
            HBRUSH brush = w->windowClass ? w->windowClass->background : 0;
            bool isNull = false;
            BrushColour(brush, &isNull);
            if (isNull) return 0;  // nothing erased: BeginPaint reports fErase
            DeviceContext* dc = FindDC(static_cast<HDC>(wParam));
            if (dc == nullptr) return 0;
            FillRect(static_cast<HDC>(wParam), &dc->clip, brush);
            return 1;
        }
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
        case WM_SYSKEYDOWN:
            // Alt+F4 closes the top-level window, as its system menu's Close
            // would, whichever of its controls has the focus (a dialog takes it
            // as Cancel).
            if (wParam == VK_F4) {
                if (Window* top = TopLevelOf(w)) PostMessage(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
            return 0;
        case WM_SYSKEYUP:
            // F10, or Alt pressed and released by itself (only then is its
            // release a system key), selects the top-level window's menu bar.
            if (wParam == VK_F10 || wParam == VK_MENU) {
                if (Window* top = TopLevelOf(w)) SendMessage(top->handle, WM_SYSCOMMAND, SC_KEYMENU, 0);
            }
            return 0;
        case WM_QUERYENDSESSION: return TRUE;
        default: (void)lParam; return 0;
    }
}
