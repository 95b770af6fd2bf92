// MessageBox and MessageBeep: modal presentation calls; the layer checks that the
// answer is one of the box's buttons.
#include "win16/user_state.h"

namespace win16::detail {
namespace {

bool Offers(UINT style, int answer) {
    switch (style & MB_TYPEMASK) {
        case MB_OK: return answer == IDOK;
        case MB_OKCANCEL: return answer == IDOK || answer == IDCANCEL;
        case MB_ABORTRETRYIGNORE: return answer == IDABORT || answer == IDRETRY || answer == IDIGNORE;
        case MB_YESNOCANCEL: return answer == IDYES || answer == IDNO || answer == IDCANCEL;
        case MB_YESNO: return answer == IDYES || answer == IDNO;
        case MB_RETRYCANCEL: return answer == IDRETRY || answer == IDCANCEL;
        default: return false;
    }
}

}  // namespace
}  // namespace win16::detail

using namespace win16::detail;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    if (owner != 0 && !IsWindow(owner)) return 0;
    win16::MessageBoxRequest request;
    request.owner = owner;
    request.text = text ? text : "";
    request.caption = caption ? caption : "Error";
    request.style = style;
    int answer = 0;
    {
        ModalScope modal(owner);
        answer = Present().ShowMessageBox(request);
    }
    // A presentation that answers with a button the box does not have gets the
    // box's way out instead: Cancel, No, or OK.
    if (!Offers(style, answer)) {
        UINT type = style & MB_TYPEMASK;
        answer = type == MB_YESNO ? IDNO : (type == MB_OK ? IDOK : (type == MB_ABORTRETRYIGNORE ? IDABORT : IDCANCEL));
    }
    return answer;
}

void MessageBeep(UINT type) { Present().Beep(type); }
