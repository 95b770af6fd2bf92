// Dropped files: WM_DROPFILES only for a window that accepts them, and
// DragQueryFile's count, lengths and copies, never a cut name.
#include "layer_fixture.h"

namespace layer_test {
namespace {

class Drops : public LayerTest {};

TEST_F(Drops, DroppedNamesInOrder) {
    HWND main = MakeMainWindow();
    ValidateRect(main, nullptr);
    DragAcceptFiles(main, TRUE);
    EXPECT_TRUE(ScriptedDesktop::View(main).acceptsFiles);
    const std::vector<std::string> names = {"/msx/GIRL.SC8", "/msx/絵.SC7", "/msx/C.SCC"};
    desktop.DropFiles(names, {30, 40});
    MSG message;
    ASSERT_TRUE(GetMessage(&message, 0, 0, 0));
    ASSERT_EQ(message.message, WM_DROPFILES);
    EXPECT_EQ(message.hwnd, main);
    HDROP drop = message.wParam;
    ASSERT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 3u);
    for (UINT i = 0; i < 3; ++i) {
        EXPECT_EQ(DragQueryFile(drop, i, nullptr, 0), names[i].size()) << "the length without the NUL";
        char buffer[256];
        EXPECT_EQ(DragQueryFile(drop, i, buffer, sizeof buffer), names[i].size());
        EXPECT_EQ(std::string(buffer), names[i]);
    }
    POINT at{};
    EXPECT_TRUE(DragQueryPoint(drop, &at));
    EXPECT_EQ(at.x, 30);
    EXPECT_EQ(at.y, 40);
    char small[13];  // "/msx/GIRL.SC8" needs 14 with its NUL
    EXPECT_EQ(DragQueryFile(drop, 0, small, sizeof small), 0u);
    EXPECT_STREQ(small, "") << "a name that does not fit is not cut";
    EXPECT_EQ(DragQueryFile(drop, 3, nullptr, 0), 0u);
    DragFinish(drop);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 0u) << "finished";
}

TEST_F(Drops, WindowThatDoesNotAcceptGetsNothing) {
    HWND main = MakeMainWindow();
    EXPECT_FALSE(win16::UserDroppedFiles(main, {"/x.SC8"}, {0, 0}));
    DragAcceptFiles(main, TRUE);
    DragAcceptFiles(main, FALSE);
    EXPECT_FALSE(win16::UserDroppedFiles(main, {"/x.SC8"}, {0, 0}));
    MSG message;
    while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) {
        EXPECT_NE(message.message, WM_DROPFILES);
        DispatchMessage(&message);
    }
}

}  // namespace
}  // namespace layer_test
