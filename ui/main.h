// The program's start and its main window.
#pragma once

#include "win16/win16.h"

#define MAIN_CLASS_NAME "PIXADORWClass"
#define MAIN_MENU_NAME "pixadorMenu"
#define HELP_FILE_NAME "PIXADOR.HLP"

int PASCAL WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);
BOOL RegisterMainClass(HINSTANCE instance);
BOOL CreateMainWindow(HINSTANCE instance, int showCommand);
LRESULT CALLBACK MAINWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
