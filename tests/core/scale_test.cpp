// Thumbnails: the fitted size, area averaging, and the PNG of a picture made small.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/png.h"
#include "core/scale.h"
#include "tests/support/decoded_image.h"
#include "tests/support/msx_reference.h"
#include "tests/support/noise.h"
#include "tests/support/temp_dir.h"
#include "win16/kernel.h"

namespace {

// The SCREEN 8 picture of `data`, which must outlive it.
Picture Sc8Picture(const std::vector<BYTE>& data) {
    Picture picture;
    MakePicture(&picture, SC8, ScreenData{data.data(), static_cast<DWORD>(data.size())}, nullptr, nullptr,
                COLOURS_CLASSIC);
    return picture;
}

TEST(FittedSize, SmallerByOneFactorNeverLarger) {
    struct Case {
        int width, height, size, fittedWidth, fittedHeight;
    } cases[] = {
        {512, 424, 128, 128, 106}, {256, 212, 128, 128, 106}, {256, 212, 256, 256, 212}, {256, 212, 1000, 256, 212},
        {512, 424, 100, 100, 83},  {256, 424, 128, 77, 128},  {256, 212, 1, 1, 1},
    };
    for (const Case& c : cases) {
        int width = 0, height = 0;
        FittedSize(c.width, c.height, c.size, &width, &height);
        EXPECT_EQ(width, c.fittedWidth) << c.width << "x" << c.height << " in " << c.size;
        EXPECT_EQ(height, c.fittedHeight) << c.width << "x" << c.height << " in " << c.size;
    }
}

TEST(AreaAverage, EachPixelIsTheMeanOfTheAreaItCovers) {
    // 4 x 2 into 2 x 1: each output pixel averages a 2 x 2 block.
    std::vector<BYTE> from = {0,   0,   0,   100, 100, 100, 10, 20, 30, 10, 20, 30,
                              200, 200, 200, 100, 100, 100, 50, 60, 70, 30, 40, 50};
    std::vector<BYTE> to(2 * 3);
    AreaAverage(from.data(), 4, 2, to.data(), 2, 1);
    EXPECT_EQ(to, (std::vector<BYTE>{100, 100, 100, 25, 35, 45}));

    // 3 x 1 into 2 x 1: a pixel counted by the half of it each side covers.
    std::vector<BYTE> three = {0, 0, 0, 90, 90, 90, 180, 180, 180};
    std::vector<BYTE> two(2 * 3);
    AreaAverage(three.data(), 3, 1, two.data(), 2, 1);
    EXPECT_EQ(two, (std::vector<BYTE>{30, 30, 30, 150, 150, 150}));

    // The same size is the same picture.
    std::vector<BYTE> same(three.size());
    AreaAverage(three.data(), 3, 1, same.data(), 3, 1);
    EXPECT_EQ(same, three);
}

// A SCREEN 8 picture of 2 x 2 blocks each of one colour made half as large: each
// pixel is its block's colour, exactly.
TEST(Thumbnail, APictureOfBlocksHalvedShowsEachBlock) {
    std::vector<BYTE> data(256 * 212);
    for (int y = 0; y < 212; ++y) {
        for (int x = 0; x < 256; ++x) data[static_cast<size_t>(y) * 256 + x] = static_cast<BYTE>((x / 2) * 7 + (y / 2) * 3);
    }
    Picture picture = Sc8Picture(data);
    TempDir dir;
    std::string name = dir.File("thumb.png");
    OFSTRUCT info;
    HFILE file = OpenFile(name.c_str(), &info, OF_CREATE);
    std::vector<int> reports;
    ProgressSink progress{&reports, [](void* c, int percent) { static_cast<std::vector<int>*>(c)->push_back(percent); },
                          [](void*) -> BOOL { return FALSE; }};
    ByteSink sink = FileSink(file);
    ASSERT_EQ(EmitPngThumbnail(&sink, &picture, 128, &progress), EMIT_COMPLETED);
    ASSERT_EQ(_lclose(file), 0);
    EXPECT_EQ(reports.size(), 2u + 212u);
    EXPECT_EQ(reports.back(), 96);

    DecodedImage png = DecodePng(ReadWholeFile(name));
    ASSERT_TRUE(png.ok) << png.error;
    ASSERT_EQ(png.width, 128);
    ASSERT_EQ(png.height, 106);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_RGB);
    int wrong = 0;
    for (int y = 0; y < 106; ++y) {
        for (int x = 0; x < 128; ++x) {
            RGBQUAD colour = Sc8PaletteEntry((x * 7 + y * 3) & 0xFF);
            uint32_t want = static_cast<uint32_t>(colour.rgbRed) << 16 | colour.rgbGreen << 8 | colour.rgbBlue;
            if (png.At(x, y) != want && wrong++ < 3) ADD_FAILURE() << "(" << x << "," << y << ")";
        }
    }
}

TEST(Thumbnail, CancelledWhileDecodingWritesNothing) {
    std::vector<BYTE> data(256 * 212, 0x55);
    Picture picture = Sc8Picture(data);
    TempDir dir;
    std::string name = dir.File("thumb.png");
    OFSTRUCT info;
    HFILE file = OpenFile(name.c_str(), &info, OF_CREATE);
    int reports = 0;
    ProgressSink progress{&reports, [](void* c, int) { ++*static_cast<int*>(c); },
                          [](void* c) -> BOOL { return *static_cast<int*>(c) >= 50; }};
    ByteSink sink = FileSink(file);
    EXPECT_EQ(EmitPngThumbnail(&sink, &picture, 64, &progress), EMIT_CANCELLED);
    EXPECT_EQ(reports, 50);
    ASSERT_EQ(_lclose(file), 0);
    EXPECT_TRUE(ReadWholeFile(name).empty());
}

// A thumbnail no smaller than its picture is the picture itself, in RGB: in every
// mode, whatever its bitmap holds (SCREEN 6's 2-bit pixels in 4-bit rows, SCREEN 5's
// and 7's nibbles, SCREEN 8's bytes, the YJK modes' blue, green, red), and in both
// colour ranges, every pixel is the colour the rules worked out on their own give.
TEST(Thumbnail, OfEveryModeAtItsOwnSizeIsThePicture) {
    for (int value = 0; value < SCREEN_MODE_COUNT; ++value) {
        ScreenMode mode = static_cast<ScreenMode>(value);
        const ScreenModeRow& row = ModeRow(mode);
        for (ColourRange range : {COLOURS_CLASSIC, COLOURS_FULL}) {
            SCOPED_TRACE(std::string(row.optionName) + (range == COLOURS_FULL ? " full" : " classic"));
            reference::Dump dump;
            ASSERT_TRUE(reference::ScreenOfNumber(std::atoi(row.screenNumber), &dump.screen));
            dump.pair = row.fields == 2;
            dump.full = range == COLOURS_FULL;
            // With the palette table where the mode keeps one, so that its colours are noise too.
            size_t length = static_cast<size_t>(row.pictureBytes);
            if (row.paletteRule != PALETTE_RULE_NONE) {
                length = std::max<size_t>(length, row.paletteOffset + MSX_PALETTE_BYTES);
            }
            dump.first = NoiseBytes(length, 2 * static_cast<uint32_t>(value) + 1);
            dump.second = NoiseBytes(length, 2 * static_cast<uint32_t>(value) + 2);
            // The pattern modes take only a well-formed table: 0RRR0BBB 00000GGG.
            for (size_t at = row.paletteOffset; row.paletteRule == PALETTE_RULE_MSX1 && at < row.paletteOffset + 32;
                 at += 2) {
                dump.first[at] &= 0x77;
                dump.first[at + 1] = static_cast<uint8_t>((dump.first[at + 1] & 0x07) | 1);
            }
            ScreenData first{dump.first.data(), static_cast<DWORD>(dump.first.size())};
            ScreenData second{dump.second.data(), static_cast<DWORD>(dump.second.size())};
            Picture picture;
            MakePicture(&picture, mode, first, dump.pair ? &second : nullptr, nullptr, range);

            TempDir dir;
            std::string name = dir.File("thumb.png");
            OFSTRUCT info;
            HFILE file = OpenFile(name.c_str(), &info, OF_CREATE);
            ProgressSink quiet{nullptr, [](void*, int) {}, [](void*) -> BOOL { return FALSE; }};
            ByteSink sink = FileSink(file);
            ASSERT_EQ(EmitPngThumbnail(&sink, &picture, 512, &quiet), EMIT_COMPLETED);
            ASSERT_EQ(_lclose(file), 0);
            DecodedImage png = DecodePng(ReadWholeFile(name));
            ASSERT_TRUE(png.ok) << png.error;
            ASSERT_EQ(png.width, reference::Width(dump.screen));
            ASSERT_EQ(png.height, reference::Height(dump));
            std::vector<reference::Rgb> palette = reference::Palette(dump);
            int wrong = 0;
            for (int y = 0; y < png.height && wrong < 3; ++y) {
                for (int x = 0; x < png.width && wrong < 3; ++x) {
                    reference::Rgb want = reference::Pixel(dump, palette, x, y);
                    uint32_t pixel = png.At(x, y);
                    reference::Rgb have{static_cast<int>(pixel >> 16), static_cast<int>(pixel >> 8 & 0xFF),
                                        static_cast<int>(pixel & 0xFF)};
                    if (!(have == want)) {
                        ADD_FAILURE() << "(" << x << "," << y << "): " << have << " instead of " << want;
                        ++wrong;
                    }
                }
            }
        }
    }
}

}  // namespace
