// What a presentation is told: windows created before their first message,
// changes named by kind, destroyed children before their parent, surface areas
// after painting -- enough for a presentation to follow the layer's state.
#include <algorithm>

#include "layer_fixture.h"

namespace layer_test {
namespace {

// One record serves all four kinds of news, so which fields count depends on kind: what carries
// bits for kChanged and is 0 otherwise, and area is filled for kSurface and left empty for the
// rest.
struct Event {
    enum Kind { kCreated, kChanged, kDestroyed, kSurface } kind;
    HWND window;
    unsigned what;
    RECT area;
};

// Keeps the calls in arrival order in a single list, so a test can compare the order of news
// across kinds and windows. The question-like overrides return fixed answers at once, so a test
// that reaches them does not block.
class Recording final : public win16::Presentation {
public:
    std::vector<Event> events;
    std::vector<std::string> createdClasses;  // read back from the view as each window is announced
    void WindowCreated(HWND window) override {
        events.push_back({Event::kCreated, window, 0, {}});
        // The view is read inside the callback and not after CreateWindow returns: that is what
        // proves the window is already readable when it is announced. A failed read leaves a
        // marker string, which fails the later comparison.
        WindowView view;
        createdClasses.push_back(win16::GetWindowView(window, &view) ? view.className : "(unreadable)");
    }
    void WindowChanged(HWND window, unsigned what) override { events.push_back({Event::kChanged, window, what, {}}); }
    void WindowDestroyed(HWND window) override { events.push_back({Event::kDestroyed, window, 0, {}}); }
    void SurfaceChanged(HWND window, const RECT& area) override {
        events.push_back({Event::kSurface, window, 0, area});
    }
    int ShowMessageBox(const win16::MessageBoxRequest&) override { return IDOK; }
    win16::OpenDialogAnswer RunOpenDialog(const win16::OpenDialogRequest&) override { return {}; }
    void Beep(UINT) override {}
    bool ShowHelp(const win16::HelpRequest&) override { return true; }
    // No user stands behind this presentation, so a wait is answered with a posted quit; a message
    // loop that runs dry then ends.
    void WaitForInput() override { PostQuitMessage(0); }
    void PollInput() override {}

    // The change bits told for `window` since `from`.
    unsigned ChangesOf(HWND window, size_t from = 0) const {
        // The bits are ORed together, so one call with two bits and two calls with one bit each
        // give the same result. Order and repeats are lost on purpose of the mask tests below.
        unsigned all = 0;
        for (size_t i = from; i < events.size(); ++i) {
            if (events[i].kind == Event::kChanged && events[i].window == window) all |= events[i].what;
        }
        return all;
    }
};

class PresentationSeam : public LayerTest {
protected:
    PresentationSeam() { win16::SetPresentation(&recording); }
    // The destructor body runs before the members are destroyed, so the layer is pointed back at
    // the desktop while recording still exists.
    ~PresentationSeam() override { win16::SetPresentation(&desktop); }
    Recording recording;
};

TEST_F(PresentationSeam, CreatedBeforeTheFirstMessageAndReadable) {
    RegisterTestClass();
    bool announcedFirst = false;
    CurrentHandler() = [&](HWND window, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_CREATE) {
            // WM_CREATE arrives while CreateWindow is still running, so the handle to compare with
            // is the handler's own argument. Checking back() asks that the announcement be the
            // latest event, not merely an earlier one.
            announcedFirst = !recording.events.empty() && recording.events.back().kind == Event::kCreated &&
                             recording.events.back().window == window;
        }
        return false;
    };
    HWND window = CreateWindow(kClassName, "T", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80, 0, 0, kInstance, nullptr);
    ASSERT_NE(window, 0);
    EXPECT_TRUE(announcedFirst);
    EXPECT_EQ(recording.createdClasses, std::vector<std::string>{kClassName});
}

TEST_F(PresentationSeam, ChangesAreNamed) {
    HWND main = MakeMainWindow(100, 50);
    HWND button = CreateWindow("BUTTON", "&Go", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 40, 20, main, 5,
                               kInstance, nullptr);
    // One step of the table: act is run, then the news told for window must contain the expected
    // bits. The window watched need not be the one acted on: "focus lost" gives the focus to main
    // but watches the button.
    struct Case {
        const char* what;
        std::function<void()> act;
        HWND window;
        unsigned expected;
    };
    // The rows run in order and build on each other: "enabled" needs the disabling before it,
    // "position" needs the range 0 to 30, and "focus lost" needs the focus gained. The range row
    // expects geometry as well, because a scroll bar that appears takes room from the client area.
    const Case cases[] = {
        {"title", [&] { SetWindowText(main, "PIXADOR - A:\\X.SC8"); }, main, win16::kChangedText},
        {"hidden", [&] { ShowWindow(button, SW_HIDE); }, button, win16::kChangedShown},
        {"disabled", [&] { EnableWindow(main, FALSE); }, main, win16::kChangedEnabled},
        {"enabled", [&] { EnableWindow(main, TRUE); }, main, win16::kChangedEnabled},
        {"range", [&] { SetScrollRange(main, SB_VERT, 0, 30, TRUE); }, main, win16::kChangedScrollBars | win16::kChangedGeometry},
        {"position", [&] { SetScrollPos(main, SB_VERT, 12, TRUE); }, main, win16::kChangedScrollBars},
        {"check", [&] { SendMessage(button, BM_SETCHECK, BST_CHECKED, 0); }, button, win16::kChangedCheck},
        {"focus gained", [&] { SetFocus(button); }, button, win16::kChangedFocus},
        {"focus lost", [&] { SetFocus(main); }, button, win16::kChangedFocus},
        {"moved", [&] { SetWindowPos(main, 0, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }, main, win16::kChangedGeometry},
        {"accepting files", [&] { DragAcceptFiles(main, TRUE); }, main, win16::kChangedStyle},
    };
    for (const Case& c : cases) {
        // Taken before the act, so news from creating the windows and from earlier rows does not
        // count.
        size_t from = recording.events.size();
        c.act();
        unsigned told = recording.ChangesOf(c.window, from);
        // Masking lets extra bits pass but demands each expected one; for the range row both bits
        // must have been told.
        EXPECT_EQ(told & c.expected, c.expected) << c.what;
    }
    // The views show what all the rows together have left behind, so a row added later must not
    // undo the title, the range, the position or the check mark.
    WindowView view = ScriptedDesktop::View(main);
    EXPECT_EQ(view.text, "PIXADOR - A:\\X.SC8");
    EXPECT_TRUE(view.bars[SB_VERT].shown);
    EXPECT_EQ(view.bars[SB_VERT].position, 12);
    EXPECT_EQ(view.bars[SB_VERT].maximum, 30);
    EXPECT_EQ(ScriptedDesktop::View(button).check, BST_CHECKED);
    EXPECT_EQ(ScriptedDesktop::View(button).text, "&Go");
    EXPECT_EQ(ScriptedDesktop::View(button).kind, WindowKind::kCheckBox);
}

TEST_F(PresentationSeam, DestroyedChildrenFirstAndNothingAfter) {
    HWND main = MakeMainWindow(100, 50);
    HWND a = CreateWindow("BUTTON", "a", WS_CHILD, 0, 0, 9, 9, main, 1, kInstance, nullptr);
    HWND b = CreateWindow("EDIT", "b", WS_CHILD, 0, 0, 9, 9, main, 2, kInstance, nullptr);
    size_t from = recording.events.size();
    DestroyWindow(main);
    std::vector<HWND> destroyed;
    bool toldAfter = false;
    for (size_t i = from; i < recording.events.size(); ++i) {
        const Event& e = recording.events[i];
        if (e.kind == Event::kDestroyed) destroyed.push_back(e.window);
        // This catches other news of a window already gone. A second kDestroyed for the same
        // window is caught by the exact comparison below, where it would add an entry.
        if (e.kind != Event::kDestroyed &&
            std::find(destroyed.begin(), destroyed.end(), e.window) != destroyed.end()) {
            toldAfter = true;
        }
    }
    // The order is exact: b, the child created last, goes first, then a, then the parent.
    EXPECT_EQ(destroyed, (std::vector<HWND>{b, a, main}));
    EXPECT_FALSE(toldAfter) << "no news of a window once it is gone";
}

TEST_F(PresentationSeam, SurfaceChangesAfterPaintAndScroll) {
    HWND main = MakeMainWindow(100, 50);
    size_t from = recording.events.size();
    UpdateWindow(main);
    RECT client{0, 0, 100, 50};
    // Moving up by 10 carries rows 10 to 49 to rows 0 to 39, hence the area from 0 to 40. The
    // uncovered bottom 10 rows are left for a later paint, and as no UpdateWindow follows, they
    // bring no third area.
    ScrollWindow(main, 0, -10, &client, nullptr);
    std::vector<RECT> areas;
    for (size_t i = from; i < recording.events.size(); ++i) {
        if (recording.events[i].kind == Event::kSurface && recording.events[i].window == main) {
            areas.push_back(recording.events[i].area);
        }
    }
    // An assertion that stops the test, because the lines below index both entries.
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].right, 100);  // the whole first paint
    EXPECT_EQ(areas[0].bottom, 50);
    EXPECT_EQ(areas[1].top, 0);  // the moved part of the scroll
    EXPECT_EQ(areas[1].bottom, 40);
}

TEST_F(PresentationSeam, OwnedWindowsListAboveTheirOwners) {
    HWND main = MakeMainWindow(100, 50);
    HWND other = CreateWindow(kClassName, "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 50, 50, 0, 0, kInstance, nullptr);
    HWND owned = CreateWindow(kClassName, "owned", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, main, 0, kInstance, nullptr);
    // The list runs from the top down. Raising main puts it above other, and owned has to come
    // along, since an owned window stays above its owner.
    SetWindowPos(main, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // the owner to the top
    EXPECT_EQ(win16::TopLevelWindows(), (std::vector<HWND>{owned, main, other}));
    EXPECT_EQ(ScriptedDesktop::View(owned).owner, main);
}

}  // namespace
}  // namespace layer_test
