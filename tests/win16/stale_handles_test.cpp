// Handles that are stale (destroyed, released, finished), of the wrong kind, or
// never given out are answered as Windows answers them -- 0, NULL, FALSE -- and
// never crash the layer.
#include "layer_fixture.h"

namespace layer_test {
namespace {

// Passes dead, mistyped and invented handles to the layer's calls and checks the answers. The
// first test makes a destroyed window and a palette, then runs the same list of window calls on
// four bad values while main keeps the focus. The second does the like for device contexts, then
// destroys the main window and uses its menu's handle as a menu, a drop and an icon.
class StaleHandles : public LayerTest {};

TEST_F(StaleHandles, WindowsAnswerNothing) {
    HWND main = MakeMainWindow();
    win16::DialogTemplate any;
    any.style = WS_POPUP | WS_CAPTION;
    any.cx = 50;
    any.cy = 20;
    // The template is registered, so a missing one can't be what makes the dialog calls below
    // fail.
    AddDialog("AnyBox", any);
    HWND gone = CreateWindow(kClassName, "gone", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, 0, 0, kInstance, nullptr);
    ASSERT_TRUE(DestroyWindow(gone));
    // LOGPALETTE already contains one palette entry, so its plain size is enough for palNumEntries
    // = 1; a larger count would need more bytes.
    std::vector<BYTE> storage(sizeof(LOGPALETTE));
    auto* logical = reinterpret_cast<LOGPALETTE*>(storage.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 1;
    HPALETTE palette = CreatePalette(logical);
    ASSERT_NE(palette, 0);
    // A destroyed window, another kind of handle, and numbers never handed out.
    for (HWND bad : {gone, HWND(palette), HWND(0xFFFF), HWND(0x0041)}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(IsWindow(bad));
        EXPECT_EQ(SendMessage(bad, WM_USER, 1, 2), 0);
        EXPECT_FALSE(PostMessage(bad, WM_USER, 0, 0));
        EXPECT_FALSE(DestroyWindow(bad));
        EXPECT_FALSE(ShowWindow(bad, SW_SHOW));
        EXPECT_FALSE(SetWindowPos(bad, 0, 0, 0, 10, 10, SWP_NOMOVE));
        EXPECT_FALSE(EnableWindow(bad, FALSE));
        EXPECT_FALSE(IsWindowEnabled(bad));
        EXPECT_FALSE(IsWindowVisible(bad));
        // The text starts as junk, so the empty string checked below proves that GetWindowText
        // wrote the NUL.
        char text[8] = "junk";
        EXPECT_EQ(GetWindowText(bad, text, sizeof text), 0);
        EXPECT_STREQ(text, "");
        EXPECT_EQ(GetDlgItem(bad, IDOK), 0);
        EXPECT_EQ(GetDlgItemText(bad, IDOK, text, sizeof text), 0);
        EXPECT_EQ(GetScrollPos(bad, SB_HORZ), 0);
        EXPECT_EQ(SetScrollPos(bad, SB_HORZ, 5, TRUE), 0);
        EXPECT_EQ(GetMenu(bad), 0);
        EXPECT_EQ(GetParent(bad), 0);
        EXPECT_EQ(GetDC(bad), 0);
        PAINTSTRUCT ps;
        EXPECT_EQ(BeginPaint(bad, &ps), 0);
        // right starts as 3, so reading 0 afterwards shows that GetClientRect cleared it rather
        // than left it alone.
        RECT r{1, 2, 3, 4};
        GetClientRect(bad, &r);
        EXPECT_EQ(r.right, 0);
        EXPECT_EQ(SetFocus(bad), 0);
        EXPECT_EQ(GetFocus(), main) << "the focus stays";
        // The modal call reports failure as -1, since 0 could be a result passed to EndDialog;
        // CreateDialog returns a handle, so its failure is 0.
        EXPECT_EQ(DialogBox(kInstance, "AnyBox", bad, TestDialogProcedure), -1) << "a bad owner";
        EXPECT_EQ(CreateDialog(kInstance, "AnyBox", bad, TestDialogProcedure), 0);
        EXPECT_EQ(CreateWindow("BUTTON", "x", WS_CHILD, 0, 0, 1, 1, bad, 1, kInstance, nullptr), 0);
        EXPECT_EQ(MessageBox(bad, "x", "PIXADOR", MB_OK), 0);
        WindowView view;
        EXPECT_FALSE(win16::GetWindowView(bad, &view));
        EXPECT_EQ(win16::GetClientSurface(bad), nullptr);
        EXPECT_FALSE(win16::UserClickedControl(bad));
        EXPECT_FALSE(win16::UserChoseMenuCommand(bad, 101));
        EXPECT_FALSE(win16::UserResizedClient(bad, 10, 10));
        // These answer nothing at all; they must simply not fail.
        InvalidateRect(bad, nullptr, TRUE);
        UpdateWindow(bad);
        ScrollWindow(bad, 1, 1, nullptr, nullptr);
        SetScrollRange(bad, SB_VERT, 0, 10, TRUE);
        SetWindowText(bad, "x");
        SetDlgItemText(bad, 1, "x");
        CheckRadioButton(bad, 1, 2, 1);
        EndDialog(bad, 1);
        DragAcceptFiles(bad, TRUE);
    }
    // The palette was only passed off as a window, so it must still exist and be deletable.
    EXPECT_TRUE(DeleteObject(palette));
}

TEST_F(StaleHandles, GdiAndShellHandles) {
    HWND main = MakeMainWindow();
    HDC dc = GetDC(main);
    ASSERT_NE(dc, 0);
    EXPECT_EQ(ReleaseDC(main, dc), 1);
    EXPECT_EQ(ReleaseDC(main, dc), 0);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    // One 24-bit pixel takes 3 bytes, and a DIB row is padded to 4.
    BYTE bits[4] = {};
    for (HDC bad : {dc, HDC(main), HDC(0)}) {
        EXPECT_EQ(SetDIBitsToDevice(bad, 0, 0, 1, 1, 0, 0, 0, 1, bits, &info, DIB_RGB_COLORS), 0);
        EXPECT_EQ(SelectPalette(bad, GetStockObject(DEFAULT_PALETTE), FALSE), 0);
        EXPECT_EQ(RealizePalette(bad), 0u);
        EXPECT_EQ(GetPixel(bad, 0, 0), COLORREF{CLR_INVALID});
        RECT r{0, 0, 1, 1};
        EXPECT_EQ(FillRect(bad, &r, GetStockObject(WHITE_BRUSH)), 0);
    }
    EXPECT_FALSE(DeleteObject(main)) << "a window is no GDI object";
    // The menu is fetched while the window lives, as GetMenu on a destroyed window gives 0.
    HMENU menu = GetMenu(main);
    ASSERT_NE(menu, 0);
    DestroyWindow(main);
    EXPECT_FALSE(DestroyMenu(menu)) << "went with its window";
    EXPECT_EQ(win16::GetMenuView(menu), nullptr);
    char name[16];
    // Index 0xFFFF asks for the number of files, so 0 means the handle holds no drop.
    EXPECT_EQ(DragQueryFile(HDROP(menu), 0xFFFF, name, sizeof name), 0u);
    DragFinish(HDROP(menu));
    EXPECT_EQ(win16::GetIconImage(HICON(menu)), nullptr);
}

}  // namespace
}  // namespace layer_test
