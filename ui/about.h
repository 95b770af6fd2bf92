// The About box.
#pragma once

#include "win16/win16.h"

BOOL CALLBACK ABOUT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
