// OPENBOX: the screen file(s), the bitmap file and the screen mode for Convert.
#include "ui/convdlg.h"

#include "core/modes.h"
#include "jobs/filename.h"
#include "res/resource.h"
#include "ui/appstate.h"

namespace {

// The filter list in UTF-8, with room to spare.
#define FILTER_BYTES 512

// The window's own names for the modes: the Convert dialog's radio button
// (IDC_MODE_SC7 + the mode, for the four it has; 0 for none) and the Open dialog's
// filter when browsing for a screen of the mode. Every other mode has no button,
// and its screens are browsed for among all screen files.
struct WindowMode {
    ScreenMode mode;
    int button;
    int filter;
};

constexpr WindowMode kWindowModes[] = {
    {SC7, IDC_MODE_SC7, FILTER_SCREEN7},
    {SC7INT, IDC_MODE_SC7INT, FILTER_SCREEN7},
    {SC8, IDC_MODE_SC8, FILTER_SCREEN8},
    {SC12, IDC_MODE_SC12, FILTER_SCREEN12},
    {SC2, 0, FILTER_SCREEN2},
    {SC3, 0, FILTER_SCREEN3},
    {SC4, 0, FILTER_SCREEN4},
};

constexpr bool ButtonsFollowTheModes() {
    for (const WindowMode& known : kWindowModes) {
        if (known.button != 0 && known.button != IDC_MODE_SC7 + known.mode) return false;
    }
    return true;
}
static_assert(ButtonsFollowTheModes(), "radio button id = IDC_MODE_SC7 + the mode");

const WindowMode* KnownMode(ScreenMode mode) {
    for (const WindowMode& known : kWindowModes) {
        if (known.mode == mode) return &known;
    }
    return nullptr;
}

// The button of `mode`, or 0 for none.
int ModeButton(ScreenMode mode) {
    const WindowMode* known = KnownMode(mode);
    return known != nullptr ? known->button : 0;
}

int ScreenFilter(ScreenMode mode) {
    const WindowMode* known = KnownMode(mode);
    return known != nullptr ? known->filter : FILTER_ANY_SCREEN;
}

void EnableSecondScreen(HWND dialog, BOOL enable) {
    EnableWindow(GetDlgItem(dialog, IDC_SCREENFILE2), enable);
    EnableWindow(GetDlgItem(dialog, IDC_BROWSE2), enable);
}

// Reads one edit field into a name buffer.
void ReadField(HWND dialog, int id, LPSTR name) { GetDlgItemText(dialog, id, name, FILE_NAME_BYTES); }

// Shows string `id` and puts the focus on field `field`: the dialog stays open.
BOOL Refuse(HWND dialog, UINT id, int field) {
    ShowStringMessage(dialog, id, MB_OK);
    SetFocus(GetDlgItem(dialog, field));
    return FALSE;
}

BOOL Confirm(HWND dialog) {
    ReadField(dialog, IDC_SCREENFILE, appState.screenFile1);
    ReadField(dialog, IDC_SCREENFILE2, appState.screenFile2);
    ReadField(dialog, IDC_BITMAPFILE, appState.bitmapFile);
    if (appState.screenFile1[0] == '\0') return Refuse(dialog, IDS_NEEDSCREEN, IDC_SCREENFILE);
    if (ModeRow(appState.screenMode).fields == 2 && appState.screenFile2[0] == '\0') {
        return Refuse(dialog, IDS_NEEDSCREEN2, IDC_SCREENFILE2);
    }
    if (appState.bitmapFile[0] == '\0') return Refuse(dialog, IDS_NEEDBITMAP, IDC_BITMAPFILE);
    EndDialog(dialog, 1);
    return TRUE;
}

// Browse for the first screen file: it fills the screen field and names the bitmap
// after it. A cancelled chooser leaves both fields as the user left them.
void BrowseScreen1(HWND dialog) {
    if (!ChooseFileName(dialog, ScreenFilter(appState.screenMode))) return;
    SetDlgItemText(dialog, IDC_SCREENFILE, appState.chosenFile);
    ReplaceExtension(appState.chosenFile, sizeof appState.chosenFile, appState.chosenFile, ".BMP");
    SetDlgItemText(dialog, IDC_BITMAPFILE, appState.chosenFile);
}

void BrowseInto(HWND dialog, int filter, int field) {
    if (ChooseFileName(dialog, filter)) SetDlgItemText(dialog, field, appState.chosenFile);
}

void SelectMode(HWND dialog, int button) {
    CheckRadioButton(dialog, IDC_MODE_SC7, IDC_MODE_SC12, button);
    // The mode holds from now on, even if the dialog is then cancelled.
    for (const WindowMode& known : kWindowModes) {
        if (known.button == button) appState.screenMode = known.mode;
    }
    EnableSecondScreen(dialog, ModeRow(appState.screenMode).fields == 2);
}

}  // namespace

int ChooseFileName(HWND owner, int filterIndex) { return ChooseFileFrom(owner, IDS_FILTER, filterIndex); }

int ChooseFileFrom(HWND owner, UINT filterList, int filterIndex) {
    char filter[FILTER_BYTES];
    int length = LoadString(appState.instance, filterList, filter, sizeof filter);
    // The list's last character separates its entries; each becomes a NUL, which
    // leaves the pairs ending in two NULs.
    char separator = length > 0 ? filter[length - 1] : '\0';
    for (int i = 0; i < length; ++i) {
        if (filter[i] == separator) filter[i] = '\0';
    }
    appState.chosenFile[0] = '\0';

    OPENFILENAME request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.lpstrFilter = filter;
    request.nFilterIndex = filterIndex;
    request.lpstrFile = appState.chosenFile;
    request.nMaxFile = FILE_NAME_BYTES;
    request.nMaxFileTitle = 256;
    // No OFN_FILEMUSTEXIST: a bitmap name that does not exist yet is accepted.
    request.Flags = OFN_HIDEREADONLY;
    request.lpstrDefExt = filterList == IDS_FILTER && filterIndex == FILTER_BITMAP ? "BMP" : nullptr;
    return GetOpenFileName(&request) ? 1 : 0;
}

BOOL CALLBACK OPENBOX(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            // A mode the dialog has no button for (one that View chose) checks none,
            // and OK converts in it.
            CheckRadioButton(dialog, IDC_MODE_SC7, IDC_MODE_SC12, ModeButton(appState.screenMode));
            EnableSecondScreen(dialog, ModeRow(appState.screenMode).fields == 2);
            return TRUE;
        case WM_COMMAND:
            switch (wParam) {
                case IDOK: return Confirm(dialog);
                case IDCANCEL: EndDialog(dialog, 0); return TRUE;
                case IDC_BROWSE1: BrowseScreen1(dialog); break;
                case IDC_BROWSE2: BrowseInto(dialog, ScreenFilter(appState.screenMode), IDC_SCREENFILE2); break;
                case IDC_BROWSE3: BrowseInto(dialog, FILTER_BITMAP, IDC_BITMAPFILE); break;
                case IDC_MODE_SC7:
                case IDC_MODE_SC7INT:
                case IDC_MODE_SC8:
                case IDC_MODE_SC12: SelectMode(dialog, wParam); break;
            }
            return FALSE;
    }
    return FALSE;
}
