// The vector decoders of YJK lines equal the scalar rule byte for byte, on made-up
// groups and on the samples' pictures, in every YJK mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/avx2.h"
#include "core/decode.h"
#include "core/yjk.h"
#include "core/yjk_vector.h"
#include "tests/support/msx_reference.h"
#include "tests/support/noise.h"

namespace {

std::vector<BYTE> Scalar(const std::vector<BYTE>& line, ColourRange range) {
    std::vector<BYTE> row(line.size() * 3);
    for (size_t group = 0; group + 4 <= line.size(); group += 4) yjk::Group(&line[group], range, &row[3 * group]);
    return row;
}

std::vector<BYTE> Vector(const std::vector<BYTE>& line, ColourRange range) {
    std::vector<BYTE> row(line.size() * 3);
    DecodeYjkVector(line.data(), static_cast<int>(line.size()), range, row.data());
    return row;
}

// Every J and K, each at the darkest, the brightest and two middle luminances:
// the limits and the rounding of negative values are where the two could part.
TEST(YjkVector, EqualsTheScalarRuleForEveryChroma) {
    if (!Avx2Available()) GTEST_SKIP() << "no vector instructions here: the scalar rule is used";
    std::vector<BYTE> line;
    for (int j = 0; j < 64; ++j) {
        for (int k = 0; k < 64; ++k) {
            const int ys[4] = {0, 31, 15, 16};
            line.push_back(static_cast<BYTE>(ys[0] << 3 | (k & 7)));
            line.push_back(static_cast<BYTE>(ys[1] << 3 | (k >> 3)));
            line.push_back(static_cast<BYTE>(ys[2] << 3 | (j & 7)));
            line.push_back(static_cast<BYTE>(ys[3] << 3 | (j >> 3)));
        }
    }
    for (ColourRange range : {COLOURS_CLASSIC, COLOURS_FULL}) EXPECT_EQ(Vector(line, range), Scalar(line, range));
}

TEST(YjkVector, EqualsTheScalarRuleForMillionsOfRandomGroups) {
    if (!Avx2Available()) GTEST_SKIP() << "no vector instructions here: the scalar rule is used";
    // Not a multiple of 32 bytes: the tail goes through the scalar rule.
    const size_t length = 4 * 1000 + 12;
    for (int round = 0; round < 1000; ++round) {
        std::vector<BYTE> line = NoiseBytes(length, static_cast<uint32_t>(round));
        for (ColourRange range : {COLOURS_CLASSIC, COLOURS_FULL}) {
            ASSERT_EQ(Vector(line, range), Scalar(line, range)) << "round " << round;
        }
    }
}

}  // namespace

namespace {

// SCREEN 10 and 11: both kinds of pixel, every palette colour, random groups.
TEST(YaeVector, EqualsTheScalarRuleForMillionsOfRandomGroups) {
    if (!Avx2Available()) GTEST_SKIP() << "no vector instructions here: the scalar rule is used";
    RGBQUAD palette[16];
    for (int i = 0; i < 16; ++i) {
        palette[i] = RGBQUAD{static_cast<BYTE>(i * 16), static_cast<BYTE>(255 - i * 7), static_cast<BYTE>(i * 11 + 3), 0};
    }
    const size_t length = 4 * 1000 + 12;
    for (int round = 0; round < 1000; ++round) {
        std::vector<BYTE> line = NoiseBytes(length, static_cast<uint32_t>(1000 + round));
        for (ColourRange range : {COLOURS_CLASSIC, COLOURS_FULL}) {
            std::vector<BYTE> scalar(line.size() * 3), vector(line.size() * 3);
            for (size_t group = 0; group + 4 <= line.size(); group += 4) {
                yjk::YaeGroup(&line[group], palette, range, &scalar[3 * group]);
            }
            DecodeYaeVector(line.data(), static_cast<int>(line.size()), palette, range, vector.data());
            ASSERT_EQ(vector, scalar) << "round " << round;
        }
    }
}

}  // namespace

namespace {

std::vector<BYTE> SampleData(const char* name) {
    std::ifstream in(std::string(PIXADOR_SOURCE_DIR) + "/samples/" + name, std::ios::binary);
    std::vector<BYTE> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return file.size() > 7 ? std::vector<BYTE>(file.begin() + 7, file.end()) : std::vector<BYTE>();
}

// Every row of `picture`, decoded by the vector decoder where the processor has
// it, or by the scalar rule alone.
std::vector<BYTE> Rows(const Picture& picture, bool vector) {
    const ModeLayoutRow& layout = picture.row->layout;
    std::vector<BYTE> rows(static_cast<size_t>(layout.bytesPerRow) * layout.imageHeight);
    UseVectorDecoding(vector ? TRUE : FALSE);
    for (int y = 0; y < layout.imageHeight; ++y) DecodePictureRow(picture, y, &rows[static_cast<size_t>(y) * layout.bytesPerRow]);
    UseVectorDecoding(TRUE);
    return rows;
}

// The samples' YJK pictures (a test card of SCREEN 12, a sky of SCREEN 10 with
// palette colours over it, read as SCREEN 11 too, and both as the fields of a
// pair) decode to the same rows by the scalar rule, the reference, and by the
// vector decoder; and the scalar rule's are the colours of the rules worked out
// on their own.
TEST(YjkDecoders, TheScalarRuleAndTheVectorDecoderAgreeOnRealPictures) {
    std::vector<BYTE> card = SampleData("CARD.SCC"), sky = SampleData("RAINBOW.SCA");
    ASSERT_GE(card.size(), 54272u);
    ASSERT_GE(sky.size(), 54272u);
    struct Case {
        ScreenMode mode;
        reference::Screen screen;
        const std::vector<BYTE>* first;
        const std::vector<BYTE>* second;
    } cases[] = {
        {SC12, reference::Screen::S12, &card, nullptr},    {SC10, reference::Screen::S10, &sky, nullptr},
        {SC11, reference::Screen::S11, &sky, nullptr},     {SC12INT, reference::Screen::S12, &card, &sky},
        {SC10INT, reference::Screen::S10, &sky, &card},    {SC11INT, reference::Screen::S11, &sky, &card},
    };
    for (const Case& c : cases) {
        for (ColourRange range : {COLOURS_CLASSIC, COLOURS_FULL}) {
            SCOPED_TRACE(std::string(ModeRow(c.mode).optionName) + (range == COLOURS_FULL ? " full" : " classic"));
            ScreenData first{c.first->data(), static_cast<DWORD>(c.first->size())};
            ScreenData second = c.second != nullptr ? ScreenData{c.second->data(), static_cast<DWORD>(c.second->size())}
                                                    : first;
            Picture picture;
            MakePicture(&picture, c.mode, first, c.second != nullptr ? &second : nullptr, nullptr, range);
            std::vector<BYTE> scalar = Rows(picture, false);
            ASSERT_EQ(Rows(picture, true), scalar);

            reference::Dump dump;
            dump.screen = c.screen;
            dump.pair = c.second != nullptr;
            dump.first = *c.first;
            if (c.second != nullptr) dump.second = *c.second;
            dump.full = range == COLOURS_FULL;
            std::vector<reference::Rgb> palette = reference::Palette(dump);
            const ModeLayoutRow& layout = picture.row->layout;
            int wrong = 0;
            for (int y = 0; y < layout.imageHeight && wrong < 5; ++y) {
                for (int x = 0; x < layout.imageWidth && wrong < 5; ++x) {
                    const BYTE* bgr = &scalar[static_cast<size_t>(y) * layout.bytesPerRow + 3 * x];
                    reference::Rgb want = reference::Pixel(dump, palette, x, y);
                    if (!(reference::Rgb{bgr[2], bgr[1], bgr[0]} == want)) {
                        ADD_FAILURE() << "(" << x << "," << y << ") of the scalar rule is not " << want;
                        ++wrong;
                    }
                }
            }
        }
    }
}

}  // namespace
