// The program's start, main window, menu, About box, help and exit.
#include <string>

#include "tests/ui/program_fixture.h"

namespace {

using win16::WindowView;

// Each test first queues steps on a scripted desktop, then runs the program, which meets those
// steps as user input or as checks made while its windows exist. Results that outlast the run,
// such as the exit code, message boxes and help requests, are checked afterwards. A script has to
// end the program itself, by Exit or by closing the window, since the run returns only then. Tests
// that run the program several times use a new desktop and a reset appState for each round.
class Shell : public ProgramTest {};

TEST_F(Shell, StartsWithAnImageSizedWindowAndItsMenu) {
    desktop.Do("look at the window", [] {
        HWND main = ScriptedDesktop::MainWindow();
        WindowView view = ScriptedDesktop::View(main);
        EXPECT_EQ(view.className, MAIN_CLASS_NAME);
        EXPECT_EQ(view.text, "PIXADOR");
        EXPECT_TRUE(view.visible);
        // The start mode is SC7, whose picture has 2 pixels to a byte and shows every line twice:
        // 256 * 2 = 512 wide, 212 * 2 = 424 high.
        EXPECT_EQ(view.clientRect.right - view.clientRect.left, 512);
        EXPECT_EQ(view.clientRect.bottom - view.clientRect.top, 424);
        EXPECT_FALSE(view.bars[SB_HORZ].shown);
        EXPECT_FALSE(view.bars[SB_VERT].shown);
        EXPECT_TRUE(view.acceptsFiles);
        EXPECT_EQ(appState.mainWindow, main);
        EXPECT_EQ(appState.screenMode, SC7);

        const win16::MenuTemplate* menu = win16::GetMenuView(view.menu);
        // A failed ASSERT here leaves only this lambda, before the indexing below; the queued Exit
        // still ends the program.
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->items.size(), 3u);
        EXPECT_EQ(menu->items[0].text, "&File");
        EXPECT_EQ(menu->items[1].text, "&Size");
        EXPECT_EQ(menu->items[2].text, "&Help");
        ASSERT_EQ(menu->items[0].children.size(), 5u);
        EXPECT_EQ(menu->items[0].children[0].id, IDM_CONVERT);
        EXPECT_EQ(menu->items[0].children[2].id, IDM_MAKESCREEN);
        EXPECT_EQ(menu->items[0].children[4].id, IDM_EXIT);
        EXPECT_EQ(menu->items[2].children[1].id, IDM_ABOUT);
        // Nothing viewed yet: the client area is the class's white.
        EXPECT_EQ(ScriptedDesktop::Pixel(main, 0, 0), 0xFFFFFFu);
        EXPECT_EQ(ScriptedDesktop::Pixel(main, 511, 423), 0xFFFFFFu);
    });
    desktop.ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
}

// One way to close the box: byKey decides whether key or button is used, and the other stays 0.
struct AboutCase {
    const char* how;
    bool byKey;
    WORD key;
    int button;
};

TEST_F(Shell, AboutBoxOpensAndCloses) {
    const AboutCase cases[] = {
        {"OK", false, 0, IDOK},
        {"Escape", true, VK_ESCAPE, 0},
        {"Enter", true, VK_RETURN, 0},
    };
    for (const AboutCase& c : cases) {
        SCOPED_TRACE(c.how);
        ScriptedDesktop local;  // a fresh desktop for each way of closing
        local.OnFailure([](const std::string& why) { ADD_FAILURE() << "desktop: " << why; });
        // appState is global and outlives a WinMain call, so without this a round would start with
        // the last one's handles and mode.
        ResetAppState();
        local.ChooseMenu(IDM_ABOUT).Do("the About box is up", [] {
            HWND about = ScriptedDesktop::ActiveWindow();
            EXPECT_EQ(ScriptedDesktop::Text(about), "PIXADOR");
            EXPECT_EQ(ScriptedDesktop::View(about).kind, win16::WindowKind::kDialog);
            EXPECT_FALSE(ScriptedDesktop::View(ScriptedDesktop::MainWindow()).enabled) << "modal";
            std::string texts;
            // Each control's text is followed by a bar, so the search below for "|The PIXADOR
            // developers|MIT License|" matches two whole, neighbouring texts in that order.
            for (HWND control : win16::ChildWindows(about)) texts += ScriptedDesktop::Text(control) + "|";
            EXPECT_NE(texts.find("Version 1.30"), std::string::npos) << texts;
            // The licence, and whose copyright it is.
            EXPECT_NE(texts.find("|The PIXADOR developers|MIT License|"), std::string::npos) << texts;
        });
        if (c.byKey) {
            local.PressKey(c.key);
        } else {
            local.Click(c.button);
        }
        local.Do("the About box is gone", [this] {
            EXPECT_FALSE(DialogOpen("PIXADOR"));
            EXPECT_TRUE(ScriptedDesktop::View(ScriptedDesktop::MainWindow()).enabled);
        });
        local.ChooseMenu(IDM_EXIT);
        EXPECT_EQ(WinMain(kInstance, 0, const_cast<LPSTR>(""), SW_SHOWNORMAL), 0);
        // Exit code 0 alone would not show that the queued checks ran; a program that ended early
        // would leave steps over.
        EXPECT_TRUE(local.ScriptFinished());
    }
}

TEST_F(Shell, HelpIndexAsksForTheHelpDocumentAndGoesOn) {
    for (bool available : {true, false}) {
        ScriptedDesktop local;
        local.OnFailure([](const std::string& why) { ADD_FAILURE() << "desktop: " << why; });
        local.SetHelpAvailable(available);
        ResetAppState();
        // Exit comes after the help request, so the run ends properly only if the program carries
        // on, with help available or not.
        local.ChooseMenu(IDM_HELPINDEX).ChooseMenu(IDM_EXIT);
        EXPECT_EQ(WinMain(kInstance, 0, const_cast<LPSTR>(""), SW_SHOWNORMAL), 0) << available;
        ASSERT_EQ(local.HelpRequests().size(), 1u);
        EXPECT_EQ(local.HelpRequests()[0].file, "PIXADOR.HLP");
        EXPECT_EQ(local.HelpRequests()[0].command, HELP_INDEX);
        EXPECT_EQ(local.HelpRequests()[0].window, appState.mainWindow);
        EXPECT_TRUE(local.ScriptFinished());
    }
}

TEST_F(Shell, ClosingTheWindowEndsTheProgram) {
    desktop.Close();
    EXPECT_EQ(Run(), 0);
    // appState keeps the handle after the run, so it can still be asked whether that window
    // exists.
    EXPECT_FALSE(IsWindow(appState.mainWindow));
}

TEST_F(Shell, TheHelpDocumentIsFound) {
    std::string document = win16::FindHelpDocument("PIXADOR.HLP");
    ASSERT_FALSE(document.empty());
    EXPECT_NE(ReadWholeFile(document).size(), 0u);
}

TEST_F(Shell, CancelledConvertDialogStartsNoJob) {
    int dialogsSeen = 0;
    desktop.ChooseMenu(IDM_CONVERT)
        .Do("the Convert dialog is up", [&] { dialogsSeen += DialogOpen("Pixador") ? 1 : 0; })
        .Click(IDCANCEL)
        .Do("no progress dialog", [] {
            EXPECT_EQ(appState.progressDialog, 0);
            EXPECT_FALSE(DialogOpen("Pixador"));
        })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    // Counted inside the script and checked after it: 1 proves that the step ran and found the
    // dialog open.
    EXPECT_EQ(dialogsSeen, 1);
    EXPECT_TRUE(desktop.MessageBoxes().empty());
    EXPECT_TRUE(desktop.Beeps().empty());
}

TEST_F(Shell, UnknownCommandsAreIgnored) {
    // SendMessage returns only once the window has handled the command, so Exit is chosen after
    // 999 has been dealt with.
    desktop.Do("an unknown command", [] { SendMessage(appState.mainWindow, WM_COMMAND, 999, 0); })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(desktop.MessageBoxes().empty());
}

}  // namespace
