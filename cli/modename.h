// The screen mode a screen file's name stands for.
#pragma once

#include "win16/wintypes.h"

// SC7 for a name whose last character is 7 (GIRL.SC7, GIRL.S17), SC8 for 8, SC12
// for C or c and for the extension .S12 (either case); -1 for any other name.
int ScreenModeFromName(LPCSTR name);
