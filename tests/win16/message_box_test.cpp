// MessageBox: the presentation shows it modally, the owner is disabled meanwhile,
// the answer is one of the box's buttons; while it waits the program's windows
// are painted and the keyboard is the box's; MessageBeep and WinHelp reach the
// presentation.
#include "layer_fixture.h"

#include "win16/help.h"

namespace layer_test {
namespace {

class MessageBoxes : public LayerTest {};

TEST_F(MessageBoxes, AnswersAndRecords) {
    HWND main = MakeMainWindow();
    struct Case {
        UINT style;
        int answer;
    };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
    };
    for (const Case& c : cases) desktop.AnswerMessageBox(c.answer);
    for (const Case& c : cases) {
        EXPECT_EQ(MessageBox(main, "既にファイルが存在します。\n上書きしますか？", "PIXADOR", c.style), c.answer);
    }
    ASSERT_EQ(desktop.MessageBoxes().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const auto& record = desktop.MessageBoxes()[i];
        EXPECT_EQ(record.request.text, "既にファイルが存在します。\n上書きしますか？");
        EXPECT_EQ(record.request.caption, "PIXADOR");
        EXPECT_EQ(record.request.style, cases[i].style);
        EXPECT_EQ(record.request.owner, main);
        EXPECT_EQ(record.answer, cases[i].answer);
    }
}

TEST_F(MessageBoxes, OwnerDisabledDuringTheBoxAndFocusComesBack) {
    HWND main = MakeMainWindow();
    struct Probe final : win16::Presentation {
        HWND main = 0;
        bool ownerEnabled = true;
        void WindowCreated(HWND) override {}
        void WindowChanged(HWND, unsigned) override {}
        void WindowDestroyed(HWND) override {}
        void SurfaceChanged(HWND, const RECT&) override {}
        int ShowMessageBox(const win16::MessageBoxRequest&) override {
            ownerEnabled = IsWindowEnabled(main);
            return IDOK;
        }
        win16::OpenDialogAnswer RunOpenDialog(const win16::OpenDialogRequest&) override { return {}; }
        void Beep(UINT) override {}
        bool ShowHelp(const win16::HelpRequest&) override { return false; }
        void WaitForInput() override {}
        void PollInput() override {}
    } probe;
    probe.main = main;
    win16::SetPresentation(&probe);
    EXPECT_EQ(MessageBox(main, "x", "PIXADOR", MB_OK), IDOK);
    win16::SetPresentation(&desktop);
    EXPECT_FALSE(probe.ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(GetFocus(), main);
}

TEST_F(MessageBoxes, ScriptMismatchesFail) {
    std::vector<std::string> failures;
    desktop.OnFailure([&failures](const std::string& why) { failures.push_back(why); });
    HWND main = MakeMainWindow();
    EXPECT_EQ(MessageBox(main, "unexpected", "PIXADOR", MB_YESNO), IDNO) << "no answer scripted: No";
    desktop.AnswerMessageBox(IDOK);
    EXPECT_EQ(MessageBox(main, "yes or no", "PIXADOR", MB_YESNO), IDNO) << "OK is not a button of a Yes/No box";
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("unexpected"), std::string::npos);
    EXPECT_NE(failures[1].find("does not have"), std::string::npos);
    EXPECT_EQ(MessageBox(0x7777, "bad owner", "PIXADOR", MB_OK), 0);
}

// A window whose procedure paints black while `picture` is set, and leaves the
// rest to DefWindowProc (white, the class background) after: a picture that is
// gone, as after a failed View.
struct PictureWindow {
    bool picture = true;
    void Install() {
        CurrentHandler() = [this](HWND window, UINT message, WPARAM, LPARAM, LRESULT* result) {
            if (message != WM_PAINT || !picture) return false;
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            FillRect(dc, &paint.rcPaint, GetStockObject(BLACK_BRUSH));
            EndPaint(window, &paint);
            *result = 0;
            return true;
        };
    }
};

constexpr DWORD kWhite = 0xFFFFFF, kBlack = 0x000000;

// While a box is up, what the screen shows again (a window over the client area
// went away) and what a window grew by before the box are painted: white where
// the program has nothing, not black; the rest keeps the old picture. Nothing
// else of the queue is taken meanwhile.
TEST_F(MessageBoxes, TheProgramPaintsWhileABoxWaits) {
    HWND main = MakeMainWindow(200, 100);
    PictureWindow window;
    window.Install();
    UpdateWindow(main);
    ASSERT_EQ(ScriptedDesktop::Pixel(main, 50, 50), kBlack);
    window.picture = false;
    PostMessage(main, WM_USER + 3, 0, 0);
    MessageRecorder recorder;
    recorder.Watch(main);
    DWORD uncovered = 0, covered = 0, grown = 0;
    bool userMessageMeanwhile = true;
    desktop.Uncover(RECT{40, 40, 60, 60})
        .WhileMessageBoxUp()
        .Do("look while the box is up",
            [&] {
                uncovered = ScriptedDesktop::Pixel(main, 50, 50);
                covered = ScriptedDesktop::Pixel(main, 150, 80);
                grown = ScriptedDesktop::Pixel(main, 250, 120);
                userMessageMeanwhile = false;
                for (const auto& m : recorder.Messages()) userMessageMeanwhile |= m.message == WM_USER + 3;
            })
        .WhileMessageBoxUp()
        .AnswerMessageBox(IDOK);
    // The window grows before the box comes up (as View sizes the main window).
    SetWindowPos(main, 0, 0, 0, OuterWidth(300), OuterHeight(150), SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(MessageBox(main, "ファイルが存在しません。", "PIXADOR", MB_OK), IDOK);
    EXPECT_EQ(uncovered, kWhite) << "uncovered while the box is up";
    EXPECT_EQ(grown, kWhite) << "added by the resize, painted while the box is up";
    EXPECT_FALSE(userMessageMeanwhile) << "a posted message waits for the program's own loop";
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, main, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    // The class has CS_HREDRAW | CS_VREDRAW: the resize repainted all of it.
    EXPECT_EQ(covered, kWhite);
}

// Only what was uncovered is painted again while the box is up (and the class
// of this window does not redraw the whole client area on a resize).
TEST_F(MessageBoxes, OnlyTheUncoveredPartIsPaintedAgain) {
    UnregisterClass(kClassName, kInstance);
    RegisterTestClass(true, 0);
    HWND main = CreateWindow(kClassName, "TEST", kMainStyle, 0, 0, OuterWidth(200), OuterHeight(100), 0, 0, kInstance,
                             nullptr);
    ShowWindow(main, SW_SHOWNORMAL);
    SetScrollRange(main, SB_HORZ, 0, 0, FALSE);
    SetScrollRange(main, SB_VERT, 0, 0, FALSE);
    PictureWindow window;
    window.Install();
    UpdateWindow(main);
    window.picture = false;
    DWORD uncovered = 0, elsewhere = 0;
    desktop.Uncover(RECT{40, 40, 60, 60})
        .WhileMessageBoxUp()
        .Do("look", [&] {
            uncovered = ScriptedDesktop::Pixel(main, 45, 45);
            elsewhere = ScriptedDesktop::Pixel(main, 100, 80);
        })
        .WhileMessageBoxUp()
        .AnswerMessageBox(IDOK);
    MessageBox(main, "x", "PIXADOR", MB_OK);
    EXPECT_EQ(uncovered, kWhite);
    EXPECT_EQ(elsewhere, kBlack) << "still the old picture";
    EXPECT_FALSE(win16::ClientAreaExposed(0x7777, RECT{0, 0, 1, 1})) << "no such window";
}

// A box shown while a modeless dialog (a job's progress dialog) has the focus
// takes the keyboard from it: no key nor click reaches the program's windows
// while the box is up, and the focus comes back after.
TEST_F(MessageBoxes, ABoxHasTheKeyboardAlsoOverAModelessDialog) {
    HWND main = MakeMainWindow();
    win16::DialogTemplate progress;
    progress.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME;
    progress.cx = 142;
    progress.cy = 58;
    progress.items = {Item("BUTTON", IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 58, 37, 30, 14)};
    AddDialog("ProgressBox", progress);
    HWND dialog = CreateDialog(kInstance, "ProgressBox", main, TestDialogProcedure);
    ASSERT_NE(dialog, 0);
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    EnableWindow(main, FALSE);  // as a job does
    ASSERT_EQ(GetFocus(), cancel);
    HWND focusMeanwhile = cancel;
    bool keyTaken = true, clickTaken = true, textTaken = true;
    desktop.Do("press Escape and click Cancel while the box is up",
               [&] {
                   focusMeanwhile = GetFocus();
                   keyTaken = win16::UserKey(0, VK_ESCAPE, true, 0x1B, false);
                   clickTaken = win16::UserClickedControl(cancel);
                   textTaken = win16::UserTypedText(cancel, "n");
               })
        .WhileMessageBoxUp()
        .AnswerMessageBoxByKey(VK_ESCAPE)  // no answer in a Yes/No box
        .AnswerMessageBoxByKey('N');
    EXPECT_EQ(MessageBox(main, "convert anyway?", "PIXADOR", MB_YESNO), IDNO);
    EXPECT_EQ(focusMeanwhile, HWND{0}) << "the program's windows gave up the keyboard";
    EXPECT_FALSE(keyTaken);
    EXPECT_FALSE(clickTaken);
    EXPECT_FALSE(textTaken);
    MSG message;
    EXPECT_FALSE(PeekMessage(&message, 0, 0, 0, PM_NOREMOVE)) << "nothing reached the queue";
    EXPECT_EQ(GetFocus(), cancel) << "the focus is back on Cancel";
    EXPECT_TRUE(win16::UserKey(0, VK_ESCAPE, true, 0x1B, false)) << "and the keyboard with it";
    EnableWindow(main, TRUE);
    DestroyWindow(dialog);
}

// The keys of a box as the headless desktop answers them, from the Windows
// box's keyboard: Enter and Space the default button, Escape Cancel (or OK
// alone), the marked letters their buttons; anything else waits.
TEST_F(MessageBoxes, KeysAnswerABoxAsItsButtonsSay) {
    HWND main = MakeMainWindow();
    struct Case {
        UINT style;
        std::vector<WORD> keys;
        int answer;
    };
    const Case cases[] = {
        {MB_YESNO, {VK_RETURN}, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, {VK_SPACE}, IDNO},
        {MB_YESNO, {VK_ESCAPE, 'X', 'N'}, IDNO},
        {MB_YESNO, {'Y'}, IDYES},
        {MB_OK, {VK_ESCAPE}, IDOK},
        {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
        {MB_YESNOCANCEL, {VK_ESCAPE}, IDCANCEL},
        {MB_ABORTRETRYIGNORE, {VK_ESCAPE, 'R'}, IDRETRY},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, {VK_RETURN}, IDCANCEL},
    };
    for (const Case& c : cases) {
        for (WORD key : c.keys) desktop.AnswerMessageBoxByKey(key);
        EXPECT_EQ(MessageBox(main, "?", "PIXADOR", c.style), c.answer) << "style " << c.style;
        EXPECT_TRUE(desktop.ScriptFinished());
    }
}

TEST_F(MessageBoxes, BeepAndHelpAreRecorded) {
    HWND main = MakeMainWindow();
    MessageBeep(0);
    MessageBeep(MB_ICONQUESTION);
    EXPECT_EQ(desktop.Beeps(), (std::vector<UINT>{0, MB_ICONQUESTION}));
    EXPECT_TRUE(WinHelp(main, "PIXADOR.HLP", HELP_INDEX, 0));
    desktop.SetHelpAvailable(false);
    EXPECT_FALSE(WinHelp(main, "PIXADOR.HLP", HELP_QUIT, 0));
    EXPECT_FALSE(WinHelp(0x7777, "PIXADOR.HLP", HELP_INDEX, 0)) << "a stale window";
    ASSERT_EQ(desktop.HelpRequests().size(), 2u);
    EXPECT_EQ(desktop.HelpRequests()[0].file, "PIXADOR.HLP");
    EXPECT_EQ(desktop.HelpRequests()[0].command, UINT{HELP_INDEX});
    EXPECT_EQ(desktop.HelpRequests()[0].window, main);
    EXPECT_EQ(desktop.HelpRequests()[1].command, UINT{HELP_QUIT});
}

}  // namespace
}  // namespace layer_test
