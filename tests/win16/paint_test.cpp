// The invalid area, BeginPaint's erasing with the class brush, painting clipped
// to what was invalid, and ScrollWindow moving the client pixels.
#include "layer_fixture.h"

namespace layer_test {
namespace {

constexpr DWORD kWhite = 0xFFFFFF;
constexpr DWORD kBlack = 0x000000;

class Paint : public LayerTest {
protected:
    // Runs the queue until nothing needs painting (the window procedure's default
    // handling, or the test's handler, paints).
    void PaintAll() {
        MSG message;
        while (PeekMessage(&message, 0, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessage(&message);
    }
    // Every pixel, with a test that picks out where a colour is expected.
    void ExpectPixels(HWND window, const std::function<DWORD(int, int)>& expected) {
        const win16::Surface* s = win16::GetClientSurface(window);
        ASSERT_NE(s, nullptr);
        int wrong = 0;
        for (int y = 0; y < s->height; ++y) {
            for (int x = 0; x < s->width; ++x) {
                if (s->At(x, y) != expected(x, y) && ++wrong <= 5) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << s->At(x, y) << ", expected "
                                  << expected(x, y);
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    // A pattern no two pixels share, drawn outside any paint.
    static DWORD Pattern(int x, int y) { return static_cast<DWORD>(((x * 7 + 1) << 12) | (y * 3 + 5)); }
    void DrawPattern(HWND window) {
        HDC dc = GetDC(window);
        RECT r = Client(window);
        for (int y = 0; y < r.bottom; ++y) {
            for (int x = 0; x < r.right; ++x) {
                DWORD p = Pattern(x, y);
                SetPixel(dc, x, y, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
            }
        }
        ReleaseDC(window, dc);
        ValidateRect(window, nullptr);
    }
};

TEST_F(Paint, NewSurfaceIsErasedWhiteByTheFirstPaint) {
    HWND window = MakeMainWindow(40, 30);
    ExpectPixels(window, [](int, int) { return kBlack; });  // not painted yet
    PaintAll();
    ExpectPixels(window, [](int, int) { return kWhite; });
    RECT update;
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
}

TEST_F(Paint, EraseAndPaintStayInsideTheInvalidArea) {
    HWND window = MakeMainWindow(40, 30);
    DrawPattern(window);
    RECT a{5, 5, 10, 8}, b{20, 10, 25, 12};
    InvalidateRect(window, &a, TRUE);
    InvalidateRect(window, &b, FALSE);
    RECT painted{};
    BOOL erased = TRUE;
    CurrentHandler() = [&](HWND w, UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (message != WM_PAINT) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        painted = ps.rcPaint;
        erased = ps.fErase;
        EndPaint(w, &ps);
        (void)dc;
        *result = 0;
        return true;
    };
    desktop.ClearSurfaceChanges();
    PaintAll();
    // The invalid area is one rectangle: the union of what was invalidated.
    RECT both{5, 5, 25, 12};
    EXPECT_EQ(painted.left, both.left);
    EXPECT_EQ(painted.top, both.top);
    EXPECT_EQ(painted.right, both.right);
    EXPECT_EQ(painted.bottom, both.bottom);
    EXPECT_FALSE(erased) << "DefWindowProc erased in WM_ERASEBKGND";
    ExpectPixels(window, [&](int x, int y) {
        bool inside = x >= both.left && x < both.right && y >= both.top && y < both.bottom;
        return inside ? kWhite : Pattern(x, y);
    });
    std::vector<RECT> changes = desktop.SurfaceChangesOf(window);
    ASSERT_EQ(changes.size(), 1u) << "EndPaint tells the presentation once";
    EXPECT_EQ(changes[0].left, both.left);
    EXPECT_EQ(changes[0].bottom, both.bottom);
}

TEST_F(Paint, NoEraseWhenNotAsked) {
    HWND window = MakeMainWindow(20, 10);
    DrawPattern(window);
    MessageRecorder recorder;
    recorder.Watch(window);
    InvalidateRect(window, nullptr, FALSE);
    PaintAll();
    EXPECT_MESSAGES(recorder.Messages(), {{WM_PAINT, 0, 0}});
    ExpectPixels(window, [](int x, int y) { return Pattern(x, y); });
}

TEST_F(Paint, UpdateWindowPaintsAtOnceOnlyWhenInvalid) {
    HWND window = MakeMainWindow(20, 10);
    PaintAll();
    MessageRecorder recorder;
    recorder.Watch(window);
    UpdateWindow(window);
    EXPECT_TRUE(recorder.Messages().empty());
    RECT r{0, 0, 3, 3};
    InvalidateRect(window, &r, TRUE);
    UpdateWindow(window);
    EXPECT_MESSAGES(recorder.Messages(), {{WM_PAINT, 0, 0}, {WM_ERASEBKGND, kAny, 0}});
}

// Each row scrolls the patterned client area and names the strip it uncovers.
TEST_F(Paint, ScrollWindowMovesPixelsAndInvalidatesTheUncoveredStrip) {
    struct Case {
        int dx, dy;
        RECT strip;
    };
    const int w = 30, h = 20;
    const Case cases[] = {
        {0, -5, {0, h - 5, w, h}},  // picture moves up: bottom strip
        {0, 4, {0, 0, w, 4}},
        {-7, 0, {w - 7, 0, w, h}},
        {3, 0, {0, 0, 3, h}},
        {0, 0, {0, 0, 0, 0}},
    };
    HWND window = MakeMainWindow(w, h);
    for (const Case& c : cases) {
        SCOPED_TRACE("dx " + std::to_string(c.dx) + " dy " + std::to_string(c.dy));
        DrawPattern(window);
        RECT client = Client(window);
        ScrollWindow(window, c.dx, c.dy, &client, nullptr);
        RECT update{};
        GetUpdateRect(window, &update, FALSE);
        EXPECT_EQ(update.left, c.strip.left);
        EXPECT_EQ(update.top, c.strip.top);
        EXPECT_EQ(update.right, c.strip.right);
        EXPECT_EQ(update.bottom, c.strip.bottom);
        ExpectPixels(window, [&](int x, int y) {
            bool uncovered = x >= c.strip.left && x < c.strip.right && y >= c.strip.top && y < c.strip.bottom;
            return uncovered ? Pattern(x, y) : Pattern(x - c.dx, y - c.dy);
        });
        // The strip is erased at the next paint.
        PaintAll();
        ExpectPixels(window, [&](int x, int y) {
            bool uncovered = x >= c.strip.left && x < c.strip.right && y >= c.strip.top && y < c.strip.bottom;
            return uncovered ? kWhite : Pattern(x - c.dx, y - c.dy);
        });
    }
}

TEST_F(Paint, GrowingAWindowWithRedrawStylesInvalidatesAll) {
    HWND window = MakeMainWindow(20, 10);
    PaintAll();
    SetWindowPos(window, 0, 0, 0, OuterWidth(30), OuterHeight(15), SWP_NOMOVE);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(update.right, 30);
    EXPECT_EQ(update.bottom, 15);
    EXPECT_EQ(update.left, 0);
    EXPECT_EQ(update.top, 0);
}

}  // namespace
}  // namespace layer_test

namespace layer_test {
namespace {

TEST_F(Paint, InvalidatingDuringPaintIsKeptAndAnIgnoredPaintDoesNotSpin) {
    ASSERT_NE(MakeMainWindow(20, 10), 0);
    int paints = 0;
    CurrentHandler() = [&paints](HWND w, UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (message != WM_PAINT) return false;
        ++paints;
        if (paints == 1) {
            PAINTSTRUCT ps;
            BeginPaint(w, &ps);
            EndPaint(w, &ps);
            RECT again{0, 0, 2, 2};
            InvalidateRect(w, &again, FALSE);  // asks for one more paint
        }
        *result = 0;  // the second paint is ignored outright
        return true;
    };
    MSG message;
    int taken = 0;
    while (PeekMessage(&message, 0, WM_PAINT, WM_PAINT, PM_REMOVE) && ++taken < 10) DispatchMessage(&message);
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(taken, 2) << "the ignored WM_PAINT does not come back";
}

}  // namespace
}  // namespace layer_test
