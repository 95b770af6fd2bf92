// MessageBox: the presentation shows it modally, the owner is disabled meanwhile,
// the answer is one of the box's buttons; MessageBeep and WinHelp reach the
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
