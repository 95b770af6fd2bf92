// A miniature program written the way PIXADOR is -- WinMain, a window procedure,
// an About box, a job with a modeless progress dialog pumped one message at a
// time, a scrolled picture -- driven by the scripted user. It shows that the
// layer carries such a program from start to exit, and how a test drives one.
#include <cstring>

#include "layer_fixture.h"

namespace layer_test {
namespace {

constexpr WORD kCmdJob = 101, kCmdExit = 103, kCmdAbout = 106;
// The same number as kCmdJob does no harm: this one names a control inside the progress dialog,
// the other a menu command of the main window.
constexpr int kPercent = 101;
// Travels as the wParam of a WM_COMMAND, not as a message number. WM_USER is 1024, well clear of
// the control and menu ids used here.
constexpr UINT kCmdProgress = WM_USER;
constexpr int kImageWidth = 64, kImageHeight = 32;

// Window and dialog procedures are called with no pointer to the program's data, so the state they
// share lives in this one global. It outlives a single test, which is why the fixture resets it.
struct Mini {
    HINSTANCE instance = 0;
    HWND main = 0;
    HWND progress = 0;
    bool cancel = false;
    int reports = 0;
    std::vector<int> aboutCommands;
    // The two-element arrays are indexed by the bar constants: SB_HORZ is 0 and SB_VERT is 1, so
    // index 0 is x and index 1 is y.
    int scroll[2] = {0, 0};
    int scrollMax[2] = {0, 0};
    int client[2] = {0, 0};
    std::vector<BYTE> dib;  // header, 256 colours, rows
} app;

// The picture: pixel (x, y) has colour-table index (x + 2y) mod 256, entry i is grey i.
void MakePicture() {
    // 40 bytes of header, 1024 of colour table and 2048 of pixels make 3112 bytes. Rows of a DIB
    // are padded to 4 bytes; a width of 64 needs no padding, but another width might. The zero
    // fill also sets the reserved fourth byte of each colour entry.
    app.dib.assign(sizeof(BITMAPINFOHEADER) + 4 * 256 + kImageWidth * kImageHeight, 0);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = kImageWidth;
    h.biHeight = kImageHeight;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biClrUsed = 256;
    std::memcpy(app.dib.data(), &h, sizeof h);
    BYTE* table = app.dib.data() + sizeof h;
    for (int i = 0; i < 256; ++i) table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = static_cast<BYTE>(i);
    BYTE* rows = table + 4 * 256;
    for (int y = 0; y < kImageHeight; ++y) {
        // A positive biHeight means the rows are stored bottom up, so picture row 0 goes into the
        // last stored row, 31. The largest value is 63 + 2 * 31 = 125, so the cast does not wrap
        // at this size.
        for (int x = 0; x < kImageWidth; ++x) rows[(kImageHeight - 1 - y) * kImageWidth + x] = static_cast<BYTE>(x + 2 * y);
    }
}

// Works out the colour from the same formula as MakePicture instead of reading the DIB, so it also
// checks the row order. Pixel (10, 12) gives 34, that is 0x222222; with three equal bytes the
// channel order does not matter.
DWORD PicturePixel(int x, int y) {
    DWORD grey = static_cast<BYTE>(x + 2 * y);
    return grey << 16 | grey << 8 | grey;
}

BOOL CALLBACK ABOUT(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        // Recording the id tells the tests how the box was closed, since EndDialog gets the same
        // result for both buttons. In Win16 wParam is the bare id, so it can be compared whole.
        app.aboutCommands.push_back(wParam);
        EndDialog(dialog, 1);
        return TRUE;
    }
    return FALSE;
}

BOOL CALLBACK PROGRESSBOX(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && wParam == IDCANCEL) {
        // Cancel just raises a flag. The dialog must live on, because the report that follows in
        // PumpAndReport is still sent to it; RunJob destroys it once its loop has ended.
        app.cancel = true;
        return TRUE;
    }
    if (message == WM_COMMAND && wParam == kCmdProgress) {
        char text[16];
        // LOWORD is at most 65535, so the longest text is six characters and the terminator, which
        // fits the buffer.
        wsprintf(text, "%d%%", LOWORD(lParam));
        SetDlgItemText(dialog, kPercent, text);
    }
    return FALSE;
}

// Takes at most one message and does not wait for one, so the job goes on when the user is idle.
// The report follows the pump, so the step that takes the cancelling message still reports before
// RunJob's loop sees the flag.
void PumpAndReport(int percent) {
    MSG message;
    if (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) {
        // The dialog is modeless, so its keys have to be offered to IsDialogMessage, which turns
        // Escape into IDCANCEL. A message it has handled must not be dispatched a second time.
        if (app.progress == 0 || !IsDialogMessage(app.progress, &message)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }
    ++app.reports;
    SendMessage(app.progress, WM_COMMAND, kCmdProgress, percent);
}

void RunJob(HWND window) {
    // Clears a cancel left by an earlier job; otherwise the loop would end before its first step.
    app.cancel = false;
    // Typed procedure instances need no (FARPROC) cast.
    DLGPROC procedure = MakeProcInstance(PROGRESSBOX, app.instance);
    app.progress = CreateDialog(app.instance, "ConvBox", window, procedure);
    // The pump also delivers input for the main window, so it is disabled to keep the user from
    // starting a second job or closing the program in the middle of this one.
    EnableWindow(window, FALSE);
    SetFocus(app.progress);
    // The steps are 0, 8 and so on up to 96, which makes 13 reports when nobody cancels.
    for (int percent = 0; percent <= 96 && !app.cancel; percent += 8) PumpAndReport(percent);
    // Enabled before the dialog is destroyed, so that the main window can take the activation when
    // the dialog goes. In the other order it would still be disabled at that moment.
    EnableWindow(window, TRUE);
    DestroyWindow(app.progress);
    app.progress = 0;
    // Freed last, because the dialog procedure is still called while the window is being
    // destroyed.
    FreeProcInstance(procedure);
    if (!app.cancel) MessageBeep(0);
}

void OnSize(HWND window, int width, int height) {
    app.client[0] = width;
    app.client[1] = height;
    app.scrollMax[0] = std::max(0, kImageWidth - width);
    app.scrollMax[1] = std::max(0, kImageHeight - height);
    // A range from 0 to 0 hides the bar. Showing or hiding one changes the client area and can
    // bring a nested WM_SIZE before the call returns, so the second call reads app.scrollMax
    // afresh instead of a local copy.
    SetScrollRange(window, SB_HORZ, 0, app.scrollMax[0], TRUE);
    SetScrollRange(window, SB_VERT, 0, app.scrollMax[1], TRUE);
    for (int bar = 0; bar < 2; ++bar) {
        // With no range left there is no bar to scroll back with, so the picture has to return to
        // its origin.
        if (app.scrollMax[bar] == 0) app.scroll[bar] = 0;
    }
    InvalidateRect(window, nullptr, TRUE);
}

void ScrollImage(HWND window, WORD code, int thumb, int bar) {
    // Both offsets are copied first, because position below is a reference into app.scroll and
    // changes it in place.
    int old[2] = {app.scroll[0], app.scroll[1]};
    int extent = app.client[bar];
    int& position = app.scroll[bar];
    switch (code) {
        case SB_LINEUP: position -= extent / 10; break;
        case SB_LINEDOWN: position += extent / 10; break;
        case SB_PAGEUP: position -= extent / 2; break;
        case SB_PAGEDOWN: position += extent / 2; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: position = thumb; break;
        case SB_TOP: position = 0; break;
        case SB_BOTTOM: position = app.scrollMax[bar]; break;
        // Codes such as SB_ENDSCROLL move nothing, so they leave without touching the window.
        default: return;
    }
    // Steps can overshoot either end: with a 20 pixel high client a page is 10, so a page down
    // from 10 reaches 20 and is cut back to the maximum of 12.
    position = std::clamp(position, 0, app.scrollMax[bar]);
    SetScrollPos(window, bar, position, TRUE);
    RECT client{0, 0, app.client[0], app.client[1]};
    // Old minus new gives the way the pixels move: going from 0 to 10 shifts them by -10, to the
    // left or up. The bar not touched has a difference of 0.
    ScrollWindow(window, old[0] - app.scroll[0], old[1] - app.scroll[1], &client, nullptr);
    // Paints the uncovered strip at once. app.scroll already holds the new offset, so WM_PAINT
    // draws the strip in line with the moved pixels.
    UpdateWindow(window);
}

LRESULT CALLBACK MAINWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            // The window style asks for both bars; the empty ranges hide them until WM_SIZE finds
            // that the picture does not fit.
            SetScrollRange(window, SB_HORZ, 0, 0, FALSE);
            SetScrollRange(window, SB_VERT, 0, 0, FALSE);
            return 0;
        case WM_SIZE: OnSize(window, LOWORD(lParam), HIWORD(lParam)); return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            const auto* info = reinterpret_cast<const BITMAPINFO*>(app.dib.data());
            // The whole picture is placed at a negative origin and the paint DC clips it to the
            // part that needs painting, so no source rectangle has to be worked out.
            SetDIBitsToDevice(dc, -app.scroll[0], -app.scroll[1], kImageWidth, kImageHeight, 0, 0, 0, kImageHeight,
                              app.dib.data() + sizeof(BITMAPINFOHEADER) + 4 * 256, info, DIB_RGB_COLORS);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_HSCROLL: ScrollImage(window, wParam, LOWORD(lParam), SB_HORZ); return 0;
        case WM_VSCROLL: ScrollImage(window, wParam, LOWORD(lParam), SB_VERT); return 0;
        case WM_COMMAND:
            switch (wParam) {
                case kCmdJob: RunJob(window); return 0;
                case kCmdExit: DestroyWindow(window); return 0;
                case kCmdAbout: {
                    DLGPROC procedure = MakeProcInstance(ABOUT, app.instance);
                    // Returns after the box has closed, so the procedure instance can be freed on
                    // the next line.
                    DialogBox(app.instance, "AboutBox", window, procedure);
                    FreeProcInstance(procedure);
                    return 0;
                }
                default: return 0;
            }
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProc(window, message, wParam, lParam);
    }
}

// Registers, creates, shows and pumps like a Win16 WinMain, but takes the client size from the
// test. It returns the value given to PostQuitMessage, which WM_QUIT carries in wParam.
int MiniWinMain(HINSTANCE instance, int clientWidth, int clientHeight) {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MAINWNDPROC;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(0, IDI_APPLICATION);
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszMenuName = "testMenu";
    wc.lpszClassName = "MINIWClass";
    if (!RegisterClass(&wc)) return 0;
    app.instance = instance;
    app.main = CreateWindow("MINIWClass", "MINI", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, CW_USEDEFAULT,
                            CW_USEDEFAULT, OuterWidth(clientWidth), OuterHeight(clientHeight), 0, 0, instance, nullptr);
    if (app.main == 0) return 0;
    DragAcceptFiles(app.main, TRUE);
    ShowWindow(app.main, SW_SHOWNORMAL);
    UpdateWindow(app.main);
    MSG message;
    while (GetMessage(&message, 0, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return message.wParam;
}

class ProgramFlow : public LayerTest {
protected:
    ProgramFlow() {
        // The reset comes before MakePicture, since it also empties the picture buffer.
        app = Mini{};
        MakePicture();
        win16::DialogTemplate about;
        about.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        about.x = 22;
        about.y = 17;
        about.cx = 144;
        about.cy = 125;
        about.caption = "MINI";
        about.items = {Item("STATIC", -1, "Mini", SS_CENTER, 0, 5, 144, 8),
                       Item("BUTTON", IDOK, "OK", BS_PUSHBUTTON | WS_TABSTOP, 85, 108, 38, 14)};
        AddDialog("AboutBox", about);
        win16::DialogTemplate progress;
        // WS_VISIBLE is needed here because CreateDialog does not show a dialog without it;
        // DialogBox shows the About box by itself.
        progress.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME;
        progress.cx = 142;
        progress.cy = 58;
        progress.items = {Item("STATIC", kPercent, "", SS_CENTER, 1, 20, 140, 8),
                          Item("BUTTON", IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 58, 37, 30, 14)};
        AddDialog("ConvBox", progress);
    }
    static std::string PercentText() { return ScriptedDesktop::Text(GetDlgItem(app.progress, kPercent)); }
};

TEST_F(ProgramFlow, StartsShownAndExitsWithZero) {
    // The steps are queued now and run once MiniWinMain waits for input, so app.main is valid by
    // the time the lambda reads it.
    desktop.Do("look at the window", [] {
        WindowView view = ScriptedDesktop::View(app.main);
        EXPECT_EQ(view.text, "MINI");
        EXPECT_TRUE(view.visible);
        EXPECT_EQ(view.clientRect.right - view.clientRect.left, 512);
        EXPECT_EQ(view.clientRect.bottom - view.clientRect.top, 424);
        EXPECT_FALSE(view.bars[SB_HORZ].shown);
        EXPECT_FALSE(view.bars[SB_VERT].shown);
        EXPECT_NE(view.menu, 0);
        EXPECT_TRUE(view.acceptsFiles);
        EXPECT_TRUE(view.active);
    });
    desktop.ChooseMenu(kCmdExit);
    EXPECT_EQ(MiniWinMain(kInstance, 512, 424), 0);
    EXPECT_FALSE(IsWindow(app.main));
}

TEST_F(ProgramFlow, AboutClosesWithEscapeAndWithOk) {
    desktop.ChooseMenu(kCmdAbout)
        .Do("look at the box", [] { EXPECT_EQ(ScriptedDesktop::Text(GetActiveWindow()), "MINI"); })
        .PressKey(VK_ESCAPE)
        .ChooseMenu(kCmdAbout)
        .Click(IDOK)
        .Close();  // the main window's close box
    EXPECT_EQ(MiniWinMain(kInstance, 512, 424), 0);
    EXPECT_EQ(app.aboutCommands, (std::vector<int>{IDCANCEL, IDOK}));
}

TEST_F(ProgramFlow, JobRunsToItsEndAndBeeps) {
    std::string percent;
    desktop.ChooseMenu(kCmdJob).ChooseMenu(kCmdExit);
    // The observer runs before the dialog procedure handles the message, so it reads the text of
    // the report before: at 96 the control still says 88%. It refers to a local string and is
    // removed before the test ends.
    int observer = win16::AddMessageObserver([&percent](HWND, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_COMMAND && wParam == kCmdProgress && app.progress != 0) percent = PercentText();
    });
    EXPECT_EQ(MiniWinMain(kInstance, 512, 424), 0);
    win16::RemoveMessageObserver(observer);
    EXPECT_EQ(app.reports, 13);
    EXPECT_EQ(percent, "88%") << "seen as the last report arrived, before it was shown";
    EXPECT_EQ(desktop.Beeps().size(), 1u);
}

// Cancel is pressed while the job pumps: by a click, or by Escape through
// IsDialogMessage. Either way the job stops early, without a beep, and the main
// window is enabled again.
TEST_F(ProgramFlow, JobCancelledWhileItPumps) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Escape" : "click");
        // Both passes share one fixture and so one app, hence the count starts again here and
        // beeps are compared with the number before the pass.
        app.reports = 0;
        size_t beeps = desktop.Beeps().size();
        desktop.ChooseMenu(kCmdJob);
        if (byKey) {
            desktop.PressKey(VK_ESCAPE).DuringPoll(2);
        } else {
            desktop.Click(IDCANCEL).DuringPoll(2);
        }
        desktop.Do("look after the job", [] {
            EXPECT_TRUE(IsWindowEnabled(app.main));
            EXPECT_EQ(GetActiveWindow(), app.main);
        });
        desktop.ChooseMenu(kCmdExit);
        EXPECT_EQ(MiniWinMain(kInstance, 512, 424), 0);
        EXPECT_TRUE(app.cancel);
        // Two polls pass, the third hands in the press; Escape acts when its key
        // is taken, a click when the button comes up (one pump later).
        EXPECT_EQ(app.reports, byKey ? 3 : 4);
        EXPECT_LT(app.reports, 13);
        EXPECT_EQ(desktop.Beeps().size(), beeps);
        // MiniWinMain registers the class on each run, and the second pass could not register a
        // name still in use.
        UnregisterClass("MINIWClass", kInstance);
    }
}

// Scrolling moves the pixels already there and paints only the uncovered strip;
// the result must equal the picture drawn afresh at the new offset.
TEST_F(ProgramFlow, ScrolledPictureMatchesAFreshDrawing) {
    struct Scroll {
        int bar;
        WORD code;
        int thumb;
        int expectX, expectY;
    };
    // Client 40x20 of a 64x32 picture: ranges 0..24 and 0..12.
    const Scroll steps[] = {
        {SB_HORZ, SB_THUMBPOSITION, 10, 10, 0}, {SB_VERT, SB_PAGEDOWN, 0, 10, 10}, {SB_VERT, SB_LINEDOWN, 0, 10, 12},
        {SB_HORZ, SB_BOTTOM, 0, 24, 12},       {SB_HORZ, SB_LINEUP, 0, 20, 12},    {SB_VERT, SB_TOP, 0, 20, 0},
        {SB_HORZ, SB_ENDSCROLL, 0, 20, 0},
    };
    int clientWidth = 40 + GetSystemMetrics(SM_CXVSCROLL), clientHeight = 20 + GetSystemMetrics(SM_CYHSCROLL);
    for (const Scroll& s : steps) {
        desktop.Scroll(s.bar, s.code, s.thumb).Do("compare", [s] {
            EXPECT_EQ(app.scroll[0], s.expectX);
            EXPECT_EQ(app.scroll[1], s.expectY);
            EXPECT_EQ(GetScrollPos(app.main, SB_HORZ), s.expectX);
            const win16::Surface* surface = win16::GetClientSurface(app.main);
            // Checked first, because the loops below read every pixel of a 40 by 20 surface.
            ASSERT_EQ(surface->width, 40);
            ASSERT_EQ(surface->height, 20);
            int wrong = 0;
            for (int y = 0; y < 20; ++y) {
                // Mismatches are counted so that a wrong scroll gives one failure, not up to 800.
                for (int x = 0; x < 40; ++x) wrong += surface->At(x, y) != PicturePixel(x + s.expectX, y + s.expectY);
            }
            EXPECT_EQ(wrong, 0) << "after code " << s.code;
        });
    }
    desktop.ChooseMenu(kCmdExit);
    // The outer size leaves room for both bars, which the picture needs.
    EXPECT_EQ(MiniWinMain(kInstance, clientWidth, clientHeight), 0);
}

}  // namespace
}  // namespace layer_test
