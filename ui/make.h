// The Make MSX screen job: appState.pictureFile made into appState.madeScreenFile
// behind the progress dialog, then shown as View shows a screen.
#pragma once

#include "win16/win16.h"

// Makes the screen in appState.madeMode with appState.madeDither, asking what it
// must ask, and views it. Returns 1 when the screen was made, else 0.
int MakeScreenRequest(HWND mainWindow);
