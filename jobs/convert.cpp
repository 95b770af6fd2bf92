// ConvertScreenFiles: open, measure, check, ask, read, emit, and one ending for all.
#include "jobs/convert.h"

#include "jobs/loading.h"
#include "jobs/outfile.h"
#include "jobs/progress.h"
#include "res/resource.h"
#include "ui/appstate.h"

namespace {

// Everything one run holds; ReleaseConversion gives all of it back.
struct Conversion {
    LoadedFile screen1;
    LoadedFile screen2;
    LoadedFile palette;
    OutputFile output;
};

EmitResult Emit(Conversion* run, ScreenMode mode, const ProgressSink* progress) {
    ScreenData first = LockScreenData(run->screen1.block);
    // In SC7 the first screen serves as the second as well.
    ScreenData second = mode == SC7INT ? LockScreenData(run->screen2.block) : first;
    PaletteData palette = {nullptr, 0};
    if (run->palette.block != 0) palette = LockScreenData(run->palette.block);
    BitmapSink sink = FileSink(run->output.handle);
    EmitResult result = EmitBitmap(&sink, mode, &first, &second, run->palette.block != 0 ? &palette : nullptr, progress);
    UnlockScreenData(run->screen1.block);
    if (mode == SC7INT) UnlockScreenData(run->screen2.block);
    if (run->palette.block != 0) UnlockScreenData(run->palette.block);
    return result;
}

int Convert(HWND mainWindow, Conversion* run) {
    ScreenMode mode = appState.screenMode;
    BOOL interlaced = mode == SC7INT;
    OFSTRUCT info;

    run->screen1.handle = OpenFile(appState.screenFile1, &info, OF_READ);
    if (interlaced) run->screen2.handle = OpenFile(appState.screenFile2, &info, OF_READ);
    if (run->screen1.handle == HFILE_ERROR || (interlaced && run->screen2.handle == HFILE_ERROR)) {
        ShowStringMessage(mainWindow, IDS_NOFILE, MB_OK);
        return 0;
    }
    LoadScreenFile(run->screen1.handle, &run->screen1);
    if (interlaced) LoadScreenFile(run->screen2.handle, &run->screen2);
    if (mode == SC7 || interlaced) FindPaletteFile(appState.screenFile1, &run->palette);

    const LoadedFile* palette = run->palette.handle != HFILE_ERROR ? &run->palette : nullptr;
    if (CheckScreenSizes(JOB_CONVERT, mode, run->screen1.length, run->screen2.length, palette) == SIZES_SHORT) {
        if (ShowStringMessage(mainWindow, IDS_SHORTDATA, MB_YESNO) != IDYES) return 0;
        EnlargeShortData(&run->screen1.block, run->screen1.length);
        if (interlaced) EnlargeShortData(&run->screen2.block, run->screen2.length);
    }
    if (run->screen1.block == 0 || (interlaced && run->screen2.block == 0) || PaletteBlockMissing(&run->palette)) {
        ShowStringMessage(mainWindow, IDS_NOMEMORY, MB_OK);
        return 0;
    }

    // Only a file the user agreed to replace is replaced, never one that appears later.
    UINT replacing = OUTPUT_KEEP_EXISTING;
    if (OpenFile(appState.bitmapFile, &info, OF_EXIST) != HFILE_ERROR) {
        if (ShowStringMessage(mainWindow, IDS_OVERWRITE, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
            return 0;
        }
        SetFocus(appState.progressDialog);
        replacing = OUTPUT_REPLACE;
    }
    // The bitmap goes to a file of its own first and replaces appState.bitmapFile only
    // when complete, so a cancelled or failed run leaves the old file as it was (even
    // when the bitmap was given the screen file's own name).
    if (!BeginOutputFile(&run->output, appState.bitmapFile, replacing)) {
        ShowStringMessage(mainWindow, IDS_CANNOTWRITE, MB_OK);
        return 0;
    }

    ProgressSink progress = JobProgressSink();
    if (!ReadLoadedFile(&run->screen1, &progress) || !ReadLoadedFile(&run->screen2, &progress) ||
        !ReadLoadedFile(&run->palette, &progress)) {
        return 0;
    }
    EmitResult result = Emit(run, mode, &progress);
    if (result == EMIT_CANCELLED) return 0;
    if (result == EMIT_FAILED || !CommitOutputFile(&run->output)) {
        ShowStringMessage(mainWindow, IDS_CANNOTWRITE, MB_OK);
        return 0;
    }
    MessageBeep(0);
    return 1;
}

void ReleaseConversion(Conversion* run) {
    AbandonOutputFile(&run->output);
    ReleaseLoadedFile(&run->screen1);
    ReleaseLoadedFile(&run->screen2);
    ReleaseLoadedFile(&run->palette);
}

}  // namespace

int ConvertScreenFiles(HWND mainWindow) {
    Conversion run = {NO_FILE, NO_FILE, NO_FILE, {}};
    run.output.handle = HFILE_ERROR;
    BeginJobProgress(mainWindow);
    int result = Convert(mainWindow, &run);
    ReleaseConversion(&run);
    EndJobProgress(mainWindow);
    return result;
}
