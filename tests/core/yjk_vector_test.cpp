// The vector decoder of SCREEN 12 lines equals the scalar rule byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/yjk.h"
#include "core/yjk_vector.h"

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
    if (!VectorYjkAvailable()) GTEST_SKIP() << "no vector instructions here: the scalar rule is used";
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
    if (!VectorYjkAvailable()) GTEST_SKIP() << "no vector instructions here: the scalar rule is used";
    std::vector<BYTE> line(4 * 1000 + 12);  // not a multiple of 16: the tail goes through the scalar rule
    uint32_t state = 12345;
    for (int round = 0; round < 1000; ++round) {
        for (BYTE& b : line) {
            state = state * 1664525u + 1013904223u;
            b = static_cast<BYTE>(state >> 24);
        }
        for (ColourRange range : {COLOURS_CLASSIC, COLOURS_FULL}) {
            ASSERT_EQ(Vector(line, range), Scalar(line, range)) << "round " << round;
        }
    }
}

}  // namespace

namespace {

// SCREEN 10 and 11: both kinds of pixel, every palette colour, random groups.
TEST(YaeVector, EqualsTheScalarRuleForMillionsOfRandomGroups) {
    if (!VectorYjkAvailable()) GTEST_SKIP() << "no vector instructions here: the scalar rule is used";
    RGBQUAD palette[16];
    for (int i = 0; i < 16; ++i) {
        palette[i] = RGBQUAD{static_cast<BYTE>(i * 16), static_cast<BYTE>(255 - i * 7), static_cast<BYTE>(i * 11 + 3), 0};
    }
    std::vector<BYTE> line(4 * 1000 + 12);
    uint32_t state = 777;
    for (int round = 0; round < 1000; ++round) {
        for (BYTE& b : line) {
            state = state * 1664525u + 1013904223u;
            b = static_cast<BYTE>(state >> 24);
        }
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
