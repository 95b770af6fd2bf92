// The engine's host in the window: IDS_SHORTDATA, IDS_OVERWRITE and the failure
// messages of the string table.
#include "ui/window_host.h"

#include <cerrno>

#include "core/modes.h"
#include "res/resource.h"
#include "ui/appstate.h"
#include "ui/progress.h"
#include "win16/kernel_wait.h"

namespace {

HWND Owner(void* context) { return *static_cast<const HWND*>(context); }

BOOL AskShortData(void* context, const ShortDataFound*) {
    return ShowStringMessage(Owner(context), IDS_SHORTDATA, MB_YESNO) == IDYES;
}

BOOL AskOverwrite(void* context, LPCSTR) {
    if (ShowStringMessage(Owner(context), IDS_OVERWRITE, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        return FALSE;
    }
    SetFocus(appState.progressDialog);
    return TRUE;
}

// The string that tells a failure truly: a name that is no file is not one that
// does not exist, and a file too short or too long to be a screen is no want of
// memory.
UINT MessageFor(JobFailure failure, int error) {
    switch (failure) {
        case FAILED_TO_OPEN:
            if (error == EISDIR || error == ERROR_NOT_REGULAR_FILE) return IDS_NOTAFILE;  // a folder, a pipe, a device
            return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG ? IDS_NOFILE : IDS_CANNOTREAD;
        case FAILED_TO_MEASURE: return error == EFBIG ? IDS_TOOLARGE : IDS_NOTSCREEN;
        case FAILED_TOO_LARGE: return IDS_TOOLARGE;
        case FAILED_NO_MEMORY: return IDS_NOMEMORY;
        case FAILED_TO_READ: return IDS_CANNOTREAD;
        case FAILED_TO_CREATE:
        case FAILED_TO_WRITE: return IDS_CANNOTWRITE;
        case FAILED_NOT_SCREEN: return IDS_NOTSCREEN;
        // Only a screen made of a picture fails so (RunWindowMakeJob); the window
        // names no palette file to keep.
        case FAILED_NOT_A_PICTURE: return IDS_NOTPICTURE;
        case FAILED_NOT_A_PALETTE: return IDS_CANNOTREAD;
    }
    return IDS_CANNOTWRITE;
}

void TellFailure(void* context, JobFailure failure, LPCSTR, int error) {
    ShowStringMessage(Owner(context), MessageFor(failure, error), MB_OK);
}

// Making a screen, the file written is a screen file.
void TellMakeFailure(void* context, JobFailure failure, LPCSTR file, int error) {
    if (failure == FAILED_TO_CREATE || failure == FAILED_TO_WRITE) {
        ShowStringMessage(Owner(context), IDS_CANNOTWRITESCREEN, MB_OK);
        return;
    }
    TellFailure(context, failure, file, error);
}

// The names the window read before it looked at what files hold (a last character
// of View's, "PIC.SC8") are read as they always were, whatever the file holds; any
// other name must be an MSX screen's.
ScreenContent ContentOfName(LPCSTR name) {
    return name != nullptr && ModeFromLastCharacter(name, NAMES_OF_VIEW) >= 0 ? CONTENT_ANY : CONTENT_MSX_SCREEN;
}

// While a read waits on a slow disk, the job goes on taking its steps' one
// message at a time (repaints, Cancel, Escape), and Cancel gives the read up.
template <typename Run>
JobResult WithReadWait(JobHost* host, Run run) {
    win16::SetReadWait([host] {
        host->progress.Report(host->progress.context, 0);
        return !host->progress.IsCancelled(host->progress.context);
    });
    JobResult result = run();
    win16::SetReadWait({});
    return result;
}

}  // namespace

JobResult RunWindowJob(HWND mainWindow, const JobRequest* request) {
    // A picture in the power-on colours is simply shown so.
    JobHost host{&mainWindow, JobProgressSink(), AskShortData, AskOverwrite, TellFailure, nullptr, nullptr};
    JobRequest job = *request;
    job.content[0] = ContentOfName(request->screen1);
    job.content[1] = ContentOfName(request->screen2);
    return WithReadWait(&host, [&] { return RunJob(&job, &host); });
}

JobResult RunWindowMakeJob(HWND mainWindow, const MakeRequest* request) {
    // A picture has no short data; the message boxes say what a failure is, not why.
    JobHost host{&mainWindow, JobProgressSink(), AskShortData, AskOverwrite, TellMakeFailure, nullptr, nullptr};
    return WithReadWait(&host, [&] { return RunMakeScreenJob(request, &host); });
}
