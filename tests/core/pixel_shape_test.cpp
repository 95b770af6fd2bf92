// The MSX's dot shapes, worked out again here from the video chip's clock and
// the 4:3 screen's picture, and the widths pictures take in them.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>

#include "core/modes.h"
#include "core/pixel_shape.h"

namespace {

// A 256-dot mode's dot on a 4:3 screen: a dot is 4 of the 1368 clock cycles of
// a line; the screen's width shows `activeUs` of a `lineUs` line, its height
// `lines` lines of a field.
double DotWidthOverHeight(double activeUs, double lineUs, int lines) {
    double shareOfLine = activeUs / lineUs;
    double dotWidth = 4.0 * (4.0 / 1368.0) / shareOfLine;  // of a screen 4 wide
    double dotHeight = 3.0 / lines;                        // and 3 high
    return dotWidth / dotHeight;
}

TEST(PixelShape, DotsAreTheShapesTheirClockAndTheScreenGive) {
    double ntscLineUs = 1e6 / (4.5e6 / 286);  // 525/60: 4.5 MHz over 286 a line
    double ntscActiveUs = 704 / 13.5;         // Rec. 601's 4:3 picture
    double palActiveUs = 768 / 14.75;         // square samples of 625/50
    struct Case {
        PixelShape shape;
        const char* word;
        double expected;
    } cases[] = {
        {SHAPE_SQUARE, "square", 1.0},
        {SHAPE_60HZ, "60hz", DotWidthOverHeight(ntscActiveUs, ntscLineUs, 240)},
        {SHAPE_50HZ, "50hz", DotWidthOverHeight(palActiveUs, 64.0, 288)},
    };
    for (const Case& c : cases) {
        const DotShape& dot = DotShapeOf(c.shape);
        EXPECT_STREQ(dot.word, c.word);
        EXPECT_NEAR(static_cast<double>(dot.width) / dot.height, c.expected, 1e-12) << c.word;
        EXPECT_EQ(std::gcd(dot.width, dot.height), 1) << "in lowest terms";
    }
    EXPECT_NEAR(DotShapeOf(SHAPE_60HZ).width / double(DotShapeOf(SHAPE_60HZ).height), 1.1404, 1e-4);
    EXPECT_NEAR(DotShapeOf(SHAPE_50HZ).width / double(DotShapeOf(SHAPE_50HZ).height), 1.3801, 1e-4);
}

// Every bitmap covers the whole screen: a 512-wide one has half dots, a
// 424-high one half lines, and its pixels are shaped to match.
TEST(PixelShape, EachModesPixelsAreStretchedToTheScreensShape) {
    struct Case {
        int width, height;
        PixelShape shape;
        long numerator, denominator;
        int shapedAt1, shapedAt3;
    } cases[] = {
        {256, 212, SHAPE_SQUARE, 1, 1, 256, 768},  {512, 424, SHAPE_SQUARE, 1, 1, 512, 1536},
        {256, 424, SHAPE_SQUARE, 1, 1, 256, 768},  {256, 212, SHAPE_60HZ, 65, 57, 292, 876},
        {512, 424, SHAPE_60HZ, 65, 57, 584, 1752}, {256, 424, SHAPE_60HZ, 130, 57, 584, 1752},
        {256, 212, SHAPE_50HZ, 236, 171, 353, 1060}, {512, 424, SHAPE_50HZ, 236, 171, 707, 2120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + DotShapeOf(c.shape).word);
        Stretch stretch = PixelStretch(c.width, c.height, c.shape);
        EXPECT_EQ(stretch.numerator, c.numerator);
        EXPECT_EQ(stretch.denominator, c.denominator);
        EXPECT_EQ(ShapedWidth(c.width, c.height, c.shape, 1), c.shapedAt1);
        EXPECT_EQ(ShapedWidth(c.width, c.height, c.shape, 3), c.shapedAt3);
        for (int scale = 1; scale <= 8; ++scale) {
            double exact = static_cast<double>(scale) * c.width * c.numerator / c.denominator;
            EXPECT_EQ(ShapedWidth(c.width, c.height, c.shape, scale), static_cast<int>(std::floor(exact + 0.5)));
        }
    }
}

// Every mode's pixels are the MSX's dots (halved across in the 512-dot modes,
// down in the interlaced ones): a SCREEN 7 picture (512 x 424) and a SCREEN 8
// one (256 x 212) take the same width at the same height, as they fill the same
// screen, and a mode of fewer lines is as wide for each line it has.
TEST(PixelShape, EveryModesDotsHaveTheSameShape) {
    for (PixelShape shape : {SHAPE_60HZ, SHAPE_50HZ}) {
        const DotShape& dot = DotShapeOf(shape);
        for (int m = 0; m < SCREEN_MODE_COUNT; ++m) {
            const ModeLayoutRow& layout = ModeLayout(static_cast<ScreenMode>(m));
            Stretch stretch = PixelStretch(layout.imageWidth, layout.imageHeight, shape);
            double lines = layout.imageHeight > 240 ? layout.imageHeight / 2.0 : layout.imageHeight;
            // Its width when each line it has is one row high.
            double width = static_cast<double>(layout.imageWidth) * stretch.numerator / stretch.denominator * lines /
                           layout.imageHeight;
            EXPECT_NEAR(width, 256.0 * dot.width / dot.height, 1e-9) << dot.word << ", mode " << m;
        }
    }
    // A 192-line picture's dots are those of a 212-line one.
    Stretch shorter = PixelStretch(256, 192, SHAPE_60HZ), usual = PixelStretch(256, 212, SHAPE_60HZ);
    EXPECT_EQ(shorter.numerator, usual.numerator);
    EXPECT_EQ(shorter.denominator, usual.denominator);
}

}  // namespace
