// WinHelp: the request goes to the presentation, which shows the help document.
#include "win16/help.h"
#include "win16/user_state.h"

using namespace win16::detail;

BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, DWORD data) {
    if (window != 0 && !IsWindow(window)) return FALSE;
    if (helpFile == nullptr && command != HELP_QUIT) return FALSE;
    win16::HelpRequest request;
    request.window = window;
    request.file = helpFile ? helpFile : "";
    request.command = command;
    request.data = data;
    return Present().ShowHelp(request) ? TRUE : FALSE;
}
