// WinHelp: asks the presentation to show the program's help document.
#pragma once

#include "win16/wintypes.h"

#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_CONTENTS 0x0003
#define HELP_HELPONHELP 0x0004
#define HELP_SETINDEX 0x0005
#define HELP_KEY 0x0101

// Returns TRUE when the request reached the help viewer (not whether the document
// exists: what the viewer then shows is its own affair).
BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, DWORD data);
