// MakeScreenRequest: the picture made into a screen file by the engine's job for
// it, and the screen viewed.
#include "ui/make.h"

#include "jobs/make_screen.h"
#include "ui/appstate.h"
#include "ui/progress.h"
#include "ui/view.h"
#include "ui/window_host.h"

namespace {

int MakeScreenFile(HWND mainWindow) {
    BOOL interlaced = FALSE;
    int encoder = EncodeModeOfScreen(appState.madeMode, &interlaced);
    if (encoder < 0 || interlaced) return 0;  // the dialog offers only single screens it can make
    BeginJobProgress(mainWindow);
    // The screen goes to a file of its own first and takes its name only when
    // complete, as a Convert's bitmap does.
    MakeRequest request;
    request.picture = appState.pictureFile;
    request.options = DefaultEncodeOptions(static_cast<EncodeMode>(encoder));
    request.options.dither = static_cast<DitherKind>(appState.madeDither);
    request.screens[0] = appState.madeScreenFile;
    int result = RunWindowMakeJob(mainWindow, &request) == JOB_DONE;
    EndJobProgress(mainWindow);
    return result;
}

}  // namespace

int MakeScreenRequest(HWND mainWindow) {
    if (!MakeScreenFile(mainWindow)) return 0;
    // Shown as View shows it, in the mode it was made in whatever its name says.
    lstrcpy(appState.chosenFile, appState.madeScreenFile);
    ViewScreenInMode(mainWindow, appState.madeMode);
    return 1;
}
