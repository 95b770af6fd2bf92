// The View job: one screen file decoded into the view image that the window paints.
#pragma once

#include "core/screen.h"
#include "win16/win16.h"

// Views appState.chosenFile: a fresh view image, the job, then the title.
void ViewRequest(HWND mainWindow);
// The same in `mode`, whatever the name says (a screen just made).
void ViewScreenInMode(HWND mainWindow, ScreenMode mode);

// The job itself; returns 1 when the view image holds the complete picture.
int LoadScreenForView(HWND mainWindow);

// The caption ("PIXADOR"), " - " and the name into `title` (of `titleBytes`); a name too long for it
// keeps its end, so that the file's own name stays readable.
void ViewTitle(LPSTR title, int titleBytes, LPCSTR name);
