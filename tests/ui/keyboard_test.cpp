// The program from the keyboard alone: the arrows choose the mode in the Convert
// dialog as clicks do, Alt+F4 is Cancel in each dialog whatever has the focus,
// a question during a job has the keyboard, and the screen a failed View leaves.
#include <string>
#include <vector>

#include "core/modes.h"
#include "core/screen.h"
#include "tests/ui/program_fixture.h"

namespace {

using viewing::Bytes;
using viewing::kWhite;

constexpr KeyModifiers kAlt{false, true, false};

// The Convert dialog's mode buttons as the eye reads them, row by row: each
// SCREEN, then its interlaced pair beside it.
const std::vector<int> kModesInDialogOrder = {
    IDC_MODE_SC2,  IDC_MODE_SC3,    IDC_MODE_SC4,  IDC_MODE_SC5,     IDC_MODE_SC5INT, IDC_MODE_SC6,
    IDC_MODE_SC6INT, IDC_MODE_SC7,  IDC_MODE_SC7INT, IDC_MODE_SC8,   IDC_MODE_SC8INT, IDC_MODE_SC10,
    IDC_MODE_SC10INT, IDC_MODE_SC11, IDC_MODE_SC11INT, IDC_MODE_SC12, IDC_MODE_SC12INT,
};

class Keyboard : public ProgramTest {
protected:
    static HWND Main() { return ScriptedDesktop::MainWindow(); }
    static HWND Field(int id) { return ScriptedDesktop::Control(ScriptedDesktop::ActiveWindow(), id); }

    // What the dialog shows of the mode, and what the program holds.
    struct ModeState {
        int checked = 0;
        bool secondScreen = false, secondBrowse = false;
        int mode = -1;
        bool operator==(const ModeState&) const = default;
    };
    static ModeState Now() {
        ModeState state;
        for (int id = IDC_MODE_FIRST; id <= IDC_MODE_LAST; ++id) {
            if (ScriptedDesktop::View(Field(id)).check == BST_CHECKED) state.checked = id;
        }
        state.secondScreen = ScriptedDesktop::View(Field(IDC_SCREENFILE2)).enabled;
        state.secondBrowse = ScriptedDesktop::View(Field(IDC_BROWSE2)).enabled;
        state.mode = appState.screenMode;
        return state;
    }
};

// Down from the first mode through every one: each radio button reached is the
// mode chosen, with the second screen's field enabled for the pairs only, exactly
// as a click on it leaves the dialog. Past the last the focus goes to OK and the
// mode stays; Up comes back to the last.
TEST_F(Keyboard, ArrowsThroughTheConvertDialogChooseTheModeAsClicksDo) {
    std::vector<ModeState> byArrow, byClick;
    int focusPastLast = 0, focusBack = 0;
    ModeState pastLast;
    desktop.ChooseMenu(IDM_CONVERT).Click(kModesInDialogOrder[0]).Do("the first", [&] { byArrow.push_back(Now()); });
    for (size_t step = 1; step < kModesInDialogOrder.size(); ++step) {
        desktop.PressKey(VK_DOWN).Do("the next mode", [&] { byArrow.push_back(Now()); });
    }
    desktop.PressKey(VK_DOWN)
        .Do("past the last mode",
            [&] {
                focusPastLast = GetDlgCtrlID(GetFocus());
                pastLast = Now();
            })
        .PressKey(VK_UP)
        .Do("back", [&] { focusBack = GetDlgCtrlID(GetFocus()); });
    for (int id : kModesInDialogOrder) desktop.Click(id).Do("clicked", [&] { byClick.push_back(Now()); });
    desktop.PressKey(VK_ESCAPE).ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(byArrow.size(), static_cast<size_t>(SCREEN_MODE_COUNT));
    EXPECT_TRUE(byArrow == byClick);
    for (size_t i = 0; i < byArrow.size(); ++i) {
        int mode = kModesInDialogOrder[i] - IDC_MODE_SC7;
        EXPECT_EQ(byArrow[i].checked, kModesInDialogOrder[i]);
        EXPECT_EQ(byArrow[i].mode, mode);
        EXPECT_EQ(byArrow[i].secondScreen, ModeRow(static_cast<ScreenMode>(mode)).fields == 2) << mode;
    }
    EXPECT_EQ(focusPastLast, IDOK);
    EXPECT_EQ(pastLast.mode, SC12INT) << "a push button reached chooses nothing";
    EXPECT_EQ(focusBack, IDC_MODE_SC12INT);
    EXPECT_TRUE(desktop.MessageBoxes().empty());
}

// Tab goes through the Convert dialog in the order the eye reads it: each field
// and then its Browse button, row by row, the modes, OK and Cancel, and round
// again; Shift+Tab the other way. The second screen's field and its Browse
// button are passed over until SC7INT enables them.
TEST_F(Keyboard, TabFollowsTheConvertDialogsVisualOrder) {
    const int kSteps = 4 + static_cast<int>(kModesInDialogOrder.size()) + 4 - 1;
    std::vector<int> forward, sc7int, backward;
    auto record = [](std::vector<int>* order) {
        return [order] { order->push_back(GetDlgCtrlID(GetFocus())); };
    };
    desktop.ChooseMenu(IDM_CONVERT).Do("first", record(&forward));
    for (int i = 0; i < kSteps; ++i) desktop.PressKey(VK_TAB).Do("Tab", record(&forward));
    desktop.Click(IDC_MODE_SC7INT).Click(IDC_SCREENFILE).Do("first", record(&sc7int));
    for (int i = 0; i < 5; ++i) desktop.PressKey(VK_TAB).Do("Tab", record(&sc7int));
    desktop.Click(IDC_SCREENFILE).Do("first", record(&backward));
    for (int i = 0; i < 3; ++i) desktop.PressKey(VK_TAB, KeyModifiers{true, false, false}).Do("Shift+Tab", record(&backward));
    desktop.PressKey(VK_ESCAPE).ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    std::vector<int> expected = {IDC_SCREENFILE, IDC_BROWSE1, IDC_BITMAPFILE, IDC_BROWSE3};
    expected.insert(expected.end(), kModesInDialogOrder.begin(), kModesInDialogOrder.end());
    expected.insert(expected.end(), {IDOK, IDCANCEL, IDC_SCREENFILE, IDC_BROWSE1});
    EXPECT_EQ(forward, expected);
    EXPECT_EQ(sc7int, (std::vector<int>{IDC_SCREENFILE, IDC_BROWSE1, IDC_SCREENFILE2, IDC_BROWSE2, IDC_BITMAPFILE,
                                        IDC_BROWSE3}));
    EXPECT_EQ(backward, (std::vector<int>{IDC_SCREENFILE, IDCANCEL, IDOK, IDC_MODE_SC12INT}));
}

struct CloseCase {
    const char* what;
    WORD menu;
    std::function<void(ScriptedDesktop&)> moveFocus;
    int focused;  // the control that has the focus at Alt+F4
};

class AltF4 : public Keyboard, public ::testing::WithParamInterface<CloseCase> {};

// Alt+F4 ends the About box and the Convert dialog as Cancel does, whichever
// control has the focus: no control disappears from a dialog left open, no job
// starts, no message comes.
TEST_P(AltF4, EndsTheDialogAsCancel) {
    const CloseCase& c = GetParam();
    int focusAtPress = 0;
    bool dialogGone = false, mainEnabled = false;
    desktop.ChooseMenu(c.menu);
    c.moveFocus(desktop);
    desktop.Do("note the focus", [&] { focusAtPress = GetDlgCtrlID(GetFocus()); })
        .PressKey(VK_F4, kAlt)
        .Do("look",
            [&] {
                dialogGone = GetActiveWindow() == Main() && win16::TopLevelWindows().size() == 1;
                mainEnabled = ScriptedDesktop::View(Main()).enabled;
            })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(focusAtPress, c.focused);
    EXPECT_TRUE(dialogGone);
    EXPECT_TRUE(mainEnabled);
    EXPECT_TRUE(desktop.MessageBoxes().empty());
    EXPECT_TRUE(desktop.Beeps().empty()) << "no job ran";
}

INSTANTIATE_TEST_SUITE_P(
    Focus, AltF4,
    ::testing::Values(CloseCase{"AboutOk", IDM_ABOUT, [](ScriptedDesktop&) {}, IDOK},
                      CloseCase{"ConvertScreenField", IDM_CONVERT, [](ScriptedDesktop&) {}, IDC_SCREENFILE},
                      CloseCase{"ConvertBitmapField", IDM_CONVERT,
                                [](ScriptedDesktop& d) { d.TypeText(IDC_BITMAPFILE, "B.BMP"); }, IDC_BITMAPFILE},
                      CloseCase{"ConvertBrowse", IDM_CONVERT,
                                [](ScriptedDesktop& d) { d.PressKey(VK_TAB); }, IDC_BROWSE1},
                      CloseCase{"ConvertSc8", IDM_CONVERT, [](ScriptedDesktop& d) { d.PressKey('8', kAlt); },
                                IDC_MODE_SC8},
                      CloseCase{"ConvertCancel", IDM_CONVERT,
                                [](ScriptedDesktop& d) { d.PressKey(VK_TAB, KeyModifiers{true, false, false}); },
                                IDCANCEL}),
    [](const auto& info) { return std::string(info.param.what); });

// Alt+F4 in the progress dialog (its Cancel button has the focus) stops the job
// as Cancel does: no picture, the old title, no beep.
TEST_F(Keyboard, AltF4StopsAJob) {
    std::string name = dir.Write("PIC.SC8", BsaveDump(NoiseBytes(MSX_IMAGE_BYTES, 5)));
    desktop.DropFiles({name})
        .PressKey(VK_F4, kAlt)
        .DuringPoll(10)
        .Do("look",
            [] {
                EXPECT_FALSE(appState.imageReady);
                EXPECT_EQ(ScriptedDesktop::Text(Main()), "PIXADOR");
                EXPECT_TRUE(IsWindow(Main()));
            })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(desktop.Beeps().empty());
    EXPECT_TRUE(desktop.MessageBoxes().empty());
}

struct QuestionCase {
    const char* what;
    WORD answerKey;
    bool pictureShown;
};

class QuestionDuringAJob : public Keyboard, public ::testing::WithParamInterface<QuestionCase> {};

// The short-data question comes up while the progress dialog's Cancel has the
// focus: the box takes the keyboard (the program's windows take no key, so
// Escape cannot cancel the job behind it and is no answer to a Yes/No box),
// and its keys answer it; after Yes the focus is back on Cancel while the job
// goes on to the picture.
TEST_P(QuestionDuringAJob, HasTheKeyboard) {
    const QuestionCase& c = GetParam();
    std::string name = dir.Write("SHORT.SC8", BsaveDump(NoiseBytes(200 * MSX_LINE_BYTES, 13)));
    HWND focusDuringBox = 1, cancelBeforeBox = 0;
    bool keyTaken = true;
    HWND focusAfterBox = 0;
    desktop.DropFiles({name})
        .Do("while the box is up",
            [&] {
                cancelBeforeBox = GetDlgItem(appState.progressDialog, IDCANCEL);
                focusDuringBox = GetFocus();
                keyTaken = win16::UserKey(0, VK_ESCAPE, true, 0x1B, false);
            })
        .WhileMessageBoxUp()
        .AnswerMessageBoxByKey(VK_ESCAPE)
        .AnswerMessageBoxByKey(c.answerKey);
    bool pictureShown = false;
    if (c.pictureShown) desktop.Do("the job goes on", [&] { focusAfterBox = GetFocus(); }).DuringPoll();
    desktop.Do("the end of the job", [&] { pictureShown = appState.imageReady != FALSE; }).ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{String(IDS_SHORTDATA)});
    EXPECT_EQ(focusDuringBox, HWND{0});
    EXPECT_FALSE(keyTaken);
    EXPECT_EQ(pictureShown, c.pictureShown);
    EXPECT_EQ(desktop.Beeps().size(), c.pictureShown ? 1u : 0u);
    if (c.pictureShown) {
        EXPECT_NE(cancelBeforeBox, HWND{0});
        EXPECT_EQ(focusAfterBox, cancelBeforeBox);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, QuestionDuringAJob,
                         ::testing::Values(QuestionCase{"N", 'N', false}, QuestionCase{"Enter", VK_RETURN, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// A View that fails after the first picture: what the screen shows again
// while the box is up and after it (where the progress dialog and the box
// were) is painted white, the picture being gone; the rest keeps the first
// picture.
TEST_F(Keyboard, AFailedViewPaintsWhiteWhereItIsUncovered) {
    Bytes data = NoiseBytes(MSX_IMAGE_BYTES, 9);
    std::string first = dir.Write("FIRST.SC8", BsaveDump(data));
    DWORD underBox = 0, underDialog = 0, elsewhere = 0, oldElsewhere = 0;
    desktop.DropFiles({first})
        .Do("the picture", [&] { oldElsewhere = ScriptedDesktop::Pixel(Main(), 10, 200); })
        .DropFiles({dir.File("MISSING.SC8")})
        .Uncover(RECT{100, 150, 200, 200})
        .WhileMessageBoxUp()
        .Do("while the box is up", [&] { underBox = ScriptedDesktop::Pixel(Main(), 150, 175); })
        .WhileMessageBoxUp()
        .AnswerMessageBox(IDOK)
        .Uncover(RECT{34, 38, 256, 154})
        .Do("after the job",
            [&] {
                underDialog = ScriptedDesktop::Pixel(Main(), 40, 50);
                elsewhere = ScriptedDesktop::Pixel(Main(), 10, 200);
            })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{String(IDS_NOFILE)});
    EXPECT_EQ(underBox, kWhite);
    EXPECT_EQ(underDialog, kWhite);
    EXPECT_NE(oldElsewhere, kWhite);
    EXPECT_EQ(elsewhere, oldElsewhere) << "not uncovered: the first picture";
}

}  // namespace
