// Pictures of every mode, pixel by pixel against the rules of the screen modes
// worked out on their own; the palette rules; the new modes' decoders.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "core/picture.h"
#include "tests/support/msx_reference.h"
#include "tests/support/noise.h"

namespace {

using reference::Bytes;
using reference::Rgb;
using reference::Screen;

Screen ScreenOf(ScreenMode mode) {
    Screen screen = Screen::S7;
    EXPECT_TRUE(reference::ScreenOfNumber(std::atoi(ModeRow(mode).screenNumber), &screen))
        << "tests/support/msx_reference.h has no rules for SCREEN " << ModeRow(mode).screenNumber;
    return screen;
}

// Every pixel of the picture as the program makes it, in the bitmap's layout,
// turned into colours through its colour table.
std::vector<Rgb> ProgramPixels(const Picture& picture) {
    const ModeLayoutRow& layout = picture.row->layout;
    RGBQUAD table[256];
    PictureColourTable(picture, table);
    std::vector<Rgb> pixels;
    BYTE row[LARGEST_ROW_BYTES];
    for (int y = 0; y < layout.imageHeight; ++y) {
        DecodePictureRow(picture, y, row);
        for (int x = 0; x < layout.imageWidth; ++x) {
            if (layout.bitsPerPixel == 24) {
                pixels.push_back({row[3 * x + 2], row[3 * x + 1], row[3 * x]});
                continue;
            }
            int index = layout.bitsPerPixel == 8 ? row[x] : x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15;
            EXPECT_LT(index, layout.colourEntries);
            pixels.push_back({table[index].rgbRed, table[index].rgbGreen, table[index].rgbBlue});
        }
    }
    return pixels;
}

// Where the palette comes from in a case.
enum class Saved { FileRaw, FileBsaved, TableInFirst, TableInSecond, None };

struct PictureCase {
    ScreenMode mode;
    ColourRange range;
    Saved saved;
};

void PrintTo(const PictureCase& c, std::ostream* out) {
    *out << ModeRow(c.mode).optionName << (c.range == COLOURS_FULL ? " full" : " classic") << " palette "
         << static_cast<int>(c.saved);
}

class EveryPixel : public ::testing::TestWithParam<PictureCase> {};

TEST_P(EveryPixel, IsTheColourTheRulesGive) {
    const PictureCase& c = GetParam();
    const ScreenModeRow& row = ModeRow(c.mode);
    bool pair = row.fields == 2;
    long pictureBytes = row.pictureBytes;
    long tableEnd = row.paletteOffset + 32;
    // Long enough to hold the table where it should be found, else just the picture.
    auto length = [&](bool withTable) {
        return static_cast<size_t>(withTable && row.paletteRule != PALETTE_RULE_NONE ? std::max(tableEnd, pictureBytes)
                                                                                     : pictureBytes);
    };
    reference::Dump dump;
    dump.screen = ScreenOf(c.mode);
    dump.pair = pair;
    dump.full = c.range == COLOURS_FULL;
    dump.first = NoiseBytes(length(c.saved == Saved::TableInFirst), 1);
    dump.second = NoiseBytes(length(c.saved == Saved::TableInSecond), 2);
    // The pattern modes take a table only when it is well formed (0RRR0BBB 00000GGG):
    // the one to be found is made so, one the picture's bytes reach is spoilt.
    if (row.paletteRule == PALETTE_RULE_MSX1) {
        for (long at = row.paletteOffset; at < tableEnd && at + 1 < static_cast<long>(dump.first.size()); at += 2) {
            if (c.saved == Saved::TableInFirst) {
                dump.first[at] &= 0x77;
                dump.first[at + 1] = static_cast<uint8_t>((dump.first[at + 1] & 0x07) | 1);
            } else {
                dump.first[at] |= 0x80;
            }
        }
    }
    Bytes paletteFile = NoiseBytes(c.saved == Saved::FileBsaved ? 39 : 32, 3);
    if (c.saved == Saved::FileBsaved) paletteFile[0] = 0xFE;
    bool withFile = c.saved == Saved::FileRaw || c.saved == Saved::FileBsaved;
    if (withFile) dump.palette = &paletteFile;

    ScreenData first{dump.first.data(), static_cast<DWORD>(dump.first.size())};
    ScreenData second{dump.second.data(), static_cast<DWORD>(dump.second.size())};
    PaletteData file{paletteFile.data(), static_cast<DWORD>(paletteFile.size())};
    Picture picture;
    PaletteSource source = MakePicture(&picture, c.mode, first, pair ? &second : nullptr, withFile ? &file : nullptr,
                                       c.range);

    if (row.paletteRule == PALETTE_RULE_NONE) {
        EXPECT_EQ(source, PALETTE_NONE);
    } else if (withFile) {
        EXPECT_EQ(source, PALETTE_FROM_FILE);
    } else if (row.paletteRule == PALETTE_RULE_SCREEN7 || c.saved == Saved::TableInFirst) {
        // (The pattern modes' table is made well formed above.)
        EXPECT_EQ(source, PALETTE_FROM_SCREEN);
    } else if (c.saved == Saved::TableInSecond && pair) {
        EXPECT_EQ(source, PALETTE_FROM_SECOND);
    } else {
        EXPECT_EQ(source, PALETTE_POWER_ON);
    }

    ASSERT_EQ(row.layout.imageWidth, reference::Width(dump.screen));
    ASSERT_EQ(row.layout.imageHeight, reference::Height(dump));
    std::vector<Rgb> palette = reference::Palette(dump);
    std::vector<Rgb> pixels = ProgramPixels(picture);
    int wrong = 0;
    for (int y = 0; y < row.layout.imageHeight && wrong < 5; ++y) {
        for (int x = 0; x < row.layout.imageWidth && wrong < 5; ++x) {
            Rgb want = reference::Pixel(dump, palette, x, y);
            Rgb have = pixels[static_cast<size_t>(y) * row.layout.imageWidth + x];
            if (!(want == have)) {
                ADD_FAILURE() << "(" << x << "," << y << "): " << have << " instead of " << want;
                ++wrong;
            }
        }
    }
}

std::vector<PictureCase> AllCases() {
    std::vector<PictureCase> cases;
    for (int mode = 0; mode < SCREEN_MODE_COUNT; ++mode) {
        for (ColourRange range : {COLOURS_CLASSIC, COLOURS_FULL}) {
            for (Saved saved : {Saved::FileRaw, Saved::FileBsaved, Saved::TableInFirst, Saved::TableInSecond,
                                Saved::None}) {
                cases.push_back({static_cast<ScreenMode>(mode), range, saved});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryPixel, ::testing::ValuesIn(AllCases()));

// Full-range levels and SCREEN 8's four blues, as the emulators show them.
TEST(FullColours, LevelsSpreadOverTheWholeByte) {
    const int levels[8] = {0, 36, 73, 109, 146, 182, 219, 255};
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(LevelByte(c, COLOURS_FULL), levels[c]);
        EXPECT_EQ(LevelByte(c, COLOURS_CLASSIC), 36 * c);
    }
    const int blues[4] = {0, 73, 146, 255};
    for (int b = 0; b < 4; ++b) EXPECT_EQ(Sc8Colour(b, COLOURS_FULL).rgbBlue, blues[b]);
}

struct YaeCase {
    const char* what;
    std::array<BYTE, 4> group;
    ColourRange range;
    std::array<int, 3> pixel0;  // blue, green, red
};

TEST(Yae, BothBranchesExtremesAndLimits) {
    // Palette colour i: red i/2, green 7 - i/2, blue i % 8 (levels).
    RGBQUAD palette[16];
    for (int i = 0; i < 16; ++i) {
        BYTE entry[2] = {static_cast<BYTE>((i / 2) << 4 | (i % 8)), static_cast<BYTE>(7 - i / 2)};
        palette[i] = MsxPaletteEntry(entry, COLOURS_CLASSIC);
    }
    const YaeCase cases[] = {
        // A set: palette colour 0xF (red 7, green 0, blue 7), whatever J and K are.
        {"palette colour 15", {0xFF, 0x0F, 0x0F, 0x0F}, COLOURS_CLASSIC, {252, 0, 252}},
        {"palette colour 0", {0x08, 0x00, 0x00, 0x00}, COLOURS_CLASSIC, {0, 252, 0}},
        // A clear: Y = 15 × 2 = 30, J = K = 0: red and green 240, blue 5·30/4 + 1/2 → 38 limited to 255.
        {"YJK, Y 30", {0xF0, 0xF0, 0xF0, 0xF0}, COLOURS_CLASSIC, {255, 240, 240}},
        // K = -32 (b1 & 7 = 4), J = 31 (b3 & 7 = 3, b2 & 7 = 7), Y = 0.
        {"YJK, K -32 and J 31", {0x00, 0x04, 0x07, 0x03}, COLOURS_CLASSIC, {0, 0, 248}},
        {"YJK full, K -32 and J 31", {0x00, 0x04, 0x07, 0x03}, COLOURS_FULL, {0, 0, 255}},
        // J = -32, K = 31, Y = 30: red -2 → 0, green 61 → 31, blue (150 + 64 - 31 + 2) / 4 = 46 → 31.
        {"YJK full, J -32 and K 31, limited", {0xF7, 0xF3, 0xF0, 0xF4}, COLOURS_FULL, {255, 255, 0}},
    };
    for (const YaeCase& c : cases) {
        BYTE pixels[12];
        DecodeYaeGroup(c.group.data(), palette, c.range, pixels);
        EXPECT_EQ((std::array<int, 3>{pixels[0], pixels[1], pixels[2]}), c.pixel0) << c.what;
    }
}

TEST(FourColours, EachByteIsFourPixelsLeftInTheHighBits) {
    Bytes line(128, 0);
    line[0] = 0b11'10'01'00;
    line[127] = 0b00'01'10'11;
    Picture picture;
    ScreenData data{line.data(), static_cast<DWORD>(line.size())};
    MakePicture(&picture, SC6, data, nullptr, nullptr, COLOURS_CLASSIC);
    BYTE row[256];
    DecodePictureRow(picture, 0, row);
    EXPECT_EQ(row[0], 0x32);
    EXPECT_EQ(row[1], 0x10);
    EXPECT_EQ(row[254], 0x01);
    EXPECT_EQ(row[255], 0x23);
}

TEST(PaletteFiles, ABsaveHeaderCountsOnlyWhenTheWholeTableFollowsIt) {
    // 38 bytes starting with 0xFE are taken as entries from byte 0; 39 skip the header.
    for (size_t size : {38u, 39u}) {
        Bytes file(size, 0x11);
        file[0] = 0xFE;
        Bytes screen(27136, 0);
        ScreenData first{screen.data(), static_cast<DWORD>(screen.size())};
        PaletteData palette{file.data(), static_cast<DWORD>(file.size())};
        Picture picture;
        EXPECT_EQ(MakePicture(&picture, SC5, first, nullptr, &palette, COLOURS_CLASSIC), PALETTE_FROM_FILE);
        // Entry 0 is 0xFE 0x11 (red 7, blue 6, green 1) read raw, or 0x11 0x11 after the header.
        Rgb entry0{picture.palette[0].rgbRed, picture.palette[0].rgbGreen, picture.palette[0].rgbBlue};
        EXPECT_EQ(entry0, size == 38 ? (Rgb{252, 36, 216}) : (Rgb{36, 36, 36})) << size;
    }
    // SCREEN 7 keeps reading its .PL7 from the first byte.
    Bytes file(39, 0x11);
    file[0] = 0xFE;
    Bytes screen(64160, 0);
    ScreenData first{screen.data(), static_cast<DWORD>(screen.size())};
    PaletteData palette{file.data(), static_cast<DWORD>(file.size())};
    Picture picture;
    MakePicture(&picture, SC7, first, nullptr, &palette, COLOURS_CLASSIC);
    EXPECT_EQ(picture.palette[0].rgbRed, 252);
}

}  // namespace
