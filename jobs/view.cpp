// ViewRequest and LoadScreenForView: decode a screen file into the view image.
#include "jobs/view.h"

#include <cstring>

#include "jobs/loading.h"
#include "jobs/progress.h"
#include "res/resource.h"
#include "ui/appstate.h"
#include "ui/display.h"

namespace {

#define TITLE_BYTES 256
#define TITLE_PREFIX APP_CAPTION " - "
#define TITLE_ELLIPSIS "..."

struct ViewFiles {
    LoadedFile screen;
    LoadedFile palette;
};

EmitResult EmitIntoViewImage(ViewFiles* files, ScreenMode mode, const ProgressSink* progress) {
    BYTE* image = static_cast<BYTE*>(GlobalLock(appState.viewImage));
    if (image == nullptr) return EMIT_FAILED;
    ScreenData screen = LockScreenData(files->screen.block);
    PaletteData palette = {nullptr, 0};
    if (files->palette.block != 0) palette = LockScreenData(files->palette.block);
    BitmapSink sink = MemorySink(image, GlobalSize(appState.viewImage), &appState.imageReady);
    EmitResult result =
        EmitBitmap(&sink, mode, &screen, nullptr, files->palette.block != 0 ? &palette : nullptr, progress);
    UnlockScreenData(files->screen.block);
    if (files->palette.block != 0) UnlockScreenData(files->palette.block);
    GlobalUnlock(appState.viewImage);
    return result;
}

int View(HWND mainWindow, ViewFiles* files) {
    OFSTRUCT info;
    files->screen.handle = OpenFile(appState.chosenFile, &info, OF_READ);
    int mode = ViewModeFromName(appState.chosenFile);
    if (mode < 0) {
        ShowStringMessage(mainWindow, IDS_NEEDSCREEN, MB_OK);
        return 0;
    }
    appState.screenMode = static_cast<ScreenMode>(mode);
    // The window takes the picture's size even when the file then cannot be opened.
    SizeWindowToImage(mainWindow, appState.screenMode);
    if (files->screen.handle == HFILE_ERROR) {
        ShowStringMessage(mainWindow, IDS_NOFILE, MB_OK);
        return 0;
    }
    LoadScreenFile(files->screen.handle, &files->screen);
    if (appState.screenMode == SC7) FindPaletteFile(appState.chosenFile, &files->palette);
    const LoadedFile* palette = files->palette.handle != HFILE_ERROR ? &files->palette : nullptr;
    if (CheckScreenSizes(JOB_VIEW, appState.screenMode, files->screen.length, 0, palette) == SIZES_SHORT) {
        if (ShowStringMessage(mainWindow, IDS_SHORTDATA, MB_YESNO) != IDYES) return 0;
        EnlargeShortData(&files->screen.block, files->screen.length);
    }
    if (files->screen.block == 0 || PaletteBlockMissing(&files->palette)) {
        ShowStringMessage(mainWindow, IDS_NOMEMORY, MB_OK);
        return 0;
    }

    ProgressSink progress = JobProgressSink();
    if (!ReadLoadedFile(&files->screen, &progress) || !ReadLoadedFile(&files->palette, &progress)) return 0;
    if (EmitIntoViewImage(files, appState.screenMode, &progress) != EMIT_COMPLETED) return 0;
    MessageBeep(0);
    return 1;
}

}  // namespace

int ViewModeFromName(LPCSTR name) {
    size_t length = std::strlen(name);
    if (length == 0) return -1;
    switch (name[length - 1]) {
        case '7':
            return SC7;
        case '8':
            return SC8;
        case 'C':
            return SC12;
    }
    return -1;
}

void ViewTitle(LPSTR title, int titleBytes, LPCSTR name) {
    size_t room = static_cast<size_t>(titleBytes) - sizeof TITLE_PREFIX;  // bytes left for the name
    size_t length = std::strlen(name);
    lstrcpy(title, TITLE_PREFIX);
    if (length <= room) {
        lstrcat(title, name);
        return;
    }
    // Keep the end of the name, starting on a whole UTF-8 character.
    LPCSTR tail = name + length - (room - (sizeof TITLE_ELLIPSIS - 1));
    while ((static_cast<BYTE>(*tail) & 0xC0) == 0x80) ++tail;
    lstrcat(title, TITLE_ELLIPSIS);
    lstrcat(title, tail);
}

int LoadScreenForView(HWND mainWindow) {
    ViewFiles files = {NO_FILE, NO_FILE};
    BeginJobProgress(mainWindow);
    int result = View(mainWindow, &files);
    ReleaseLoadedFile(&files.screen);
    ReleaseLoadedFile(&files.palette);
    EndJobProgress(mainWindow);
    SetScrollRange(mainWindow, SB_HORZ, 0, 0, TRUE);
    SetScrollRange(mainWindow, SB_VERT, 0, 0, TRUE);
    return result;
}

void ViewRequest(HWND mainWindow) {
    appState.imageReady = FALSE;
    if (appState.viewImage != 0) GlobalFree(appState.viewImage);
    appState.viewImage = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, VIEW_IMAGE_BYTES);
    if (appState.viewImage == 0) {
        MessageBox(mainWindow, "メモリ不足です。", APP_CAPTION, MB_OK);
        return;
    }
    if (LoadScreenForView(mainWindow)) {
        char title[TITLE_BYTES];
        ViewTitle(title, sizeof title, appState.chosenFile);
        SetWindowText(mainWindow, title);
        InvalidateRect(mainWindow, nullptr, TRUE);
    }
}
