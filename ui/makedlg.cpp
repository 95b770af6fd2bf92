// MAKEBOX: the picture, the MSX screen file, the mode and the dithering for Make
// MSX screen.
#include "ui/makedlg.h"

#include <strings.h>

#include <cstring>

#include "core/encode.h"
#include "jobs/filename.h"
#include "jobs/make_screen.h"
#include "res/resource.h"
#include "ui/appstate.h"
#include "ui/convdlg.h"

namespace {

// The button of each mode a picture can be made into is IDC_MAKE_MODE + its
// encoder; the modes the program cannot decode yet are greyed.
bool CanMake(int encoder) { return EncodeModeRowOf(static_cast<EncodeMode>(encoder)).decodeMode >= 0; }

int ModeButton(ScreenMode mode) {
    int encoder = EncodeModeOfScreen(mode, nullptr);
    return encoder >= 0 ? IDC_MAKE_MODE + encoder : 0;
}

// Checks `checked` of the buttons `first` to `last` and gives it their tab stop,
// so that Tab comes to the group at its choice.
void CheckInGroup(HWND dialog, int first, int last, int checked) {
    CheckRadioButton(dialog, first, last, checked);
    for (int id = first; id <= last; ++id) {
        HWND button = GetDlgItem(dialog, id);
        LONG style = GetWindowLong(button, GWL_STYLE);
        LONG wanted = id == checked ? style | WS_TABSTOP : style & ~WS_TABSTOP;
        if (wanted != style) SetWindowLong(button, GWL_STYLE, wanted);
    }
}

void ReadField(HWND dialog, int id, LPSTR name) { GetDlgItemText(dialog, id, name, FILE_NAME_BYTES); }

// The screen file's name takes the mode's extension where it has a screen's: a
// name typed otherwise is left as it is.
void RenameScreenFor(HWND dialog, ScreenMode mode) {
    char name[FILE_NAME_BYTES];
    ReadField(dialog, IDC_MADESCREEN, name);
    LPCSTR part = FileNamePart(name);
    char* dot = std::strrchr(name + (part - name), '.');
    int named = ModeFromName(name, NAMES_OF_COMMAND_LINE);
    if (dot == nullptr || named < 0) return;
    char had[8], wanted[8];
    ScreenExtension(static_cast<ScreenMode>(named), had);
    if (strcasecmp(dot, had) != 0) return;
    ScreenExtension(mode, wanted);
    lstrcpy(dot, wanted);
    SetDlgItemText(dialog, IDC_MADESCREEN, name);
}

void SelectMode(HWND dialog, int button) {
    int decoded = EncodeModeRowOf(static_cast<EncodeMode>(button - IDC_MAKE_MODE)).decodeMode;
    if (decoded < 0) return;
    // The choice holds from now on, even if the dialog is then cancelled.
    appState.madeMode = static_cast<ScreenMode>(decoded);
    CheckInGroup(dialog, IDC_MAKE_MODE, IDC_MAKE_MODE_LAST, button);
    RenameScreenFor(dialog, appState.madeMode);
}

void SelectDither(HWND dialog, int button) {
    appState.madeDither = button - IDC_MAKE_DITHER;
    CheckInGroup(dialog, IDC_MAKE_DITHER, IDC_MAKE_DITHER_LAST, button);
}

// Browse for the picture: it fills the picture field and names the screen after it.
// A cancelled chooser leaves both fields as the user left them.
void BrowsePicture(HWND dialog) {
    if (!ChooseFileFrom(dialog, IDS_PICTUREFILTER, FILTER_PICTURE)) return;
    NamePictureToMake(appState.chosenFile);
    SetDlgItemText(dialog, IDC_PICTUREFILE, appState.pictureFile);
    SetDlgItemText(dialog, IDC_MADESCREEN, appState.madeScreenFile);
}

void BrowseScreen(HWND dialog) {
    if (ChooseFileName(dialog, FILTER_ANY_SCREEN)) SetDlgItemText(dialog, IDC_MADESCREEN, appState.chosenFile);
}

// Shows string `id` and puts the focus on field `field`: the dialog stays open.
BOOL Refuse(HWND dialog, UINT id, int field) {
    ShowStringMessage(dialog, id, MB_OK);
    SetFocus(GetDlgItem(dialog, field));
    return FALSE;
}

BOOL Confirm(HWND dialog) {
    ReadField(dialog, IDC_PICTUREFILE, appState.pictureFile);
    ReadField(dialog, IDC_MADESCREEN, appState.madeScreenFile);
    if (appState.pictureFile[0] == '\0') return Refuse(dialog, IDS_NEEDPICTURE, IDC_PICTUREFILE);
    if (appState.madeScreenFile[0] == '\0') return Refuse(dialog, IDS_NEEDMADESCREEN, IDC_MADESCREEN);
    EndDialog(dialog, 1);
    return TRUE;
}

void InitDialog(HWND dialog) {
    SetDlgItemText(dialog, IDC_PICTUREFILE, appState.pictureFile);
    SetDlgItemText(dialog, IDC_MADESCREEN, appState.madeScreenFile);
    for (int encoder = 0; encoder < ENCODE_MODE_COUNT; ++encoder) {
        EnableWindow(GetDlgItem(dialog, IDC_MAKE_MODE + encoder), CanMake(encoder));
    }
    CheckInGroup(dialog, IDC_MAKE_MODE, IDC_MAKE_MODE_LAST, ModeButton(appState.madeMode));
    CheckInGroup(dialog, IDC_MAKE_DITHER, IDC_MAKE_DITHER_LAST, IDC_MAKE_DITHER + appState.madeDither);
}

}  // namespace

void NamePictureToMake(LPCSTR picture) {
    char extension[8];
    ScreenExtension(appState.madeMode, extension);
    lstrcpy(appState.pictureFile, picture);
    if (!ReplaceExtension(appState.madeScreenFile, FILE_NAME_BYTES, picture, extension)) {
        appState.madeScreenFile[0] = '\0';
    }
}

BOOL CALLBACK MAKEBOX(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: InitDialog(dialog); return TRUE;
        case WM_COMMAND:
            if (wParam >= IDC_MAKE_MODE && wParam <= IDC_MAKE_MODE_LAST) {
                SelectMode(dialog, wParam);
            } else if (wParam >= IDC_MAKE_DITHER && wParam <= IDC_MAKE_DITHER_LAST) {
                SelectDither(dialog, wParam);
            }
            switch (wParam) {
                case IDOK: return Confirm(dialog);
                case IDCANCEL: EndDialog(dialog, 0); return TRUE;
                case IDC_BROWSEPICTURE: BrowsePicture(dialog); break;
                case IDC_BROWSEMADE: BrowseScreen(dialog); break;
            }
            return FALSE;
    }
    return FALSE;
}
