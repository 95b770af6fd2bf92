// The single-line edit: selection in UTF-8 bytes, typing replacing it, Tab
// selecting all, the caret keys, text handed in whole, and EN_CHANGE.
#include "layer_fixture.h"

namespace layer_test {
namespace {

class Edits : public LayerTest {
protected:
    Edits() {
        main = MakeMainWindow(300, 200);
        ValidateRect(main, nullptr);
        dialog = CreateWindow("#32770", "", WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 200, 100, main, 0, kInstance, nullptr);
        edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 100, 20, dialog, 101, kInstance, nullptr);
        button = CreateWindow("BUTTON", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 30, 40, 20, dialog, IDOK, kInstance, nullptr);
        ValidateRect(dialog, nullptr);
    }
    // Takes what is queued and hands it through the dialog manager.
    void Pump() {
        MSG message;
        while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) {
            if (message.message == WM_PAINT) {
                DispatchMessage(&message);
            } else if (!IsDialogMessage(dialog, &message)) {
                TranslateMessage(&message);
                DispatchMessage(&message);
            }
        }
    }
    std::string Text() { return ScriptedDesktop::Text(edit); }
    std::pair<int, int> Selection() {
        LRESULT s = SendMessage(edit, EM_GETSEL, 0, 0);
        return {LOWORD(s), HIWORD(s)};
    }
    HWND main = 0, dialog = 0, edit = 0, button = 0;
};

TEST_F(Edits, TypingReplacesTheSelection) {
    SetWindowText(edit, "A:\\絵.SC8");
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(3, 6));  // the 3 bytes of 絵
    EXPECT_EQ(Selection(), std::make_pair(3, 6));
    ASSERT_TRUE(win16::UserTypedText(0, "PIC"));
    Pump();
    EXPECT_EQ(Text(), "A:\\PIC.SC8");
    EXPECT_EQ(Selection(), std::make_pair(6, 6));
    // A selection end inside a character is pulled back to its start.
    SetWindowText(edit, "絵");
    SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 2));
    EXPECT_EQ(Selection(), std::make_pair(0, 0));
}

TEST_F(Edits, CaretKeysAndDeleteWorkOnWholeCharacters) {
    SetWindowText(edit, "aé絵b");  // 1 + 2 + 3 + 1 bytes
    SetFocus(edit);
    struct Step {
        WORD key;
        int caret;
        const char* text;
    };
    const Step steps[] = {
        {VK_END, 7, "aé絵b"}, {VK_LEFT, 6, "aé絵b"}, {VK_LEFT, 3, "aé絵b"},
        {VK_DELETE, 3, "aéb"}, {VK_BACK, 1, "ab"},   {VK_HOME, 0, "ab"}, {VK_RIGHT, 1, "ab"},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(win16::UserKey(0, s.key, true, 0, false));
        ASSERT_TRUE(win16::UserKey(0, s.key, false, 0, false));
        Pump();
        EXPECT_EQ(Selection(), std::make_pair(s.caret, s.caret)) << "key " << s.key;
        EXPECT_EQ(Text(), s.text) << "key " << s.key;
    }
}

TEST_F(Edits, TabIntoAnEditSelectsAllSoTypingReplacesIt) {
    SetWindowText(edit, "old name");
    SetFocus(button);
    ASSERT_TRUE(win16::UserKey(0, VK_TAB, true, 0, false));
    Pump();
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Selection(), std::make_pair(0, 8));
    ASSERT_TRUE(win16::UserTypedText(0, "new"));
    Pump();
    EXPECT_EQ(Text(), "new");
}

TEST_F(Edits, ChangesNotifyTheParent) {
    std::vector<std::pair<int, WORD>> notes;
    int observer = win16::AddMessageObserver([&](HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
        if (w == dialog && message == WM_COMMAND && LOWORD(lParam) == edit) notes.emplace_back(wParam, HIWORD(lParam));
    });
    SetFocus(edit);
    ASSERT_TRUE(win16::UserTypedText(edit, "x"));
    Pump();
    ASSERT_TRUE(win16::UserEditedText(edit, "日本語"));
    SetDlgItemText(dialog, 101, "set");
    win16::RemoveMessageObserver(observer);
    EXPECT_EQ(notes, (std::vector<std::pair<int, WORD>>{
                         {101, EN_SETFOCUS}, {101, EN_CHANGE}, {101, EN_CHANGE}, {101, EN_CHANGE}}));
    EXPECT_EQ(Text(), "set");
    EXPECT_TRUE(win16::UserEditedText(edit, "日本語"));
    EXPECT_EQ(Selection(), std::make_pair(9, 9)) << "the caret after what the user left";
    EnableWindow(edit, FALSE);
    EXPECT_FALSE(win16::UserEditedText(edit, "no")) << "a disabled edit takes nothing";
    EXPECT_FALSE(win16::UserEditedText(button, "no")) << "not an edit";
}

TEST_F(Edits, LimitAndReadOnly) {
    SetFocus(edit);
    SendMessage(edit, EM_LIMITTEXT, 4, 0);
    ASSERT_TRUE(win16::UserTypedText(0, "abcdef"));
    Pump();
    EXPECT_EQ(Text(), "abcd");
    EXPECT_EQ(desktop.Beeps().size(), 2u) << "one beep for each refused character";
    SetWindowLong(edit, GWL_STYLE, GetWindowLong(edit, GWL_STYLE) | ES_READONLY);
    ASSERT_TRUE(win16::UserTypedText(0, "z"));
    Pump();
    EXPECT_EQ(Text(), "abcd");
}

TEST_F(Edits, EnterOnADisabledOkBeepsAndSendsNothing) {
    EnableWindow(button, FALSE);
    SetFocus(edit);
    std::vector<WPARAM> commands;
    int observer = win16::AddMessageObserver([&](HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
        if (w == dialog && message == WM_COMMAND && HIWORD(lParam) == BN_CLICKED) commands.push_back(wParam);
    });
    ASSERT_TRUE(win16::UserKey(0, VK_RETURN, true, 0, false));
    Pump();
    win16::RemoveMessageObserver(observer);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(desktop.Beeps().size(), 1u);
}

}  // namespace
}  // namespace layer_test
