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
