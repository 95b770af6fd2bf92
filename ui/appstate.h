// The program's process-wide state: one value each, shared by the window, the
// dialogs and the two jobs. What is not given here starts as zero.
#pragma once

#include "core/dither.h"
#include "core/pixel_shape.h"
#include "core/screen.h"
#include "jobs/filename.h"
#include "win16/win16.h"

struct AppState {
    HINSTANCE instance;
    HWND mainWindow;
    ScreenMode screenMode = SC7;  // set by the Convert dialog and by View
    char screenFile1[FILE_NAME_BYTES];
    char screenFile2[FILE_NAME_BYTES];
    char bitmapFile[FILE_NAME_BYTES];
    char chosenFile[FILE_NAME_BYTES];  // from the Open dialog or a drop
    HWND progressDialog;
    DLGPROC progressProc;
    BOOL cancelRequested;
    HGLOBAL viewImage;  // VIEW_IMAGE_BYTES, from one View to the next
    BOOL imageReady;    // the view image holds a complete picture
    HPALETTE viewPalette;
    int clientWidth;
    int clientHeight;
    int scrollMax[2];  // index 0 the horizontal bar, 1 the vertical
    int scrollPos[2];
    // Making a screen of a picture: the names of the Make MSX screen dialog, and its
    // choices, which hold from one making to the next.
    char pictureFile[FILE_NAME_BYTES];
    char madeScreenFile[FILE_NAME_BYTES];
    ScreenMode madeMode = SC5;
    int madeDither = DITHER_FLOYD_STEINBERG;  // a DitherKind
    int zoom = 1;  // the picture's size in the window: 1 to MAX_ZOOM times its bitmap's
    PixelShape pixelShape = SHAPE_SQUARE;
};

#define MAX_ZOOM 8

extern AppState appState;

// Back to the values the program starts with (nothing persists between runs).
void ResetAppState(void);

// The caption of the main window and of every message box: the string table's
// IDS_CAPTION in the program's language, or the program's name should the table
// lack it. Valid until the next call.
LPCSTR AppCaption(void);

// Room for any message of the string table in UTF-8, Japanese included.
#define MESSAGE_TEXT_BYTES 512

// Shows string `id` in a message box owned by `owner`; returns the button pressed.
int ShowStringMessage(HWND owner, UINT id, UINT style);
