// ConvertScreenFiles: the named screen file(s) into a .BMP file, behind the
// progress dialog.
#include "jobs/convert.h"

#include "jobs/progress.h"
#include "jobs/window_host.h"
#include "ui/appstate.h"

int ConvertScreenFiles(HWND mainWindow) {
    BeginJobProgress(mainWindow);
    // The bitmap goes to a file of its own first and replaces appState.bitmapFile only
    // when complete, so a cancelled or failed run leaves the old file as it was (even
    // when the bitmap was given the screen file's own name).
    JobRequest request{appState.screenMode, JOB_CONVERT, appState.screenFile1, appState.screenFile2, nullptr,
                       appState.bitmapFile, 0, nullptr};
    int result = RunWindowJob(mainWindow, &request) == JOB_DONE;
    if (result) MessageBeep(0);
    EndJobProgress(mainWindow);
    return result;
}
