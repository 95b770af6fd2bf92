// The dialog templates: every control's class, id, text, place, size and the
// style bits the dialog procedures and the layer depend on.
#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/encode.h"
#include "core/modes.h"
#include "res/rcdefs.h"
#include "res/resource.h"
#include "tests/res/res_test_support.h"

namespace {

// Expected style bits of a control, beyond WS_CHILD | WS_VISIBLE, which all have.
struct ItemCase {
    const char* className;
    int id;
    const char* text;
    short x, y, cx, cy;
    DWORD kind;    // the low four bits: BS_*, SS_* (ES_LEFT for edits)
    DWORD on;      // bits that must be set
    DWORD off;     // bits that must be clear
};

struct DialogCase {
    const char* name;      // as the program asks for it
    const char* caption;
    short x, y, cx, cy;
    DWORD on, off;
    std::vector<ItemCase> items;
};

constexpr DWORD kEditOn = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kPushOff = WS_DISABLED | WS_GROUP;
// A plain, not automatic, radio button that is a tab stop and starts no group.
constexpr DWORD kRadioOn = WS_TABSTOP;
constexpr DWORD kRadioOff = WS_GROUP | WS_DISABLED;

const std::vector<DialogCase> kDialogs = {
    {"OpenBox", "Pixador", 35, 26, 247, 180,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WS_VISIBLE | DS_SETFONT,
     {
         // In reading order, Tab's: each field, then its Browse button.
         {"STATIC", -1, "MSX &Screen file:", 10, 10, 70, 8, SS_LEFT, 0, WS_DISABLED},
         {"EDIT", IDC_SCREENFILE, "", 10, 20, 70, 12, ES_LEFT, kEditOn, WS_DISABLED},
         {"BUTTON", IDC_BROWSE1, "参照(&1)", 95, 19, 28, 14, BS_PUSHBUTTON, WS_TABSTOP, kPushOff},
         {"EDIT", IDC_SCREENFILE2, "", 10, 36, 70, 12, ES_LEFT, kEditOn | WS_DISABLED, 0},
         {"BUTTON", IDC_BROWSE2, "参照(&2)", 95, 35, 28, 14, BS_PUSHBUTTON, WS_TABSTOP | WS_DISABLED, WS_GROUP},
         {"STATIC", -1, "&Bitmap file:", 10, 56, 70, 8, SS_LEFT, 0, WS_DISABLED},
         {"EDIT", IDC_BITMAPFILE, "", 10, 65, 70, 12, ES_LEFT, kEditOn, WS_DISABLED},
         {"BUTTON", IDC_BROWSE3, "参照(&3)", 95, 64, 28, 14, BS_PUSHBUTTON, WS_TABSTOP, kPushOff},
         // Every mode, a row a SCREEN: the screen alone, then its pair beside it.
         {"BUTTON", -1, "Screen Mode", 135, 12, 102, 138, BS_GROUPBOX, 0, WS_DISABLED},
         {"BUTTON", IDC_MODE_SC2, "SC2", 140, 24, 44, 12, BS_RADIOBUTTON, kRadioOn, kRadioOff},
         {"BUTTON", IDC_MODE_SC3, "SC3", 140, 36, 44, 12, BS_RADIOBUTTON, kRadioOn, kRadioOff},
         {"BUTTON", IDC_MODE_SC4, "SC&4", 140, 48, 44, 12, BS_RADIOBUTTON, kRadioOn, kRadioOff},
         {"BUTTON", IDC_MODE_SC5, "SC&5", 140, 60, 44, 12, BS_RADIOBUTTON, kRadioOn, kRadioOff},
         {"BUTTON", IDC_MODE_SC5INT, "SC5INT", 188, 60, 44, 12, BS_RADIOBUTTON, kRadioOn, kRadioOff},
         {"BUTTON", IDC_MODE_SC6, "SC&6", 140, 72, 44, 12, BS_RADIOBUTTON, kRadioOn, kRadioOff},
         {"BUTTON", IDC_MODE_SC6INT, "SC6INT", 188, 72, 44, 12, BS_RADIOBUTTON, kRadioOn, kRadioOff},
         {"BUTTON", IDC_MODE_SC7, "SC&7", 140, 84, 44, 12, BS_RADIOBUTTON, kRadioOn, kRadioOff},
         {"BUTTON", IDC_MODE_SC7INT, "SC7&INT", 188, 84, 44, 12, BS_RADIOBUTTON, kRadioOn, kRadioOff},
         {"BUTTON", IDC_MODE_SC8, "SC&8", 140, 96, 44, 12, BS_RADIOBUTTON, kRadioOn, kRadioOff},
         {"BUTTON", IDC_MODE_SC8INT, "SC8INT", 188, 96, 44, 12, BS_RADIOBUTTON, kRadioOn, kRadioOff},
         {"BUTTON", IDC_MODE_SC10, "SC1&0", 140, 108, 44, 12, BS_RADIOBUTTON, kRadioOn, kRadioOff},
         {"BUTTON", IDC_MODE_SC10INT, "SC10INT", 188, 108, 44, 12, BS_RADIOBUTTON, kRadioOn, kRadioOff},
         {"BUTTON", IDC_MODE_SC11, "SC11", 140, 120, 44, 12, BS_RADIOBUTTON, kRadioOn, kRadioOff},
         {"BUTTON", IDC_MODE_SC11INT, "SC11INT", 188, 120, 44, 12, BS_RADIOBUTTON, kRadioOn, kRadioOff},
         {"BUTTON", IDC_MODE_SC12, "S&C12", 140, 132, 44, 12, BS_RADIOBUTTON, kRadioOn, kRadioOff},
         {"BUTTON", IDC_MODE_SC12INT, "SC12INT", 188, 132, 44, 12, BS_RADIOBUTTON, kRadioOn, kRadioOff},
         {"BUTTON", IDOK, "OK", 10, 158, 30, 14, BS_PUSHBUTTON, WS_TABSTOP, kPushOff},
         {"BUTTON", IDCANCEL, "Cancel", 50, 158, 30, 14, BS_PUSHBUTTON, WS_TABSTOP, kPushOff},
     }},
    {"ConvBox", "Pixador", 17, 19, 142, 58,
     WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME, WS_SYSMENU | DS_SETFONT,
     {
         // What the job does: an id, so that a View can say it reads.
         {"STATIC", IDC_JOBTEXT, "変換中です．．．", 1, 5, 140, 8, SS_CENTER, 0, WS_DISABLED},
         {"STATIC", IDC_PERCENT, "", 1, 20, 140, 8, SS_CENTER, 0, WS_DISABLED},
         {"BUTTON", IDCANCEL, "Cancel", 58, 37, 30, 14, BS_PUSHBUTTON, WS_TABSTOP, kPushOff},
     }},
    {"AboutBox", "PIXADOR", 22, 17, 144, 125,
     WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WS_VISIBLE | DS_SETFONT,
     {
         {"STATIC", -1, "Pixador", 0, 5, 144, 8, SS_CENTER, 0, WS_DISABLED},
         {"STATIC", -1, "Version 1.30", 0, 15, 144, 8, SS_CENTER, 0, WS_DISABLED},
         {"STATIC", -1, "pixador", 6, 8, 21, 20, SS_ICON, 0, WS_DISABLED},
         {"STATIC", -1, "", 5, 56, 133, 1, SS_BLACKFRAME, 0, WS_DISABLED},
         {"STATIC", -1, "Copyright (C) 2026", 0, 64, 144, 8, SS_CENTER, 0, WS_DISABLED},
         {"STATIC", -1, "The PIXADOR developers", 0, 74, 144, 8, SS_CENTER, 0, WS_DISABLED},
         {"STATIC", -1, "MIT License", 0, 88, 144, 8, SS_CENTER, 0, WS_DISABLED},
         {"BUTTON", IDOK, "OK", 85, 108, 38, 14, BS_PUSHBUTTON, WS_TABSTOP, kPushOff},
     }},
    // Each group of radio buttons starts one (the arrow keys move in it) and only
    // its first is a tab stop, which MAKEBOX moves to the one it checks; OK ends
    // the second group.
    {"MakeBox", "Make MSX screen", 30, 22, 226, 150,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WS_VISIBLE | DS_SETFONT,
     {
         {"STATIC", -1, "&Picture file:", 10, 8, 150, 8, SS_LEFT, 0, WS_DISABLED},
         {"EDIT", IDC_PICTUREFILE, "", 10, 18, 150, 12, ES_LEFT, kEditOn, WS_DISABLED},
         {"BUTTON", IDC_BROWSEPICTURE, "参照(&W)", 168, 17, 48, 14, BS_PUSHBUTTON, WS_TABSTOP, kPushOff},
         {"STATIC", -1, "MSX &Screen file:", 10, 36, 150, 8, SS_LEFT, 0, WS_DISABLED},
         {"EDIT", IDC_MADESCREEN, "", 10, 46, 150, 12, ES_LEFT, kEditOn, WS_DISABLED},
         {"BUTTON", IDC_BROWSEMADE, "参照(&E)", 168, 45, 48, 14, BS_PUSHBUTTON, WS_TABSTOP, kPushOff},
         {"BUTTON", -1, "Screen Mode", 10, 64, 120, 58, BS_GROUPBOX, 0, WS_DISABLED | WS_GROUP},
         {"BUTTON", IDC_MAKE_MODE + 0, "SC&2", 16, 76, 34, 10, BS_RADIOBUTTON, WS_GROUP | WS_TABSTOP, WS_DISABLED},
         {"BUTTON", IDC_MAKE_MODE + 1, "SC&4", 16, 90, 34, 10, BS_RADIOBUTTON, 0, kRadioOff | WS_TABSTOP},
         {"BUTTON", IDC_MAKE_MODE + 2, "SC&5", 16, 104, 34, 10, BS_RADIOBUTTON, 0, kRadioOff | WS_TABSTOP},
         {"BUTTON", IDC_MAKE_MODE + 3, "SC&6", 52, 76, 34, 10, BS_RADIOBUTTON, 0, kRadioOff | WS_TABSTOP},
         {"BUTTON", IDC_MAKE_MODE + 4, "SC&7", 52, 90, 34, 10, BS_RADIOBUTTON, 0, kRadioOff | WS_TABSTOP},
         {"BUTTON", IDC_MAKE_MODE + 5, "SC&8", 52, 104, 34, 10, BS_RADIOBUTTON, 0, kRadioOff | WS_TABSTOP},
         {"BUTTON", IDC_MAKE_MODE + 6, "SC10 (&A)", 88, 76, 38, 10, BS_RADIOBUTTON, 0, kRadioOff | WS_TABSTOP},
         {"BUTTON", IDC_MAKE_MODE + 7, "SC11 (&B)", 88, 90, 38, 10, BS_RADIOBUTTON, 0, kRadioOff | WS_TABSTOP},
         {"BUTTON", IDC_MAKE_MODE + 8, "SC12 (&C)", 88, 104, 38, 10, BS_RADIOBUTTON, 0, kRadioOff | WS_TABSTOP},
         {"BUTTON", -1, "Dithering", 136, 64, 80, 58, BS_GROUPBOX, 0, WS_DISABLED | WS_GROUP},
         {"BUTTON", IDC_MAKE_DITHER + 0, "&None", 142, 75, 70, 10, BS_RADIOBUTTON, WS_GROUP | WS_TABSTOP, WS_DISABLED},
         {"BUTTON", IDC_MAKE_DITHER + 1, "&Floyd-Steinberg", 142, 86, 70, 10, BS_RADIOBUTTON, 0, kRadioOff | WS_TABSTOP},
         {"BUTTON", IDC_MAKE_DITHER + 2, "A&tkinson", 142, 97, 70, 10, BS_RADIOBUTTON, 0, kRadioOff | WS_TABSTOP},
         {"BUTTON", IDC_MAKE_DITHER + 3, "&Ordered", 142, 108, 70, 10, BS_RADIOBUTTON, 0, kRadioOff | WS_TABSTOP},
         {"BUTTON", IDOK, "OK", 10, 128, 30, 14, BS_PUSHBUTTON, WS_TABSTOP | WS_GROUP, WS_DISABLED},
         {"BUTTON", IDCANCEL, "Cancel", 50, 128, 30, 14, BS_PUSHBUTTON, WS_TABSTOP, kPushOff},
     }},
};

// The English templates: the same controls, the Browse buttons wider for their
// words, and the progress dialog's text translated.
std::vector<DialogCase> EnglishDialogs() {
    std::vector<DialogCase> dialogs = kDialogs;
    for (ItemCase& item : dialogs[0].items) {
        if (item.id == IDC_BROWSE1) item.text = "Browse &1";
        if (item.id == IDC_BROWSE2) item.text = "Browse &2";
        if (item.id == IDC_BROWSE3) item.text = "Browse &3";
        if (item.id >= IDC_BROWSE1 && item.id <= IDC_BROWSE3) {
            item.x = 87;
            item.cx = 40;
        }
    }
    dialogs[1].items[0].text = "Converting...";
    dialogs[3].items[2].text = "Bro&wse...";
    dialogs[3].items[5].text = "Brows&e...";
    return dialogs;
}

void ExpectLayouts(const std::vector<DialogCase>& dialogs) {
    for (const DialogCase& d : dialogs) {
        SCOPED_TRACE(d.name);
        const win16::DialogTemplate* dialog = win16::FindDialog(restest::Named(d.name));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->caption, d.caption);
        EXPECT_EQ(dialog->x, d.x);
        EXPECT_EQ(dialog->y, d.y);
        EXPECT_EQ(dialog->cx, d.cx);
        EXPECT_EQ(dialog->cy, d.cy);
        EXPECT_EQ(dialog->style & d.on, d.on);
        EXPECT_EQ(dialog->style & d.off, 0u);
        // No font of its own: the system font.
        EXPECT_FALSE(dialog->hasFont);
        EXPECT_TRUE(dialog->menu.text.empty() && !dialog->menu.isNumber);
        EXPECT_TRUE(dialog->windowClass.text.empty() && !dialog->windowClass.isNumber);
        ASSERT_EQ(dialog->items.size(), d.items.size());
        for (size_t i = 0; i < d.items.size(); ++i) {
            const win16::DialogItemTemplate& item = dialog->items[i];
            const ItemCase& expected = d.items[i];
            SCOPED_TRACE(std::string("item ") + std::to_string(i) + " " + expected.text);
            EXPECT_EQ(item.className, expected.className);
            EXPECT_EQ(item.id, expected.id);
            EXPECT_FALSE(item.text.isNumber);
            EXPECT_EQ(item.text.text, expected.text);
            EXPECT_EQ(item.x, expected.x);
            EXPECT_EQ(item.y, expected.y);
            EXPECT_EQ(item.cx, expected.cx);
            EXPECT_EQ(item.cy, expected.cy);
            EXPECT_EQ(item.style & (WS_CHILD | WS_VISIBLE), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
            EXPECT_EQ(item.style & 0x0F, expected.kind);
            EXPECT_EQ(item.style & expected.on, expected.on);
            EXPECT_EQ(item.style & expected.off, 0u);
            EXPECT_EQ(item.exStyle, 0u);
        }
    }
}

class DialogTemplates : public restest::ProgramResources {};
class EnglishDialogTemplates : public restest::ProgramResources {};

TEST_F(DialogTemplates, MatchTheirLayouts) { ExpectLayouts(kDialogs); }

TEST_F(EnglishDialogTemplates, MatchTheirLayouts) { ExpectLayouts(EnglishDialogs()); }

// Enter must give IDOK through the layer's own rule, not through a default
// button: no button of any template may be BS_DEFPUSHBUTTON, and the radio
// buttons are the plain kind that OPENBOX checks itself.
TEST_F(DialogTemplates, HaveNoDefaultPushButtonAndNoAutomaticRadioButton) {
    for (const DialogCase& d : kDialogs) {
        const win16::DialogTemplate* dialog = win16::FindDialog(restest::Named(d.name));
        ASSERT_NE(dialog, nullptr);
        for (const win16::DialogItemTemplate& item : dialog->items) {
            if (item.className != "BUTTON") continue;
            EXPECT_NE(item.style & 0x0F, static_cast<DWORD>(BS_DEFPUSHBUTTON)) << d.name << " " << item.id;
            EXPECT_NE(item.style & 0x0F, static_cast<DWORD>(BS_AUTORADIOBUTTON)) << d.name << " " << item.id;
        }
    }
}

// OPENBOX finds radio button 107 + screen mode: one id for each mode, in a row.
TEST(DialogIds, RadioButtonsFollowTheScreenModes) {
    const std::pair<int, int> buttons[] = {
        {IDC_MODE_SC7, SC7},       {IDC_MODE_SC7INT, SC7INT},   {IDC_MODE_SC8, SC8},       {IDC_MODE_SC12, SC12},
        {IDC_MODE_SC5, SC5},       {IDC_MODE_SC6, SC6},         {IDC_MODE_SC10, SC10},     {IDC_MODE_SC11, SC11},
        {IDC_MODE_SC5INT, SC5INT}, {IDC_MODE_SC6INT, SC6INT},   {IDC_MODE_SC8INT, SC8INT}, {IDC_MODE_SC10INT, SC10INT},
        {IDC_MODE_SC11INT, SC11INT}, {IDC_MODE_SC12INT, SC12INT}, {IDC_MODE_SC2, SC2},     {IDC_MODE_SC3, SC3},
        {IDC_MODE_SC4, SC4},
    };
    ASSERT_EQ(std::size(buttons), static_cast<size_t>(SCREEN_MODE_COUNT));
    for (auto [id, mode] : buttons) EXPECT_EQ(id, IDC_MODE_SC7 + mode) << id;
    EXPECT_EQ(IDC_MODE_FIRST, IDC_MODE_SC7);
    EXPECT_EQ(IDC_MODE_LAST, IDC_MODE_SC7 + SCREEN_MODE_COUNT - 1);
    // MAKEBOX's: a button for every mode written and every dithering.
    EXPECT_EQ(IDC_MAKE_MODE_LAST, IDC_MAKE_MODE + ENCODE_MODE_COUNT - 1);
    EXPECT_EQ(IDC_MAKE_DITHER_LAST, IDC_MAKE_DITHER + DITHER_ORDERED);
}

// Each mode's button says its SCREEN number (and INT for a pair): the dialog
// has a button for every mode of the table, in either language.
void ExpectAButtonNamedForEveryMode() {
    const win16::DialogTemplate* dialog = win16::FindDialog(restest::Named("OPENBOX"));
    ASSERT_NE(dialog, nullptr);
    for (int mode = 0; mode < SCREEN_MODE_COUNT; ++mode) {
        const ScreenModeRow& row = ModeRow(static_cast<ScreenMode>(mode));
        std::string label;
        for (const win16::DialogItemTemplate& item : dialog->items) {
            if (item.id == IDC_MODE_SC7 + mode) label = item.text.text;
        }
        label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
        EXPECT_EQ(label, std::string("SC") + row.screenNumber + (row.fields == 2 ? "INT" : "")) << row.optionName;
    }
}

TEST_F(DialogTemplates, HaveAButtonNamedForEveryMode) { ExpectAButtonNamedForEveryMode(); }

TEST_F(EnglishDialogTemplates, HaveAButtonNamedForEveryMode) { ExpectAButtonNamedForEveryMode(); }

TEST_F(DialogTemplates, AreFoundByNameInAnyCase) {
    for (const char* name : {"OPENBOX", "openbox", "ConvBox", "aboutbox", "makebox", "MAKEBOX"}) {
        EXPECT_NE(win16::FindDialog(restest::Named(name)), nullptr) << name;
    }
    EXPECT_EQ(win16::FindDialog(restest::Named("OpenBo")), nullptr);
    EXPECT_EQ(win16::FindDialog(restest::Named("OpenBoxes")), nullptr);
}

}  // namespace
