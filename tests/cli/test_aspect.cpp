// --aspect: the picture drawn in a real MSX's pixel shape. square writes the very
// bytes a conversion always wrote; 60hz and 50hz widen each row to the shape's
// width, each pixel the mean of the bitmap pixels it covers (worked out here in
// whole numbers from the square picture's pixels); a word it does not know is a
// usage error.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/cli/expected_bitmap.h"
#include "tests/cli/fixtures.h"
#include "tests/support/decoded_image.h"

namespace cli_test {
namespace {

struct AspectMode {
    const char* mode;  // the -m word
    int fields;
    int width, height;  // of the bitmap
    int width60, width50;  // drawn in the two MSX shapes: width × 65/57 or 236/171 (a 256-dot
                           // mode's dot; two dots of a 512 one, or two lines of 424 rows, keep it)
};

const AspectMode kModes[] = {
    {"sc8", 1, 256, 212, 292, 353},     {"sc7", 1, 512, 424, 584, 707},  {"sc6", 1, 512, 424, 584, 707},
    {"sc12", 1, 256, 212, 292, 353},    {"sc10", 1, 256, 212, 292, 353}, {"sc2", 1, 256, 192, 292, 353},
    {"sc5int", 2, 256, 424, 584, 707},
};

// The files of `mode` in `dir`: one screen, or a pair's two.
std::vector<std::string> Screens(const ScratchDirectory& dir, const AspectMode& mode) {
    std::vector<std::string> screens = {dir.Path("FIRST.BIN")};
    WriteScreenFile(screens[0], NoiseBytes(0xFAA0, 3));
    if (mode.fields == 2) {
        screens.push_back(dir.Path("SECOND.BIN"));
        WriteScreenFile(screens[1], NoiseBytes(0xFAA0, 4));
    }
    return screens;
}

Bytes Convert(const ScratchDirectory& dir, const AspectMode& mode, const std::vector<std::string>& options,
              const char* output) {
    std::vector<std::string> args = {"-q", "-y", "-m", mode.mode};
    args.insert(args.end(), options.begin(), options.end());
    for (const std::string& screen : Screens(dir, mode)) args.push_back(screen);
    args.insert(args.end(), {"-o", dir.Path(output)});
    RunResult run = RunConverter(args);
    EXPECT_EQ(run.status, 0) << run.errors;
    return ReadBytes(dir.Path(output));
}

// The colour of each pixel of a decoded picture, through its palette if it has one.
std::vector<uint32_t> Colours(const DecodedImage& image) {
    std::vector<uint32_t> colours;
    for (uint32_t pixel : image.pixels) {
        if (image.colourType == PNG_COLOR_TYPE_PALETTE) {
            const auto& entry = image.palette.at(pixel);
            pixel = static_cast<uint32_t>(entry[0]) << 16 | entry[1] << 8 | entry[2];
        }
        colours.push_back(pixel);
    }
    return colours;
}

// `square` (width × height colours) widened to `toWidth`: pixel x of a row covers
// [x × width, (x + 1) × width) in units of 1/toWidth bitmap pixels, and is the mean
// of what it covers, half rounded up.
std::vector<uint32_t> Widened(const std::vector<uint32_t>& square, int width, int height, int toWidth) {
    std::vector<uint32_t> out;
    for (int y = 0; y < height; ++y) {
        for (long x = 0; x < toWidth; ++x) {
            long left = x * width, right = left + width, sum[3] = {0, 0, 0};
            for (long s = left / toWidth; s * toWidth < right; ++s) {
                long cover = std::min(right, (s + 1) * toWidth) - std::max(left, s * toWidth);
                uint32_t p = square[static_cast<size_t>(y) * width + s];
                for (int k = 0; k < 3; ++k) sum[k] += cover * static_cast<long>((p >> (16 - 8 * k)) & 0xFF);
            }
            uint32_t mean = 0;
            for (int k = 0; k < 3; ++k) mean |= static_cast<uint32_t>((2 * sum[k] + width) / (2 * width)) << (16 - 8 * k);
            out.push_back(mean);
        }
    }
    return out;
}

// --aspect square is no option at all: the same bytes, BMP and PNG, and for
// SCREEN 8 the bitmap its format's rules give.
TEST(Aspect, SquareWritesTodaysBytes) {
    for (const AspectMode& mode : kModes) {
        SCOPED_TRACE(mode.mode);
        ScratchDirectory dir;
        for (const char* type : {"bmp", "png"}) {
            Bytes plain = Convert(dir, mode, {"-t", type}, "PLAIN");
            EXPECT_FALSE(plain.empty());
            EXPECT_EQ(Convert(dir, mode, {"-t", type, "--aspect", "square"}, "SQUARE"), plain) << type;
        }
        if (std::string(mode.mode) == "sc8") {
            EXPECT_EQ(Convert(dir, mode, {"--aspect=square"}, "SC8.BMP"),
                      ExpectedBitmap(Mode::Sc8, NoiseBytes(0xFAA0, 3), nullptr, nullptr));
        }
    }
}

// Each mode in each MSX shape, as a .BMP and a PNG: as tall as the bitmap, as wide
// as the shape makes it, each row the square picture's row widened.
TEST(Aspect, MsxShapesWidenEachRowByTheBoxFilter) {
    for (const AspectMode& mode : kModes) {
        ScratchDirectory dir;
        DecodedImage square = DecodeBmp(Convert(dir, mode, {}, "SQUARE.BMP"));
        ASSERT_TRUE(square.ok) << square.error;
        ASSERT_EQ(square.width, mode.width);
        ASSERT_EQ(square.height, mode.height);
        std::vector<uint32_t> colours = Colours(square);
        for (auto [word, width] : {std::pair{"60hz", mode.width60}, std::pair{"50hz", mode.width50}}) {
            std::vector<uint32_t> expected = Widened(colours, mode.width, mode.height, width);
            for (const char* type : {"bmp", "png"}) {
                SCOPED_TRACE(std::string(mode.mode) + " " + word + " " + type);
                Bytes file = Convert(dir, mode, {"--aspect", word, "-t", type}, "SHAPED");
                DecodedImage shaped = std::string(type) == "bmp" ? DecodeBmp(file) : DecodePng(file);
                ASSERT_TRUE(shaped.ok) << shaped.error;
                EXPECT_EQ(shaped.width, width);
                EXPECT_EQ(shaped.height, mode.height);
                EXPECT_EQ(shaped.colourType, PNG_COLOR_TYPE_RGB);
                EXPECT_EQ(shaped.pixels, expected);
                if (std::string(type) == "bmp") {
                    // 24 bits a pixel, rows padded to whole 32-bit words.
                    EXPECT_EQ(file.size(), 54u + static_cast<size_t>((width * 3 + 3) / 4 * 4) * mode.height);
                }
            }
        }
    }
}

// A thumbnail keeps the bitmap's square pixels: -s with --aspect square is -s.
TEST(Aspect, ThumbnailsStaySquare) {
    ScratchDirectory dir;
    const AspectMode& sc8 = kModes[0];
    EXPECT_EQ(Convert(dir, sc8, {"-s", "64", "--aspect", "square"}, "A.png"), Convert(dir, sc8, {"-s", "64"}, "B.png"));
}

// A word it does not know is a usage error: one line that names the words, the
// usage, status 2, nothing written; so is a shape with a thumbnail.
TEST(Aspect, AnUnknownShapeIsRefusedInOneLine) {
    ScratchDirectory dir;
    WriteScreenFile(dir.Path("A.SC8"), NoiseBytes(54272, 1));
    struct Refusal {
        std::vector<std::string> options;
        std::string line;
    };
    const Refusal refusals[] = {
        {{"--aspect", "4:3"}, "pixador-convert: unknown aspect \"4:3\": use square, 60hz or 50hz\n"},
        {{"--aspect=60Hz"}, "pixador-convert: unknown aspect \"60Hz\": use square, 60hz or 50hz\n"},
        {{"--aspect="}, "pixador-convert: --aspect needs a value that is not empty\n"},
        {{"--aspect", "60hz", "--aspect", "50hz"}, "pixador-convert: --aspect is given more than once\n"},
        {{"-s", "64", "--aspect", "50hz"},
         "pixador-convert: -s (--size) makes a thumbnail of the bitmap's own pixels: it takes no --aspect 50hz\n"},
    };
    for (const Refusal& r : refusals) {
        std::vector<std::string> args = r.options;
        args.insert(args.end(), {dir.Path("A.SC8"), "-o", dir.Path("A.png")});
        RunResult run = RunConverter(args);
        EXPECT_EQ(run.status, 2) << run.errors;
        EXPECT_EQ(run.errors.substr(0, run.errors.find('\n') + 1), r.line);
        EXPECT_NE(run.errors.find("usage: pixador-convert"), std::string::npos);
        EXPECT_FALSE(Exists(dir.Path("A.png")));
    }
}

}  // namespace
}  // namespace cli_test
