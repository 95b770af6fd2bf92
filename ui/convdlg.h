// The Convert dialog and the file chooser that it and View share.
#pragma once

#include "win16/win16.h"

// Runs the system's Open dialog on filter `filterIndex` of the filter list; the name
// goes to appState.chosenFile. Returns 1 when a name was chosen.
int ChooseFileName(HWND owner, int filterIndex);
// The same with the filter list of string `filterList` (IDS_PICTUREFILTER, say).
int ChooseFileFrom(HWND owner, UINT filterList, int filterIndex);

BOOL CALLBACK OPENBOX(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
