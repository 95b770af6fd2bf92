// Message-sequence tables: what a window procedure receives when a window is
// made, shown, resized, closed and destroyed.
#include "layer_fixture.h"

namespace layer_test {
namespace {

// Records the messages a window procedure receives and compares them, in order, with a table.
// Three tests make the window first and watch it afterwards, so creation messages stay out; the
// two creation tests start recording before the window is made. A handler put in CurrentHandler
// answers a message by setting the result and returning true, and returns false for those it
// leaves alone. The last test uses a message observer to note the order in which WM_DESTROY
// arrives.
class WindowMessages : public LayerTest {};

TEST_F(WindowMessages, CreateShowUpdate) {
    // No window exists yet to watch, so the recorder picks messages by class name; that way
    // WM_CREATE is caught too, and windows of other classes are left out.
    MessageRecorder recorder([](HWND window) {
        WindowView view;
        return win16::GetWindowView(window, &view) && view.className == kClassName;
    });
    HWND window = MakeMainWindow(512, 424);
    ASSERT_NE(window, 0);
    UpdateWindow(window);

    RECT outer;
    GetWindowRect(window, &outer);
    int frame = GetSystemMetrics(SM_CXFRAME);
    // WM_MOVE carries the corner of the client area, not of the window, so the frame, caption and
    // menu sizes are added to the outer corner.
    LPARAM origin = MAKELONG(outer.left + frame,
                             outer.top + frame + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU));
    // WM_ERASEBKGND follows WM_PAINT because BeginPaint sends it; its wParam is a device context,
    // whose value can't be known ahead.
    EXPECT_MESSAGES(recorder.Messages(), {
                                             {WM_CREATE, 0, 0},
                                             {WM_SIZE, SIZE_RESTORED, MAKELONG(512, 424)},
                                             {WM_MOVE, 0, origin},
                                             {WM_SHOWWINDOW, TRUE, 0},
                                             {WM_SETFOCUS, 0, 0},
                                             {WM_PAINT, 0, 0},
                                             {WM_ERASEBKGND, kAny, 0},
                                         });
}

TEST_F(WindowMessages, CreateFailingInWmCreateGivesNoWindow) {
    RegisterTestClass();
    MessageRecorder recorder;
    CurrentHandler() = [](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (message != WM_CREATE) return false;
        *result = -1;
        return true;
    };
    HWND window = CreateWindow(kClassName, "x", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, kInstance, nullptr);
    EXPECT_EQ(window, 0);
    // After the -1 the window is taken down before any WM_SIZE or WM_SHOWWINDOW, so only these two
    // messages arrive.
    EXPECT_MESSAGES(recorder.Messages(), {{WM_CREATE, 0, 0}, {WM_DESTROY, 0, 0}});
    EXPECT_TRUE(win16::TopLevelWindows().empty());
}

// A resize the way the program fits its window to a picture: SetWindowPos with
// SWP_NOMOVE. Its WM_SIZE handler shows the vertical bar, which narrows the
// client area and sends a second WM_SIZE from inside the first.
TEST_F(WindowMessages, ResizeBySetWindowPosShowingABar) {
    HWND window = MakeMainWindow(512, 424);
    RECT before;
    GetWindowRect(window, &before);
    CurrentHandler() = [](HWND w, UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
        if (message != WM_SIZE) return false;
        // At a height of 212 the range becomes 0 to 212 and the bar appears. The nested WM_SIZE
        // has the same height and sets the same range, so no third one follows. At 424 the range
        // is 0 to 0, which hides the bar.
        SetScrollRange(w, SB_VERT, 0, HIWORD(lParam) < 424 ? 424 - HIWORD(lParam) : 0, TRUE);
        *result = 0;
        return true;
    };
    MessageRecorder recorder;
    recorder.Watch(window);
    ASSERT_TRUE(SetWindowPos(window, 0, 0, 0, OuterWidth(256), OuterHeight(212), SWP_NOMOVE));
    int bar = GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_MESSAGES(recorder.Messages(), {
                                             {WM_SIZE, SIZE_RESTORED, MAKELONG(256, 212)},
                                             {WM_SIZE, SIZE_RESTORED, MAKELONG(256 - bar, 212)},
                                         });
    RECT after;
    GetWindowRect(window, &after);
    EXPECT_EQ(after.left, before.left) << "SWP_NOMOVE keeps the position";
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right - after.left, OuterWidth(256));
    EXPECT_EQ(Client(window).right, 256 - bar);
    EXPECT_EQ(Client(window).bottom, 212);
}

TEST_F(WindowMessages, MovingSendsMoveOnly) {
    HWND window = MakeMainWindow(200, 100);
    MessageRecorder recorder;
    recorder.Watch(window);
    // SWP_NOSIZE makes the call ignore the two zeros given as the size.
    ASSERT_TRUE(SetWindowPos(window, 0, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    int frame = GetSystemMetrics(SM_CXFRAME);
    EXPECT_MESSAGES(recorder.Messages(),
                    {{WM_MOVE, 0, MAKELONG(300 + frame, 200 + frame + GetSystemMetrics(SM_CYCAPTION) +
                                                             GetSystemMetrics(SM_CYMENU))}});
}

TEST_F(WindowMessages, CloseBoxClosesThroughDefWindowProc) {
    HWND window = MakeMainWindow();
    desktop.Close();
    MessageRecorder recorder;
    recorder.Watch(window);
    // Only WM_DESTROY is answered here, so SC_CLOSE and WM_CLOSE go on to DefWindowProc, which
    // destroys the window.
    CurrentHandler() = [](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (message != WM_DESTROY) return false;
        PostQuitMessage(3);
        *result = 0;
        return true;
    };
    MSG message;
    int loops = 0;
    while (GetMessage(&message, 0, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
        ASSERT_LT(++loops, 50);
    }
    EXPECT_EQ(message.wParam, 3);
    EXPECT_FALSE(IsWindow(window));
    // The first WM_PAINT comes before the user acts: GetMessage paints an
    // invalid window before it waits.
    EXPECT_MESSAGES(recorder.Messages(), {
                                             {WM_PAINT, 0, 0},
                                             {WM_ERASEBKGND, kAny, 0},
                                             {WM_SYSCOMMAND, SC_CLOSE, 0},
                                             {WM_CLOSE, 0, 0},
                                             {WM_DESTROY, 0, 0},
                                         });
}

TEST_F(WindowMessages, DestroyReachesParentThenChildrenAndOwnedWindows) {
    HWND window = MakeMainWindow();
    HWND child = CreateWindow("BUTTON", "OK", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, window, 7, kInstance, nullptr);
    // WS_POPUP without WS_CHILD makes window the owner, not the parent.
    HWND owned = CreateWindow(kClassName, "owned", WS_POPUP, 0, 0, 40, 20, window, 0, kInstance, nullptr);
    ASSERT_NE(child, 0);
    ASSERT_NE(owned, 0);
    std::vector<HWND> order;
    int observer = win16::AddMessageObserver([&](HWND w, UINT message, WPARAM, LPARAM) {
        if (message == WM_DESTROY) order.push_back(w);
    });
    EXPECT_TRUE(DestroyWindow(window));
    // The observer writes to order, a local, so it must be gone before the test returns.
    win16::RemoveMessageObserver(observer);
    // Owned windows are destroyed before their owner gets WM_DESTROY, and children get theirs
    // after the parent.
    EXPECT_EQ(order, (std::vector<HWND>{owned, window, child}));
    for (HWND gone : {window, child, owned}) EXPECT_FALSE(IsWindow(gone));
}

}  // namespace
}  // namespace layer_test
