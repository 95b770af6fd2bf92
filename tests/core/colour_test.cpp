// The three colour rules and the safe reading of screen data.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/modes.h"
#include "core/picture.h"
#include "core/screen.h"
#include "tests/support/msx_reference.h"

namespace {

struct Bgr {
    int blue, green, red;
    bool operator==(const Bgr&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Bgr& c) {
    return out << "(b" << c.blue << " g" << c.green << " r" << c.red << ")";
}

Bgr ToBgr(const RGBQUAD& quad) { return {quad.rgbBlue, quad.rgbGreen, quad.rgbRed}; }

struct PaletteCase {
    std::array<BYTE, 2> entry;
    Bgr expected;
};

TEST(Sc7Palette, LevelsTimes36AndIgnoredBits) {
    const PaletteCase cases[] = {
        {{0x77, 0x07}, {252, 252, 252}},  // white
        {{0x80, 0xF8}, {0, 0, 0}},        // only ignored bits set
        {{0x00, 0x00}, {0, 0, 0}},
        {{0x10, 0x00}, {0, 0, 36}},
        {{0x01, 0x00}, {36, 0, 0}},
        {{0x00, 0x01}, {0, 36, 0}},
        {{0x35, 0x06}, {180, 216, 108}},
        {{0x7F, 0x0F}, {252, 252, 252}},  // bit 3 of either byte is ignored too
    };
    for (const PaletteCase& c : cases) {
        RGBQUAD quad = MsxPaletteEntry(c.entry.data(), COLOURS_CLASSIC);
        EXPECT_EQ(ToBgr(quad), c.expected) << std::hex << int(c.entry[0]) << " " << int(c.entry[1]);
        EXPECT_EQ(quad.rgbReserved, 0);
    }
}

TEST(Sc8Palette, EveryIndexFollowsGGGRRRBB) {
    for (int index = 0; index < 256; ++index) {
        RGBQUAD quad = Sc8PaletteEntry(index);
        // Red by the other form of the same rule: (index & 0x1C) * 9.
        Bgr expected{(index % 4) * 84, (index / 32) * 36, (index & 0x1C) * 9};
        ASSERT_EQ(ToBgr(quad), expected) << index;
        ASSERT_EQ(quad.rgbReserved, 0);
    }
    EXPECT_EQ(ToBgr(Sc8PaletteEntry(0xFF)), (Bgr{252, 252, 252}));
    EXPECT_EQ(ToBgr(Sc8PaletteEntry(0x03)), (Bgr{252, 0, 0}));
}

// The conversion as the MSX documents it, in floating point (the tests' reference
// rules), to check the integer form against.
Bgr ReferenceYjk(int y, int j, int k) {
    reference::Rgb colour = reference::Yjk(y, j, k, false);
    return {colour.blue, colour.green, colour.red};
}

std::array<BYTE, 4> Group(const std::array<int, 4>& y, int j, int k) {
    int kBits = k & 63, jBits = j & 63;
    return {static_cast<BYTE>(y[0] << 3 | (kBits & 7)), static_cast<BYTE>(y[1] << 3 | (kBits >> 3)),
            static_cast<BYTE>(y[2] << 3 | (jBits & 7)), static_cast<BYTE>(y[3] << 3 | (jBits >> 3))};
}

TEST(Yjk, EveryLuminanceAndChromaMatchesTheFloatingPointRule) {
    for (int j = -32; j < 32; ++j) {
        for (int k = -32; k < 32; ++k) {
            for (int y = 0; y < 32; y += 1) {
                // Four different luminances in one group, so that each pixel is checked.
                std::array<int, 4> ys{y, (y + 9) % 32, (y + 17) % 32, 31 - y};
                std::array<BYTE, 4> group = Group(ys, j, k);
                BYTE pixels[12];
                DecodeYjkGroup(group.data(), pixels);
                for (int i = 0; i < 4; ++i) {
                    Bgr got{pixels[3 * i], pixels[3 * i + 1], pixels[3 * i + 2]};
                    ASSERT_EQ(got, ReferenceYjk(ys[i], j, k)) << "y" << ys[i] << " j" << j << " k" << k;
                }
            }
        }
    }
}

struct YjkCase {
    std::array<BYTE, 4> group;
    Bgr expected0;
};

TEST(Yjk, NotableGroups) {
    const YjkCase cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0}},                  // black
        {{0xF8, 0xF8, 0xF8, 0xF8}, {255, 248, 248}},  // Y 31: blue 312 limited to 255
        {{0x00, 0x04, 0x00, 0x00}, {56, 0, 0}},      // K = -32: t2 = -7
        {{0x07, 0x07, 0x07, 0x07}, {0, 0, 0}},      // J = K = -1, Y = 0
        {{0x03, 0x00, 0x00, 0x00}, {0, 24, 0}},     // K = 3, Y = 0: t2 = 1 makes blue negative
    };
    for (const YjkCase& c : cases) {
        BYTE pixels[12];
        DecodeYjkGroup(c.group.data(), pixels);
        EXPECT_EQ((Bgr{pixels[0], pixels[1], pixels[2]}), c.expected0)
            << std::hex << int(c.group[0]) << " " << int(c.group[1]) << " " << int(c.group[2]) << " "
            << int(c.group[3]);
    }
}

TEST(ScreenData, BytesPastTheEndReadAsZero) {
    std::vector<BYTE> bytes(10, 0xEE);
    ScreenData data{bytes.data(), static_cast<DWORD>(bytes.size())};
    EXPECT_EQ(ScreenByte(data, 9), 0xEE);
    EXPECT_EQ(ScreenByte(data, 10), 0);
    EXPECT_EQ(ScreenByte(data, 0xFFFFFFFF), 0);
    BYTE copy[6];
    CopyScreenBytes(data, 7, copy, 6);
    EXPECT_EQ(std::vector<BYTE>(copy, copy + 6), (std::vector<BYTE>{0xEE, 0xEE, 0xEE, 0, 0, 0}));
    CopyScreenBytes(data, 50, copy, 6);
    EXPECT_EQ(std::vector<BYTE>(copy, copy + 6), std::vector<BYTE>(6, 0));
}

TEST(ScreenData, PaletteTableOfAnEnlargedBlockEndsInsideIt) {
    // A short dump enlarged to 64,159 bytes: the last palette byte 0xFA9F lies just
    // outside the block and must read as 0 (the sanitizer would catch a read of it).
    std::vector<BYTE> bytes(0xFA9F, 0xFF);
    ScreenData data{bytes.data(), static_cast<DWORD>(bytes.size())};
    Picture picture;
    EXPECT_EQ(MakePicture(&picture, SC7, data, nullptr, nullptr, COLOURS_CLASSIC), PALETTE_FROM_SCREEN);
    const RGBQUAD* colours = picture.palette;
    EXPECT_EQ(ToBgr(colours[14]), (Bgr{252, 252, 252}));
    EXPECT_EQ(ToBgr(colours[15]), (Bgr{252, 0, 252})) << "green comes from the missing byte";
}

TEST(ScreenData, PaletteFileTakesPrecedenceAndMayBeShort) {
    std::vector<BYTE> screen(0xFAA0, 0);
    for (int i = 0; i < 32; ++i) screen[0xFA80 + i] = 0x77;
    std::vector<BYTE> palette(31, 0x11);
    ScreenData screenData{screen.data(), static_cast<DWORD>(screen.size())};
    PaletteData paletteData{palette.data(), static_cast<DWORD>(palette.size())};
    Picture picture;
    EXPECT_EQ(MakePicture(&picture, SC7, screenData, nullptr, &paletteData, COLOURS_CLASSIC), PALETTE_FROM_FILE);
    EXPECT_EQ(ToBgr(picture.palette[0]), (Bgr{36, 36, 36}));
    EXPECT_EQ(ToBgr(picture.palette[15]), (Bgr{36, 0, 36})) << "the 32nd byte is missing";
    MakePicture(&picture, SC7, screenData, nullptr, nullptr, COLOURS_CLASSIC);
    EXPECT_EQ(ToBgr(picture.palette[15]), (Bgr{252, 252, 252}));
}

// The figures of each mode's bitmap, worked out here: the picture's size from the
// rules of the screens on their own (tests/support/msx_reference.h), the rest from
// the layout of a .BMP with a 40-byte info header. Each is also written out, as a
// reader of the files counts it.
TEST(ModeLayout, Table) {
    using reference::Screen;
    struct Row {
        ScreenMode mode;
        Screen screen;
        bool pair;
        int bits, colours;  // the bitmap's depth and colour table
        int fileSize;
    };
    const Row rows[] = {
        {SC7, Screen::S7, false, 4, 16, 108662},    {SC7INT, Screen::S7, true, 4, 16, 108662},
        {SC8, Screen::S8, false, 8, 256, 55350},    {SC12, Screen::S12, false, 24, 0, 162870},
        {SC5, Screen::S5, false, 4, 16, 27254},     {SC6, Screen::S6, false, 4, 16, 108662},
        {SC10, Screen::S10, false, 24, 0, 162870},  {SC11, Screen::S11, false, 24, 0, 162870},
        // Interlaced pairs: the 256-wide modes become 424 lines tall.
        {SC5INT, Screen::S5, true, 4, 16, 54390},   {SC6INT, Screen::S6, true, 4, 16, 108662},
        {SC8INT, Screen::S8, true, 8, 256, 109622}, {SC10INT, Screen::S10, true, 24, 0, 325686},
        {SC11INT, Screen::S11, true, 24, 0, 325686}, {SC12INT, Screen::S12, true, 24, 0, 325686},
        // The pattern modes: 256 × 192 in 16 colours.
        {SC2, Screen::S2, false, 4, 16, 24694},     {SC3, Screen::S3, false, 4, 16, 24694},
        {SC4, Screen::S4, false, 4, 16, 24694},
    };
    ASSERT_EQ(std::size(rows), static_cast<size_t>(SCREEN_MODE_COUNT));
    for (const Row& r : rows) {
        reference::Dump dump;
        dump.screen = r.screen;
        dump.pair = r.pair;
        int width = reference::Width(r.screen), height = reference::Height(dump);
        int rowBytes = (width * r.bits + 31) / 32 * 4;  // rows of whole 32-bit words
        int header = 14 + 40 + 4 * r.colours;
        ASSERT_EQ(header + rowBytes * height, r.fileSize) << r.mode;
        const ModeLayoutRow& l = ModeLayout(r.mode);
        EXPECT_EQ(l.imageWidth, width) << r.mode;
        EXPECT_EQ(l.imageHeight, height) << r.mode;
        EXPECT_EQ(l.bitsPerPixel, r.bits) << r.mode;
        EXPECT_EQ(l.colourEntries, r.colours) << r.mode;
        EXPECT_EQ(l.bytesPerRow, rowBytes) << r.mode;
        EXPECT_EQ(l.headerBytes, header) << r.mode;
        EXPECT_EQ(l.fileSize, r.fileSize) << r.mode;
        EXPECT_EQ(ModeRow(r.mode).fields == 2, r.pair) << r.mode;
    }
    EXPECT_TRUE(IsScreenMode(SC4));
    EXPECT_FALSE(IsScreenMode(SC4 + 1));
    EXPECT_FALSE(IsScreenMode(-1));
}

}  // namespace
