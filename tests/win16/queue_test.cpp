// The message queue: posted messages in order, WM_PAINT when nothing is posted,
// WM_QUIT, PeekMessage taking one message, key translation and key state, and
// the scripted user acting at waits and polls.
#include "layer_fixture.h"

namespace layer_test {
namespace {

class Queue : public LayerTest {};

TEST_F(Queue, PostedFirstThenPaintThenWait) {
    HWND window = MakeMainWindow(64, 32);
    PostMessage(window, WM_USER + 5, 1, 2);
    PostMessage(window, WM_USER + 6, 3, 4);
    bool waited = false;
    // The two steps take one wait each. Do hands in no message, so the GetMessage that ran it has
    // to wait again, and Close then supplies the WM_SYSCOMMAND; this is why Waits() is 2.
    desktop.Do("look", [&] { waited = true; }).Close();
    MSG message;
    ASSERT_TRUE(GetMessage(&message, 0, 0, 0));
    EXPECT_EQ(message.message, WM_USER + 5);
    EXPECT_EQ(message.wParam, 1);
    EXPECT_EQ(message.lParam, 2);
    ASSERT_TRUE(GetMessage(&message, 0, 0, 0));
    EXPECT_EQ(message.message, WM_USER + 6);
    // Nothing posted: the invalid window gets WM_PAINT before the user is asked.
    ASSERT_TRUE(GetMessage(&message, 0, 0, 0));
    EXPECT_EQ(message.message, WM_PAINT);
    EXPECT_EQ(message.hwnd, window);
    EXPECT_FALSE(waited);
    DispatchMessage(&message);  // DefWindowProc validates
    ASSERT_TRUE(GetMessage(&message, 0, 0, 0));
    EXPECT_TRUE(waited) << "with nothing to paint GetMessage waited for the user";
    EXPECT_EQ(desktop.Waits(), 2);
    EXPECT_EQ(message.message, WM_SYSCOMMAND);
}

// What a presentation asks before it hands in a key that belongs after the
// input it handed in earlier: taking the last message empties the queue, and a
// WM_PAINT due or a posted quit are no messages waiting.
TEST_F(Queue, MessagesWaitingUntilTheLastIsTaken) {
    HWND window = MakeMainWindow(64, 32);
    EXPECT_FALSE(win16::MessagesWaiting());
    // The key goes into the queue ahead of the WM_USER posted next, which fixes the order checked
    // below.
    ASSERT_TRUE(win16::UserKey(window, 'A', true, U'a', false));
    PostMessage(window, WM_USER, 0, 0);
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_KEYDOWN);
    EXPECT_TRUE(win16::MessagesWaiting());
    TranslateMessage(&message);  // the WM_CHAR is a message waiting too
    // WM_CHAR comes out before WM_USER although it was made later: a translated character goes
    // ahead of messages already posted, so it stays next to its key.
    ASSERT_TRUE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_CHAR);
    ASSERT_TRUE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER);
    PostQuitMessage(0);
    EXPECT_FALSE(win16::MessagesWaiting()) << "the window still needs painting, and the quit is no message of the queue";
}

TEST_F(Queue, QuitAfterPostedBeforePaint) {
    HWND window = MakeMainWindow(64, 32);
    PostMessage(window, WM_USER, 0, 0);
    // The quit is kept apart from the posted messages: it is handed out after WM_USER, but before
    // the WM_PAINT the new window is due.
    PostQuitMessage(9);
    MSG message;
    ASSERT_TRUE(GetMessage(&message, 0, 0, 0));
    EXPECT_EQ(message.message, WM_USER);
    EXPECT_FALSE(GetMessage(&message, 0, 0, 0));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 9);
    ASSERT_TRUE(GetMessage(&message, 0, 0, 0));
    EXPECT_EQ(message.message, WM_PAINT) << "the quit is taken once";
}

TEST_F(Queue, PeekMessageTakesAtMostOne) {
    HWND window = MakeMainWindow(64, 32);
    // Without this the last PeekMessage would find a WM_PAINT instead of nothing.
    ValidateRect(window, nullptr);
    MessageRecorder recorder;
    recorder.Watch(window);
    for (int i = 0; i < 3; ++i) PostMessage(window, WM_USER + i, i, 0);
    MSG message;
    // One pump of the kind a long job runs between its steps.
    ASSERT_TRUE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
    TranslateMessage(&message);
    DispatchMessage(&message);
    // Three messages were posted, but one pump delivers just the first; the others stay for the
    // calls below.
    EXPECT_MESSAGES(recorder.Messages(), {{WM_USER + 0, 0, 0}});
    EXPECT_EQ(desktop.Polls(), 1);
    ASSERT_TRUE(PeekMessage(&message, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_USER + 1);
    ASSERT_TRUE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER + 1) << "PM_NOREMOVE left it in the queue";
    ASSERT_TRUE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER + 2);
    EXPECT_FALSE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
    // One poll for each of the five PeekMessage calls, counting the one that leaves the message in
    // place and the one that finds nothing.
    EXPECT_EQ(desktop.Polls(), 5);
}

TEST_F(Queue, PeekedPaintStaysUntilValidated) {
    HWND window = MakeMainWindow(64, 32);
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_PAINT);
    ASSERT_TRUE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_PAINT) << "PM_REMOVE does not remove WM_PAINT";
    // Dispatching is what ends the repetition: the default handling validates the window, so the
    // next call finds nothing to paint.
    DispatchMessage(&message);
    EXPECT_FALSE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
    (void)window;
}

TEST_F(Queue, ScriptStepDuringPoll) {
    HWND window = MakeMainWindow(64, 32);
    ValidateRect(window, nullptr);
    // The argument is the number of polls to let pass, so 1 makes the step act at the second poll.
    desktop.ChooseMenu(101).DuringPoll(1);
    MSG message;
    EXPECT_FALSE(PeekMessage(&message, 0, 0, 0, PM_REMOVE)) << "the first poll is skipped";
    ASSERT_TRUE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_COMMAND);
    EXPECT_EQ(message.wParam, 101);
    // A zero lParam marks a menu command; a control would send its window handle there.
    EXPECT_EQ(message.lParam, 0);
    EXPECT_TRUE(desktop.ScriptFinished());
}

TEST_F(Queue, KeyTranslationAndShiftState) {
    HWND window = MakeMainWindow(64, 32);
    ValidateRect(window, nullptr);
    struct Seen {
        UINT message;
        WPARAM wParam;
        bool shift;
    };
    std::vector<Seen> seen;
    CurrentHandler() = [&seen](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
        if (message == WM_KEYDOWN || message == WM_CHAR || message == WM_KEYUP) {
            // GetKeyState sets the high bit of a signed 16-bit value for a key held down, hence
            // the test for a negative number. It is read inside the handler because the state
            // belongs to the message being handled and will have changed by the end of the loop.
            seen.push_back({message, wParam, GetKeyState(VK_SHIFT) < 0});
        }
        return false;
    };
    desktop.PressKey('A', {.shift = true}).PressKey(VK_HOME).Close();
    MSG message;
    while (GetMessage(&message, 0, 0, 0)) {
        // The close step serves as the end mark of the script. Leaving before the dispatch keeps
        // the window from being closed.
        if (message.message == WM_SYSCOMMAND) break;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    // Seen has no comparison operator, so the records are copied into tuples, which compare member
    // by member.
    std::vector<std::tuple<UINT, WPARAM, bool>> got;
    for (const Seen& s : seen) got.emplace_back(s.message, s.wParam, s.shift);
    // Shift already reads as up in its own WM_KEYUP and as down in its own WM_KEYDOWN: the state
    // is brought up to date before the message is handled. Each TranslateMessage call puts its
    // WM_CHAR between the key going down and coming up.
    EXPECT_EQ(got, (std::vector<std::tuple<UINT, WPARAM, bool>>{
                       {WM_KEYDOWN, VK_SHIFT, true},
                       {WM_KEYDOWN, 'A', true},
                       {WM_CHAR, 'A', true},  // right after its key, before the key comes up
                       {WM_KEYUP, 'A', true},
                       {WM_KEYUP, VK_SHIFT, false},
                       {WM_KEYDOWN, VK_HOME, false},  // Home makes no character
                       {WM_KEYUP, VK_HOME, false},
                   }));
}

TEST_F(Queue, WaitWithEmptyScriptFailsInsteadOfHanging) {
    std::vector<std::string> failures;
    // The handler collects the reason, so the failure this test provokes can be examined as text.
    desktop.OnFailure([&failures](const std::string& why) { failures.push_back(why); });
    HWND window = MakeMainWindow(64, 32);
    ValidateRect(window, nullptr);
    MSG message;
    // The failed wait ends the loop as a quit would, with an exit code of its own, so a program
    // under test returns from its message loop.
    EXPECT_FALSE(GetMessage(&message, 0, 0, 0));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, win16::headless::kScriptFailedExitCode);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("nothing left"), std::string::npos) << failures[0];
}

TEST_F(Queue, ScriptExpectingAMessageBoxFailsAWait) {
    std::vector<std::string> failures;
    desktop.OnFailure([&failures](const std::string& why) { failures.push_back(why); });
    HWND window = MakeMainWindow(64, 32);
    ValidateRect(window, nullptr);
    // This step can be used up by a message box alone. GetMessage waits for input instead, so the
    // script and the program disagree and the wait fails.
    desktop.AnswerMessageBox(IDYES);
    MSG message;
    EXPECT_FALSE(GetMessage(&message, 0, 0, 0));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("answer a message box"), std::string::npos) << failures[0];
}

TEST_F(Queue, RefusedStepFails) {
    std::vector<std::string> failures;
    desktop.OnFailure([&failures](const std::string& why) { failures.push_back(why); });
    HWND window = MakeMainWindow(64, 32);
    ValidateRect(window, nullptr);
    desktop.ChooseMenu(102);  // grayed in the test menu
    MSG message;
    // The refused command posts nothing, and the failure ends the wait with a quit just as an
    // empty script does.
    EXPECT_FALSE(GetMessage(&message, 0, 0, 0));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("refused"), std::string::npos) << failures[0];
}

TEST_F(Queue, MenuCommandOfTheClassMenu) {
    HWND window = MakeMainWindow(64, 32);
    ValidateRect(window, nullptr);
    HMENU menu = GetMenu(window);
    ASSERT_NE(menu, 0);
    const win16::MenuTemplate* view = win16::GetMenuView(menu);
    ASSERT_NE(view, nullptr);
    // Stops the test on a wrong count, since the next line reads the first item.
    ASSERT_EQ(view->items.size(), 2u);
    EXPECT_EQ(view->items[0].text, "&File");
    desktop.ChooseMenu(103);
    MSG message;
    ASSERT_TRUE(GetMessage(&message, 0, 0, 0));
    EXPECT_EQ(message.message, WM_COMMAND);
    EXPECT_EQ(message.wParam, 103);
    EXPECT_EQ(message.lParam, 0);
    EXPECT_FALSE(win16::UserChoseMenuCommand(window, 999)) << "no such item";
    EnableWindow(window, FALSE);
    // The same command was accepted above while the window was enabled, so the refusal comes from
    // the disabled state and not from the item.
    EXPECT_FALSE(win16::UserChoseMenuCommand(window, 103)) << "a disabled window takes no input";
}

TEST_F(Queue, SendMessageCallsAtOnceAndPostMessageRejectsBadWindows) {
    HWND window = MakeMainWindow(64, 32);
    // Returning true says the message is handled and *result is the answer; returning false leaves
    // it to the usual handling.
    CurrentHandler() = [](HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
        if (message != WM_USER) return false;
        *result = wParam + lParam;
        return true;
    };
    // No message loop runs here, so the sum 2 + 40 = 42 can come back only because SendMessage
    // calls the window procedure directly.
    EXPECT_EQ(SendMessage(window, WM_USER, 2, 40), 42);
    EXPECT_FALSE(PostMessage(0x7777, WM_USER, 0, 0));
    EXPECT_TRUE(PostMessage(0, WM_USER, 0, 0)) << "a message for no window is allowed";
}

}  // namespace
}  // namespace layer_test
