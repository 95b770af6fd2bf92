// OPENBOX: the screen file(s), the bitmap file and the screen mode for Convert.
#include "ui/convdlg.h"

#include <iterator>

#include "core/modes.h"
#include "jobs/filename.h"
#include "res/resource.h"
#include "ui/appstate.h"

namespace {

// The filter list in UTF-8, with room to spare.
#define FILTER_BYTES 512

// The window's own names for the modes: the Convert dialog's radio button
// (IDC_MODE_SC7 + the mode: every mode has one) and the Open dialog's filter when
// browsing for a screen of the mode. A mode without a filter of its own has its
// screens browsed for among all screen files.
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
    {SC5, IDC_MODE_SC5, FILTER_ANY_SCREEN},
    {SC6, IDC_MODE_SC6, FILTER_ANY_SCREEN},
    {SC10, IDC_MODE_SC10, FILTER_ANY_SCREEN},
    {SC11, IDC_MODE_SC11, FILTER_ANY_SCREEN},
    {SC5INT, IDC_MODE_SC5INT, FILTER_ANY_SCREEN},
    {SC6INT, IDC_MODE_SC6INT, FILTER_ANY_SCREEN},
    {SC8INT, IDC_MODE_SC8INT, FILTER_SCREEN8},
    {SC10INT, IDC_MODE_SC10INT, FILTER_ANY_SCREEN},
    {SC11INT, IDC_MODE_SC11INT, FILTER_ANY_SCREEN},
    {SC12INT, IDC_MODE_SC12INT, FILTER_SCREEN12},
    {SC2, IDC_MODE_SC2, FILTER_SCREEN2},
    {SC3, IDC_MODE_SC3, FILTER_SCREEN3},
    {SC4, IDC_MODE_SC4, FILTER_SCREEN4},
};

// Each mode once, in the order of its value, its button IDC_MODE_SC7 + the mode:
// the dialog finds a button's mode, and a mode's button, by that sum.
constexpr bool ButtonsFollowTheModes() {
    if (std::size(kWindowModes) != SCREEN_MODE_COUNT) return false;
    for (int mode = 0; mode < SCREEN_MODE_COUNT; ++mode) {
        if (kWindowModes[mode].mode != mode || kWindowModes[mode].button != IDC_MODE_SC7 + mode) return false;
    }
    return IDC_MODE_LAST == IDC_MODE_FIRST + SCREEN_MODE_COUNT - 1;
}
static_assert(ButtonsFollowTheModes(), "one radio button a mode, its id IDC_MODE_SC7 + the mode");

int ModeButton(ScreenMode mode) { return kWindowModes[IsScreenMode(mode) ? mode : SC7].button; }

int ScreenFilter(ScreenMode mode) { return kWindowModes[IsScreenMode(mode) ? mode : SC7].filter; }

// Whether the user's own choice of mode, by its button or by the one the dialog
// opened with, is an interlaced pair: a screen name then names the pair's first
// field, and selects its mode's pair.
BOOL pairChosen = FALSE;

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

// Checks `mode`'s button and makes it the mode of the conversion.
void CheckMode(HWND dialog, ScreenMode mode) {
    CheckRadioButton(dialog, IDC_MODE_FIRST, IDC_MODE_LAST, ModeButton(mode));
    // The mode holds from now on, even if the dialog is then cancelled.
    appState.screenMode = mode;
    EnableSecondScreen(dialog, ModeRow(mode).fields == 2);
}

void SelectMode(HWND dialog, int button) {
    ScreenMode mode = static_cast<ScreenMode>(button - IDC_MODE_FIRST);
    pairChosen = ModeRow(mode).fields == 2;
    CheckMode(dialog, mode);
}

// The Screen field changed (typed, or filled by Browse): a name that selects a
// mode by View's rule checks that mode, or its pair when a pair is the user's
// choice, so that the dialog always shows the mode it converts in. A name that
// selects none leaves the mode as it is.
void FollowScreenName(HWND dialog) {
    char name[FILE_NAME_BYTES];
    ReadField(dialog, IDC_SCREENFILE, name);
    int named = ModeFromName(name, NAMES_OF_VIEW);
    if (named < 0) return;
    const ScreenModeRow& row = ModeRow(static_cast<ScreenMode>(named));
    ScreenMode mode = pairChosen && row.pairMode >= 0 ? static_cast<ScreenMode>(row.pairMode) : row.mode;
    if (mode != appState.screenMode) CheckMode(dialog, mode);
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

BOOL CALLBACK OPENBOX(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            // The mode of the last Convert, or the one View chose.
            pairChosen = ModeRow(appState.screenMode).fields == 2;
            CheckMode(dialog, appState.screenMode);
            return TRUE;
        case WM_COMMAND:
            switch (wParam) {
                case IDOK: return Confirm(dialog);
                case IDCANCEL: EndDialog(dialog, 0); return TRUE;
                case IDC_BROWSE1: BrowseScreen1(dialog); break;
                case IDC_BROWSE2: BrowseInto(dialog, ScreenFilter(appState.screenMode), IDC_SCREENFILE2); break;
                case IDC_BROWSE3: BrowseInto(dialog, FILTER_BITMAP, IDC_BITMAPFILE); break;
                case IDC_SCREENFILE:
                    if (HIWORD(lParam) == EN_CHANGE) FollowScreenName(dialog);
                    break;
                default:
                    if (wParam >= IDC_MODE_FIRST && wParam <= IDC_MODE_LAST) SelectMode(dialog, wParam);
                    break;
            }
            return FALSE;
    }
    return FALSE;
}
