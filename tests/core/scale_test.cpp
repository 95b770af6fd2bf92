// Thumbnails: the fitted size, area averaging, and the PNG of a picture made small.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// The fitted size as it was worked out in doubles: the factor min(1, size / width,
// size / height), each side lround(side × factor), at least 1.
void FittedSizeInDoubles(int width, int height, int size, int* fittedWidth, int* fittedHeight) {
    double factor = std::fmin(1.0, std::fmin(static_cast<double>(size) / width, static_cast<double>(size) / height));
    *fittedWidth = std::max(1, static_cast<int>(std::lround(width * factor)));
    *fittedHeight = std::max(1, static_cast<int>(std::lround(height * factor)));
}

// Worked out in integers, the size is the one the doubles gave, for the size of
// every mode's picture and every size asked for up to 1,024.
TEST(FittedSize, TheSameAsInDoublesForEveryModeAndSize) {
    for (int mode = 0; mode < SCREEN_MODE_COUNT; ++mode) {
        const ModeLayoutRow& layout = ModeLayout(static_cast<ScreenMode>(mode));
        for (int size = 1; size <= 1024; ++size) {
            int width = 0, height = 0, doubleWidth = 0, doubleHeight = 0;
            FittedSize(layout.imageWidth, layout.imageHeight, size, &width, &height);
            FittedSizeInDoubles(layout.imageWidth, layout.imageHeight, size, &doubleWidth, &doubleHeight);
            ASSERT_EQ(width, doubleWidth) << ModeRow(static_cast<ScreenMode>(mode)).optionName << " in " << size;
            ASSERT_EQ(height, doubleHeight) << ModeRow(static_cast<ScreenMode>(mode)).optionName << " in " << size;
        }
    }
}

// The exact mean of the area that pixel (i, j) of a `toWidth` × `toHeight` result
// covers, as a fraction numerator / (width × height): each source pixel weighed by
// the area of it covered, on axes where a source pixel is toWidth (toHeight) long
// and a result pixel width (height).
int64_t CoveredSum(const std::vector<BYTE>& from, int width, int height, int toWidth, int toHeight, int i, int j,
                   int channel) {
    auto overlap = [](int64_t a0, int64_t a1, int64_t b0, int64_t b1) {
        int64_t low = std::max(a0, b0), high = std::min(a1, b1);
        return high > low ? high - low : 0;
    };
    int64_t sum = 0;
    // The source pixels that can overlap: from the one the area starts in.
    const int firstT = static_cast<int>(int64_t{j} * height / toHeight), firstS = static_cast<int>(int64_t{i} * width / toWidth);
    for (int t = firstT; t < height; ++t) {
        int64_t down = overlap(int64_t{j} * height, int64_t{j + 1} * height, int64_t{t} * toHeight, int64_t{t + 1} * toHeight);
        if (down == 0) break;
        for (int s = firstS; s < width; ++s) {
            int64_t across = overlap(int64_t{i} * width, int64_t{i + 1} * width, int64_t{s} * toWidth, int64_t{s + 1} * toWidth);
            if (across == 0) break;
            sum += across * down * from[(static_cast<size_t>(t) * width + s) * 3 + channel];
        }
    }
    return sum;
}

// The averaging as it was done in doubles, one direction at a time with fmin and
// fmax, rounded by lround.
void AreaAverageInDoubles(const std::vector<BYTE>& from, int width, int height, std::vector<BYTE>* to, int toWidth,
                          int toHeight) {
    auto line = [](const double* f, int count, int stride, double* t, int toCount, int toStride) {
        double step = static_cast<double>(count) / toCount;
        for (int i = 0; i < toCount; ++i) {
            double start = i * step, end = start + step, sum = 0;
            for (int s = static_cast<int>(start); s < count && s < end; ++s) {
                sum += (std::fmin(end, s + 1.0) - std::fmax(start, static_cast<double>(s))) * f[s * stride];
            }
            t[i * toStride] = sum / step;
        }
    };
    std::vector<double> source(from.begin(), from.end());
    std::vector<double> across(static_cast<size_t>(toWidth) * height * 3), down(static_cast<size_t>(toWidth) * toHeight * 3);
    for (int y = 0; y < height; ++y) {
        for (int c = 0; c < 3; ++c) line(&source[static_cast<size_t>(y) * width * 3 + c], width, 3, &across[static_cast<size_t>(y) * toWidth * 3 + c], toWidth, 3);
    }
    for (int x = 0; x < toWidth * 3; ++x) line(&across[x], height, toWidth * 3, &down[x], toHeight, toWidth * 3);
    to->resize(down.size());
    for (size_t i = 0; i < down.size(); ++i) (*to)[i] = static_cast<BYTE>(std::clamp(std::lround(down[i]), 0L, 255L));
}

// Every pixel is the exact mean of its area rounded to the nearest value, halves
// up. Against the doubles of before: the same wherever the mean is no half (every
// pixel when the factor is whole and the means are whole or no halves), and at
// most 1 apart where it is one, which the doubles rounded either way.
TEST(AreaAverage, TheExactMeanRoundedHalvesUp) {
    struct Case {
        int width, height, toWidth, toHeight;
    } cases[] = {
        {512, 424, 128, 106}, {256, 212, 128, 106}, {256, 424, 77, 128}, {512, 424, 100, 83},
        {256, 212, 100, 83},  {37, 29, 5, 3},       {7, 5, 3, 2},         {9, 9, 3, 3},
        {64, 48, 64, 48},     {300, 1, 7, 1},       {1, 300, 1, 11},      {5, 5, 1, 1},
    };
    int allHalves = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " into " + std::to_string(c.toWidth) +
                     "x" + std::to_string(c.toHeight));
        std::vector<BYTE> from = NoiseBytes(static_cast<size_t>(c.width) * c.height * 3, static_cast<uint32_t>(c.width + c.toWidth));
        // Blocks of two colours as well, so that means fall on halves.
        if (c.width % 2 == 0) {
            for (size_t i = 0; i < from.size(); ++i) from[i] = (i / 3) % 2 == 0 ? 10 : 13;
        }
        std::vector<BYTE> to(static_cast<size_t>(c.toWidth) * c.toHeight * 3), before;
        ASSERT_TRUE(AreaAverage(from.data(), c.width, c.height, to.data(), c.toWidth, c.toHeight));
        AreaAverageInDoubles(from, c.width, c.height, &before, c.toWidth, c.toHeight);
        const int64_t whole = int64_t{c.width} * c.height;
        int halves = 0, wrong = 0;
        for (int j = 0; j < c.toHeight; ++j) {
            for (int i = 0; i < c.toWidth; ++i) {
                for (int channel = 0; channel < 3; ++channel) {
                    int64_t sum = CoveredSum(from, c.width, c.height, c.toWidth, c.toHeight, i, j, channel);
                    size_t at = (static_cast<size_t>(j) * c.toWidth + i) * 3 + channel;
                    int64_t exact = (2 * sum + whole) / (2 * whole);
                    bool half = (2 * sum) % (2 * whole) == whole;
                    halves += half;
                    if (to[at] != exact && wrong++ < 3) ADD_FAILURE() << "(" << i << "," << j << "): " << int(to[at]) << " instead of " << exact;
                    int difference = std::abs(int(to[at]) - int(before[at]));
                    if (half ? difference > 1 : difference != 0) {
                        if (wrong++ < 3) ADD_FAILURE() << "(" << i << "," << j << "): " << int(to[at]) << " where the doubles gave " << int(before[at]);
                    }
                }
            }
        }
        if (c.width % c.toWidth == 0 && c.height % c.toHeight == 0 && halves == 0) {
            EXPECT_EQ(to, before) << "a whole factor without halves: the same as before";
        }
        allHalves += halves;
    }
    EXPECT_GT(allHalves, 0) << "the cases reach means that are halves";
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
    // The blocks' colours are SCREEN 8's, no more than 256: an indexed PNG.
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
    int wrong = 0;
    for (int y = 0; y < 106; ++y) {
        for (int x = 0; x < 128; ++x) {
            RGBQUAD colour = Sc8PaletteEntry((x * 7 + y * 3) & 0xFF);
            uint32_t want = static_cast<uint32_t>(colour.rgbRed) << 16 | colour.rgbGreen << 8 | colour.rgbBlue;
            if (png.Colour(x, y) != want && wrong++ < 3) ADD_FAILURE() << "(" << x << "," << y << ")";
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

// A thumbnail no smaller than its picture is the picture itself: in every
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
                    uint32_t pixel = png.Colour(x, y);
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
