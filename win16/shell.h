// SHELL's dropped files: a window that accepts files gets WM_DROPFILES with an
// HDROP in wParam, and reads the names with DragQueryFile.
#pragma once

#include "win16/wintypes.h"

void DragAcceptFiles(HWND window, BOOL accept);
// index 0xFFFF: the number of files. buffer NULL: the length of name `index`
// (bytes, without the NUL). Otherwise copies the name and returns its length --
// or, when it does not fit in size - 1 bytes, copies nothing (an empty buffer) and
// returns 0: a dropped name is never cut. 0 for a bad handle or index.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);
BOOL DragQueryPoint(HDROP drop, POINT* point);  // client coordinates of the drop
void DragFinish(HDROP drop);
