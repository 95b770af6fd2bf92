// ViewRequest and LoadScreenForView: decode a screen file into the view image.
#include "ui/view.h"

#include <cstring>

#include "core/bitmap.h"
#include "core/modes.h"
#include "jobs/filename.h"
#include "res/resource.h"
#include "ui/appstate.h"
#include "ui/display.h"
#include "ui/progress.h"
#include "ui/window_host.h"

namespace {

#define TITLE_BYTES 256
#define TITLE_SEPARATOR " - "
#define TITLE_ELLIPSIS "..."

// `mode` -1: the one the name tells.
int View(HWND mainWindow, int mode) {
    if (mode < 0) mode = ModeFromName(appState.chosenFile, NAMES_OF_VIEW);
    if (mode < 0) {
        ShowStringMessage(mainWindow, IDS_NEEDSCREEN, MB_OK);
        return 0;
    }
    appState.screenMode = static_cast<ScreenMode>(mode);
    // The window takes the picture's size even when the file then cannot be opened.
    SizeWindowToImage(mainWindow, appState.screenMode);
    JobRequest request{.mode = appState.screenMode,
                       .kind = JOB_VIEW,
                       .screen1 = appState.chosenFile,
                       .viewImage = appState.viewImage,
                       .imageReady = &appState.imageReady};
    if (RunWindowJob(mainWindow, &request) != JOB_DONE) return 0;
    MessageBeep(0);
    return 1;
}

int LoadInMode(HWND mainWindow, int mode) {
    BeginJobProgress(mainWindow);
    // A View reads and shows; it converts nothing.
    char doing[MESSAGE_TEXT_BYTES];
    if (LoadString(appState.instance, IDS_LOADING, doing, sizeof doing) > 0) {
        SetDlgItemText(appState.progressDialog, IDC_JOBTEXT, doing);
    }
    int result = View(mainWindow, mode);
    EndJobProgress(mainWindow);
    SetScrollRange(mainWindow, SB_HORZ, 0, 0, TRUE);
    SetScrollRange(mainWindow, SB_VERT, 0, 0, TRUE);
    return result;
}

void RequestInMode(HWND mainWindow, int mode) {
    // The old picture goes first. A View that then shows none (refused, declined,
    // cancelled, failed) leaves no name of a picture in the title, and the mode
    // the user had: nothing of the file it named was shown or kept.
    ScreenMode modeBefore = appState.screenMode;
    appState.imageReady = FALSE;
    if (appState.viewImage != 0) GlobalFree(appState.viewImage);
    appState.viewImage = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, VIEW_IMAGE_BYTES);
    if (appState.viewImage == 0) {
        ShowStringMessage(mainWindow, IDS_NOIMAGEMEMORY, MB_OK);
    } else if (LoadInMode(mainWindow, mode)) {
        char title[TITLE_BYTES];
        ViewTitle(title, sizeof title, appState.chosenFile);
        SetWindowText(mainWindow, title);
        InvalidateRect(mainWindow, nullptr, TRUE);
        return;
    }
    SetWindowText(mainWindow, AppCaption());
    appState.screenMode = modeBefore;
}

}  // namespace

void ViewTitle(LPSTR title, int titleBytes, LPCSTR name) {
    lstrcpy(title, AppCaption());
    lstrcat(title, TITLE_SEPARATOR);
    size_t room = static_cast<size_t>(titleBytes) - std::strlen(title) - 1;  // bytes left for the name
    size_t length = std::strlen(name);
    if (length <= room) {
        lstrcat(title, name);
        return;
    }
    // Keep the end of the name, starting on a whole UTF-8 character.
    LPCSTR tail = name + length - (room - (sizeof TITLE_ELLIPSIS - 1));
    while (ContinuesCharacter(*tail)) ++tail;
    lstrcat(title, TITLE_ELLIPSIS);
    lstrcat(title, tail);
}

int LoadScreenForView(HWND mainWindow) { return LoadInMode(mainWindow, -1); }

void ViewRequest(HWND mainWindow) { RequestInMode(mainWindow, -1); }

void ViewScreenInMode(HWND mainWindow, ScreenMode mode) { RequestInMode(mainWindow, mode); }
