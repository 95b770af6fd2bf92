// Zoom and pixel shape in the main window: every whole factor from 1 to 8 shows
// each picture pixel as a block of exactly its colour; the MSX's 60 Hz and 50 Hz
// shapes widen the picture, its rows still whole and each column the mean of the
// pixels it covers; Fit Window, the scroll ranges, the keys and the Size menu
// follow the choice.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/pixel_shape.h"
#include "tests/support/noise.h"
#include "tests/ui/program_fixture.h"
#include "ui/display.h"

namespace {

using viewing::Bytes;
using viewing::kWhite;
using viewing::Sc7Colour;
using viewing::Sc8Colour;


constexpr KeyModifiers kCtrl{false, false, true};

struct Positions {
    int horizontal;
    int vertical;
};

class Zoom : public ProgramTest {
protected:
    static HWND Main() { return ScriptedDesktop::MainWindow(); }
    static RECT Client() {
        RECT client{};
        GetClientRect(Main(), &client);
        return client;
    }
    // The check marks of the Size menu: the zoom checked, the shape checked.
    static int CheckedZoom() {
        int checked = 0;
        for (int zoom = 1; zoom <= MAX_ZOOM; ++zoom) {
            if (MenuFlags(IDM_ZOOM1 + zoom - 1) & MF_CHECKED) checked = checked == 0 ? zoom : -1;
        }
        return checked;
    }
    static int CheckedShape() {
        int checked = -1;
        for (int shape = 0; shape < PIXEL_SHAPE_COUNT; ++shape) {
            if (MenuFlags(IDM_SHAPE_SQUARE + shape) & MF_CHECKED) checked = checked == -1 ? shape : -2;
        }
        return checked;
    }
    static WORD MenuFlags(WORD id) {
        std::function<WORD(const std::vector<win16::MenuItemTemplate>&)> find =
            [&](const std::vector<win16::MenuItemTemplate>& items) -> WORD {
            for (const auto& item : items) {
                if (!(item.flags & (MF_POPUP | MF_SEPARATOR)) && item.id == id) return item.flags;
                if (WORD flags = find(item.children)) return flags;
            }
            return 0;
        };
        const win16::MenuTemplate* menu = win16::GetMenuView(GetMenu(Main()));
        return menu != nullptr ? find(menu->items) : 0;
    }

    // The colour of bitmap pixel (x, y) of an SC8 picture.
    static std::function<DWORD(int, int)> Sc8Pixels(const Bytes& data) {
        return [&data](int x, int y) { return Sc8Colour(data[static_cast<size_t>(y) * MSX_LINE_BYTES + x]); };
    }

    // The picture (width x height bitmap pixels of `pixel`) as the window must show
    // it `zoom` times as high in `shape`, moved by the scroll positions: each row
    // a whole `zoom` rows; each column the mean of the bitmap pixels it covers,
    // weighted by how much of it each covers, a half rounded up (worked out here
    // in whole numbers: a shown column is `width` long, a bitmap pixel
    // `shownWidth`); white beyond the picture.
    static std::function<DWORD(int, int)> Shown(std::function<DWORD(int, int)> pixel, int width, int height,
                                                int zoom, PixelShape shape) {
        long shownWidth = ShapedWidth(width, height, shape, zoom);
        return [=](int x, int y) -> DWORD {
            x += appState.scrollPos[SB_HORZ];
            y += appState.scrollPos[SB_VERT];
            if (x >= shownWidth || y >= zoom * height) return kWhite;
            int row = y / zoom;
            long left = x * static_cast<long>(width), right = left + width;
            long sum[3] = {0, 0, 0};
            for (long column = left / shownWidth; column * shownWidth < right; ++column) {
                long cover = std::min(right, (column + 1) * shownWidth) - std::max(left, column * shownWidth);
                DWORD p = pixel(static_cast<int>(column), row);
                for (int k = 0; k < 3; ++k) sum[k] += cover * static_cast<long>((p >> (16 - 8 * k)) & 0xFF);
            }
            DWORD mean = 0;
            for (int k = 0; k < 3; ++k) mean |= static_cast<DWORD>((2 * sum[k] + width) / (2 * width)) << (16 - 8 * k);
            return mean;
        };
    }

    const Bytes sc8 = NoiseBytes(static_cast<size_t>(MSX_IMAGE_BYTES), 41);
};

class WholeFactor : public Zoom, public ::testing::WithParamInterface<int> {};

// At zoom N (chosen from the Size menu) and after Fit Window, the window is N
// times the picture, and each of the picture's pixels is an N x N block of
// exactly its colour.
TEST_P(WholeFactor, ShowsEachPixelAsABlockOfItsColour) {
    int zoom = GetParam();
    std::string name = dir.Write("ZOOM.SC8", BsaveDump(sc8));
    desktop.DropFiles({name})
        .ChooseMenu(static_cast<WORD>(IDM_ZOOM1 + zoom - 1))
        .ChooseMenu(IDM_FITWINDOW)
        .Do("look",
            [&] {
                RECT client = Client();
                EXPECT_EQ(client.right, 256 * zoom);
                EXPECT_EQ(client.bottom, 212 * zoom);
                std::function<DWORD(int, int)> pixel = Sc8Pixels(sc8);
                EXPECT_EQ(viewing::ClientDifferences(Main(), [&](int x, int y) { return pixel(x / zoom, y / zoom); }),
                          "");
                EXPECT_EQ(CheckedZoom(), zoom);
                EXPECT_EQ(CheckedShape(), SHAPE_SQUARE);
                EXPECT_EQ((MenuFlags(IDM_ZOOMIN) & MF_GRAYED) != 0, zoom == MAX_ZOOM);
                EXPECT_EQ((MenuFlags(IDM_ZOOMOUT) & MF_GRAYED) != 0, zoom == 1);
            })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
}

INSTANTIATE_TEST_SUITE_P(OneToEight, WholeFactor, ::testing::Range(1, MAX_ZOOM + 1));

struct ShapeCase {
    const char* what;
    PixelShape shape;
    int zoom;
    bool sc7;  // a 512 x 424 SCREEN 7 picture, else 256 x 212 SCREEN 8
};

class Shaped : public Zoom, public ::testing::WithParamInterface<ShapeCase> {};

// A pixel shape of the MSX's: Fit Window gives the picture its shaped width, its
// rows are whole blocks, its columns by the mean of what they cover.
TEST_P(Shaped, WidensThePictureByItsShape) {
    const ShapeCase& c = GetParam();
    Bytes sc7 = NoiseBytes(static_cast<size_t>(SC7_PALETTE_END), 42);
    std::string name = c.sc7 ? dir.Write("SHAPE.SC7", BsaveDump(sc7)) : dir.Write("SHAPE.SC8", BsaveDump(sc8));
    int width = c.sc7 ? 512 : 256, height = c.sc7 ? 424 : 212;
    std::function<DWORD(int, int)> pixel = Sc8Pixels(sc8);
    if (c.sc7) {
        pixel = [&sc7](int x, int y) {
            BYTE packed = sc7[static_cast<size_t>(y / 2) * MSX_LINE_BYTES + x / 2];
            int index = x % 2 == 0 ? packed >> 4 : packed & 0x0F;
            return Sc7Colour(sc7[SC7_PALETTE_OFFSET + 2 * index], sc7[SC7_PALETTE_OFFSET + 2 * index + 1]);
        };
    }
    desktop.DropFiles({name})
        .ChooseMenu(static_cast<WORD>(IDM_SHAPE_SQUARE + c.shape))
        .ChooseMenu(static_cast<WORD>(IDM_ZOOM1 + c.zoom - 1))
        .ChooseMenu(IDM_FITWINDOW)
        .Do("look",
            [&] {
                RECT client = Client();
                EXPECT_EQ(client.right, ShapedWidth(width, height, c.shape, c.zoom));
                EXPECT_EQ(client.bottom, height * c.zoom);
                EXPECT_EQ(viewing::ClientDifferences(Main(), Shown(pixel, width, height, c.zoom, c.shape)), "");
                EXPECT_EQ(CheckedShape(), c.shape);
            })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Shaped,
                         ::testing::Values(ShapeCase{"Sixty1", SHAPE_60HZ, 1, false},
                                           ShapeCase{"Sixty3", SHAPE_60HZ, 3, false},
                                           ShapeCase{"Fifty1", SHAPE_50HZ, 1, false},
                                           ShapeCase{"Fifty2", SHAPE_50HZ, 2, false},
                                           ShapeCase{"SixtyScreen7", SHAPE_60HZ, 1, true},
                                           ShapeCase{"FiftyScreen7", SHAPE_50HZ, 2, true}),
                         [](const auto& info) { return info.param.what; });

// Ctrl with + (or =, or the keypad's), - and 0: in, out, back to 1x, never
// beyond 1 and 8; the Size menu follows.
TEST_F(Zoom, KeysZoomInOutAndBack) {
    std::string name = dir.Write("KEYS.SC8", BsaveDump(sc8));
    std::vector<int> zooms;
    auto note = [&] { zooms.push_back(appState.zoom); };
    desktop.DropFiles({name});
    desktop.PressKey(VK_OEM_PLUS, kCtrl).Do("+", note).PressKey(VK_ADD, kCtrl).Do("keypad +", note);
    for (int i = 0; i < 7; ++i) desktop.PressKey(VK_OEM_PLUS, kCtrl);
    desktop.Do("past 8", note).PressKey(VK_OEM_MINUS, kCtrl).Do("-", note).PressKey(VK_SUBTRACT, kCtrl).Do("keypad -", note);
    desktop.PressKey('0', kCtrl).Do("0", note).PressKey(VK_OEM_MINUS, kCtrl).Do("below 1", note);
    desktop.PressKey(VK_OEM_PLUS).Do("+ without Ctrl", note).Do("the menu", [&] {
        EXPECT_EQ(CheckedZoom(), 1);
        EXPECT_TRUE(MenuFlags(IDM_ZOOMOUT) & MF_GRAYED);
        EXPECT_FALSE(MenuFlags(IDM_ZOOMIN) & MF_GRAYED);
    });
    desktop.ChooseMenu(IDM_ZOOMIN).ChooseMenu(IDM_ZOOMIN).Do("Zoom In twice", note).ChooseMenu(IDM_ZOOMOUT).Do(
        "Zoom Out", note);
    desktop.ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(zooms, (std::vector<int>{2, 3, 8, 7, 6, 1, 1, 1, 3, 2}));
}

// Zooming keeps the same part of the picture at the window's top left: in a
// 200 x 100 window scrolled to (40, 30), 2x shows from (80, 60), within the new
// ranges; back at 1x the ranges are the picture's again.
TEST_F(Zoom, TheScrollRangesFollowAndTheCornerStays) {
    std::string name = dir.Write("CORNER.SC8", BsaveDump(sc8));
    Positions at2{}, at1{};
    int max2[2] = {}, max1[2] = {};
    desktop.DropFiles({name})
        .ResizeClient(150, 80)
        .ResizeClient(200, 100)
        .Scroll(SB_HORZ, SB_THUMBPOSITION, 40)
        .Scroll(SB_VERT, SB_THUMBPOSITION, 30)
        .ChooseMenu(IDM_ZOOM1 + 1)
        .Do("2x",
            [&] {
                at2 = {appState.scrollPos[SB_HORZ], appState.scrollPos[SB_VERT]};
                max2[0] = appState.scrollMax[SB_HORZ];
                max2[1] = appState.scrollMax[SB_VERT];
                EXPECT_EQ(GetScrollPos(Main(), SB_HORZ), at2.horizontal);
                RECT client = Client();
                std::function<DWORD(int, int)> pixel = Sc8Pixels(sc8);
                EXPECT_EQ(viewing::ClientDifferences(Main(), Shown(pixel, 256, 212, 2, SHAPE_SQUARE)), "");
                EXPECT_EQ(max2[0], 512 - client.right);
                EXPECT_EQ(max2[1], 424 - client.bottom);
            })
        .PressKey('0', kCtrl)
        .Do("1x",
            [&] {
                at1 = {appState.scrollPos[SB_HORZ], appState.scrollPos[SB_VERT]};
                max1[0] = appState.scrollMax[SB_HORZ];
                max1[1] = appState.scrollMax[SB_VERT];
            })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(at2.horizontal, 80);
    EXPECT_EQ(at2.vertical, 60);
    EXPECT_EQ(at1.horizontal, 40);
    EXPECT_EQ(at1.vertical, 30);
    EXPECT_GT(max1[0], 0);
    EXPECT_LT(max1[0], max2[0]);
}

// A View made while zoomed sizes the window for the picture as it is shown.
TEST_F(Zoom, AViewSizesTheWindowForTheShownPicture) {
    std::string name = dir.Write("LATER.SC8", BsaveDump(sc8));
    RECT client{};
    desktop.ChooseMenu(IDM_ZOOM1 + 2)
        .ChooseMenu(IDM_SHAPE_60HZ)
        .DropFiles({name})
        .Do("look", [&] { client = Client(); })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(client.right, ShapedWidth(256, 212, SHAPE_60HZ, 3));
    EXPECT_EQ(client.bottom, 3 * 212);
}

}  // namespace
