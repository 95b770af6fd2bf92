// Many calls in a fixed pseudo-random order on live, destroyed and made-up
// handles: the layer must keep its tables consistent and never touch freed
// state (the sanitizer build of CI watches the memory).
#include <random>

#include "layer_fixture.h"

namespace layer_test {
namespace {

// Drives the window layer through 3000 steps, each one kind of call chosen by a seeded generator
// on a handle from pick. A window handler draws from the same generator and destroys or
// invalidates windows in the middle of those calls. After each step the handles that died move
// from live to dead, and what IsWindow, ChildWindows, GetFocus and GetActiveWindow report must
// agree with that.
class RandomCalls : public LayerTest {};

TEST_F(RandomCalls, TablesStayConsistent) {
    std::vector<std::string> failures;
    desktop.OnFailure([&failures](const std::string& why) { failures.push_back(why); });
    HWND main = MakeMainWindow(120, 80);
    std::mt19937 random(20261220);
    std::vector<HWND> live{main}, dead;
    // Two draws in four give a live window, one a made-up number, and one a destroyed handle or,
    // while there is none yet, another made-up number. A made-up number may be 0 or happen to
    // match a window, main included.
    auto pick = [&]() -> HWND {
        switch (random() % 4) {
            case 0: return dead.empty() ? HWND(random() & 0xFFFF) : dead[random() % dead.size()];
            case 1: return HWND(random() & 0xFFFF);
            default: return live[random() % live.size()];
        }
    };
    // A procedure that destroys, shows and invalidates while being called.
    CurrentHandler() = [&](HWND w, UINT message, WPARAM, LPARAM, LRESULT*) {
        // Each draw here advances the generator shared with the loop, so a change in which
        // messages are sent alters the steps after it.
        if (message == WM_SIZE && random() % 7 == 0) InvalidateRect(w, nullptr, TRUE);
        if (message == WM_USER && random() % 3 == 0 && w != main) DestroyWindow(w);
        return false;
    };
    for (int step = 0; step < 3000; ++step) {
        HWND w = pick();
        switch (random() % 16) {
            case 0: {
                HWND parent = live[random() % live.size()];
                DWORD style = random() % 2 ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_CAPTION;
                const char* cls = random() % 2 ? "BUTTON" : kClassName;
                HWND made = CreateWindow(cls, "r", style, 1, 1, 30, 20, parent, 5, kInstance, nullptr);
                if (made != 0) live.push_back(made);
                break;
            }
            case 1:
                // main has to survive: it keeps live from becoming empty, when random() %
                // live.size() would divide by zero.
                if (w != main) DestroyWindow(w);
                break;
            case 2: SetWindowPos(w, 0, 0, 0, static_cast<int>(random() % 200), static_cast<int>(random() % 200), SWP_NOMOVE); break;
            case 3: SetScrollRange(w, random() % 2, 0, static_cast<int>(random() % 3), TRUE); break;
            case 4: SetFocus(w); break;
            case 5: EnableWindow(w, random() % 2); break;
            case 6: ShowWindow(w, random() % 2 ? SW_SHOW : SW_HIDE); break;
            case 7: SendMessage(w, WM_USER, 0, 0); break;
            case 8: PostMessage(w, WM_USER, 0, 0); break;
            case 9: {
                MSG message;
                if (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) DispatchMessage(&message);
                break;
            }
            // The cast comes before the subtraction: 0 to 8 turns into -4 to 4, where an unsigned
            // 0 - 4 would wrap.
            case 10: ScrollWindow(w, static_cast<int>(random() % 9) - 4, static_cast<int>(random() % 9) - 4, nullptr, nullptr); break;
            case 11: {
                PAINTSTRUCT ps;
                if (BeginPaint(w, &ps)) EndPaint(w, &ps);
                break;
            }
            case 12: SetWindowText(w, "text"); break;
            case 13: win16::UserClickedControl(w); break;
            case 14: SendMessage(w, BM_SETCHECK, BST_CHECKED, 0); break;
            case 15: {
                WindowView view;
                win16::GetWindowView(w, &view);
                break;
            }
        }
        // What the test believes is alive is what the layer says.
        std::vector<HWND> stillLive;
        // One step can end several windows, since children go with their parent, so the whole list
        // is asked again.
        for (HWND each : live) {
            if (IsWindow(each)) {
                stillLive.push_back(each);
            } else {
                dead.push_back(each);
            }
        }
        live = stillLive;
        ASSERT_TRUE(IsWindow(main));
        for (HWND each : live) {
            for (HWND child : win16::ChildWindows(each)) ASSERT_TRUE(IsWindow(child));
        }
        // dead is never pruned, so a handle given out a second time would fail here.
        for (HWND each : dead) ASSERT_FALSE(IsWindow(each));
        HWND focus = GetFocus();
        ASSERT_TRUE(focus == 0 || IsWindow(focus));
        HWND active = GetActiveWindow();
        ASSERT_TRUE(active == 0 || IsWindow(active));
    }
    EXPECT_TRUE(failures.empty());
}

}  // namespace
}  // namespace layer_test
