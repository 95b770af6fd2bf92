// The Make MSX screen dialog: the picture, the screen file to make of it, the mode
// and the dithering.
#pragma once

#include "win16/win16.h"

// Names appState.pictureFile `picture` and appState.madeScreenFile after it, in the
// mode chosen last (NAME.SC5), for the dialog to show.
void NamePictureToMake(LPCSTR picture);

BOOL CALLBACK MAKEBOX(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
