// Fitting pictures to a mode's size: the pixel aspect of a real MSX, crop, pad and
// stretch, a picture of the right size left alone, and resampling in linear light.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "core/fit.h"
#include "core/resample.h"

namespace {

RgbImage Filled(int width, int height, Rgb8 colour) {
    RgbImage image;
    image.Resize(width, height);
    for (size_t i = 0; i < image.pixels.size(); i += 3) {
        image.pixels[i] = colour.red, image.pixels[i + 1] = colour.green, image.pixels[i + 2] = colour.blue;
    }
    return image;
}

void Set(RgbImage* image, int x, int y, Rgb8 c) {
    BYTE* p = image->Row(y) + 3 * x;
    p[0] = c.red, p[1] = c.green, p[2] = c.blue;
}

TEST(PixelAspectRatio, ThePixelsOfARealMsxOnAFourThreeScreen) {
    struct Case {
        PixelAspect aspect;
        int width, height;
        double ratio;
    } cases[] = {
        {ASPECT_SQUARE, 256, 212, 1.0},          {ASPECT_SQUARE, 512, 424, 1.0},
        {ASPECT_60HZ, 256, 212, 65.0 / 57},      {ASPECT_60HZ, 256, 192, 65.0 / 57},
        {ASPECT_60HZ, 512, 212, 65.0 / 114},     {ASPECT_60HZ, 256, 424, 130.0 / 57},
        {ASPECT_60HZ, 512, 424, 65.0 / 57},      {ASPECT_50HZ, 256, 212, 236.0 / 171},
        {ASPECT_50HZ, 512, 212, 118.0 / 171},    {ASPECT_50HZ, 512, 424, 236.0 / 171},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(PixelAspectRatio(c.aspect, c.width, c.height), c.ratio) << c.aspect << " " << c.width << "x" << c.height;
    }
}

TEST(FitPicture, APictureOfTheModesSizeIsNotResampled) {
    RgbImage picture;
    picture.Resize(256, 212);
    for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = static_cast<BYTE>(i * 7919 >> 3);
    for (FitMode fit : {FIT_CROP, FIT_PAD, FIT_STRETCH}) {
        for (PixelAspect aspect : {ASPECT_SQUARE, ASPECT_60HZ, ASPECT_50HZ}) {
            RgbImage fitted;
            FitPicture(picture, 256, 212, fit, aspect, Rgb8{1, 2, 3}, &fitted);
            EXPECT_EQ(fitted.pixels, picture.pixels) << fit << " " << aspect;
        }
    }
}

// A flat picture stays exactly its colour at any size and fit: the weights sum to 1.
TEST(FitPicture, AFlatPictureStaysItsColour) {
    for (Rgb8 colour : {Rgb8{0, 0, 0}, Rgb8{255, 255, 255}, Rgb8{1, 128, 254}, Rgb8{37, 200, 90}}) {
        RgbImage picture = Filled(97, 61, colour);
        for (FitMode fit : {FIT_CROP, FIT_STRETCH}) {
            for (int size : {0, 1}) {
                RgbImage fitted;
                FitPicture(picture, size ? 512 : 256, 212, fit, ASPECT_60HZ, Rgb8{}, &fitted);
                EXPECT_EQ(fitted.pixels, Filled(fitted.width, 212, colour).pixels) << fit << " " << size;
            }
        }
    }
}

// A checkerboard of black and white made half as large is the grey of half the
// light (sRGB 188), not the grey of half the sRGB value (128).
TEST(ResampleArea, InLinearLight) {
    RgbImage board;
    board.Resize(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) Set(&board, x, y, (x + y) % 2 ? Rgb8{255, 255, 255} : Rgb8{0, 0, 0});
    }
    RgbImage half;
    half.Resize(32, 32);
    ResampleArea(board, SourceArea{0, 0, 64, 64}, &half, 0, 0, 32, 32);
    for (int y = 4; y < 28; ++y) {
        for (int x = 4; x < 28; ++x) EXPECT_EQ(half.At(x, y), (Rgb8{188, 188, 188})) << x << "," << y;
    }
}

// Crop at the same scale: the middle columns exactly, cut equally from both sides.
TEST(FitPicture, CropKeepsTheMiddle) {
    RgbImage wide;
    wide.Resize(300, 212);
    for (int y = 0; y < 212; ++y) {
        for (int x = 0; x < 300; ++x) Set(&wide, x, y, Rgb8{BYTE(x), BYTE(y), BYTE(x ^ y)});
    }
    RgbImage fitted;
    FitPicture(wide, 256, 212, FIT_CROP, ASPECT_SQUARE, Rgb8{}, &fitted);
    for (int y = 0; y < 212; ++y) {
        for (int x = 0; x < 256; ++x) ASSERT_EQ(fitted.At(x, y), wide.At(x + 22, y)) << x << "," << y;
    }
}

// Pad at the same scale: the picture exactly in the middle, the background around it.
TEST(FitPicture, PadCentresThePictureOnTheBackground) {
    RgbImage low;
    low.Resize(256, 106);
    for (int y = 0; y < 106; ++y) {
        for (int x = 0; x < 256; ++x) Set(&low, x, y, Rgb8{BYTE(x), BYTE(3 * y), 77});
    }
    RgbImage fitted;
    const Rgb8 back{10, 20, 30};
    FitPicture(low, 256, 212, FIT_PAD, ASPECT_SQUARE, back, &fitted);
    for (int y = 0; y < 212; ++y) {
        for (int x = 0; x < 256; ++x) {
            Rgb8 expected = y >= 53 && y < 159 ? low.At(x, y - 53) : back;
            ASSERT_EQ(fitted.At(x, y), expected) << x << "," << y;
        }
    }
}

// The extent of the bright part of a picture along its middle row and column.
void BrightExtent(const RgbImage& image, int* width, int* height) {
    *width = *height = 0;
    for (int x = 0; x < image.width; ++x) *width += image.At(x, image.height / 2).red > 128;
    for (int y = 0; y < image.height; ++y) *height += image.At(image.width / 2, y).red > 128;
}

// A white square on black becomes a shape as much narrower than it is tall as the
// MSX's pixels are wide, in every fit that keeps proportions.
TEST(FitPicture, TheAspectShapesTheSquare) {
    RgbImage square = Filled(300, 300, Rgb8{0, 0, 0});
    for (int y = 100; y < 200; ++y) {
        for (int x = 100; x < 200; ++x) Set(&square, x, y, Rgb8{255, 255, 255});
    }
    struct Case {
        FitMode fit;
        PixelAspect aspect;
        int width, height;
    } cases[] = {
        {FIT_CROP, ASPECT_SQUARE, 256, 212}, {FIT_CROP, ASPECT_60HZ, 256, 212}, {FIT_CROP, ASPECT_50HZ, 256, 212},
        {FIT_PAD, ASPECT_60HZ, 256, 212},    {FIT_PAD, ASPECT_50HZ, 512, 212},  {FIT_CROP, ASPECT_60HZ, 512, 424},
        {FIT_PAD, ASPECT_SQUARE, 256, 192},
    };
    for (const Case& c : cases) {
        RgbImage fitted;
        FitPicture(square, c.width, c.height, c.fit, c.aspect, Rgb8{}, &fitted);
        int width, height;
        BrightExtent(fitted, &width, &height);
        double ratio = PixelAspectRatio(c.aspect, c.width, c.height);
        // Lines per source pixel, as the fit chose it.
        double screen = c.width * ratio;
        double scale = c.fit == FIT_CROP ? std::max(screen / 300, c.height / 300.0) : std::min(screen / 300, c.height / 300.0);
        // Each soft edge may count a pixel either way.
        EXPECT_NEAR(height, 100 * scale, 2.0) << c.fit << " " << c.aspect << " " << c.width;
        EXPECT_NEAR(width, 100 * scale / ratio, 2.0) << c.fit << " " << c.aspect << " " << c.width;
    }
}

TEST(FitPicture, StretchFillsTheScreenWithTheWholePicture) {
    // Four quadrants of a 40 x 24 picture: each keeps its quarter of the screen.
    const Rgb8 colours[2][2] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 0}}};
    RgbImage quarters;
    quarters.Resize(40, 24);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 40; ++x) Set(&quarters, x, y, colours[y / 12][x / 20]);
    }
    RgbImage fitted;
    FitPicture(quarters, 256, 212, FIT_STRETCH, ASPECT_50HZ, Rgb8{}, &fitted);
    for (int qy = 0; qy < 2; ++qy) {
        for (int qx = 0; qx < 2; ++qx) {
            // The middle of each quarter, beyond the filter's three source pixels from
            // its edges, is its colour exactly.
            EXPECT_EQ(fitted.At(qx * 128 + 64, qy * 106 + 53), colours[qy][qx]);
            // Nearer the edges, about its colour (the filter's ripples).
            Rgb8 near = fitted.At(qx * 128 + 20 + 88 * qx, qy * 106 + 20 + 66 * qy);
            EXPECT_NEAR(near.red, colours[qy][qx].red, 16);
            EXPECT_NEAR(near.green, colours[qy][qx].green, 16);
            EXPECT_NEAR(near.blue, colours[qy][qx].blue, 16);
        }
    }
}

}  // namespace

namespace {

// Pictures of one pixel, or long and thin, fit every way: a flat colour stays flat.
TEST(FitPicture, TinyAndThinPictures) {
    const Rgb8 colour{200, 40, 90};
    const int sizes[][2] = {{1, 1}, {1, 1000}, {1000, 1}, {3, 2}, {5000, 7}};
    for (const auto& size : sizes) {
        RgbImage picture = Filled(size[0], size[1], colour);
        for (FitMode fit : {FIT_CROP, FIT_PAD, FIT_STRETCH}) {
            RgbImage fitted;
            FitPicture(picture, 256, 212, fit, ASPECT_50HZ, Rgb8{0, 0, 0}, &fitted);
            ASSERT_EQ(fitted.width, 256);
            ASSERT_EQ(fitted.height, 212);
            // Crop and stretch cover the screen with the colour; pad shows it (at least one
            // line or column of it) on the background.
            int shown = 0, other = 0;
            for (int y = 0; y < 212; ++y) {
                for (int x = 0; x < 256; ++x) {
                    Rgb8 p = fitted.At(x, y);
                    shown += p == colour;
                    other += !(p == colour) && !(fit == FIT_PAD && p == Rgb8{0, 0, 0});
                }
            }
            EXPECT_EQ(other, 0) << size[0] << "x" << size[1] << " fit " << fit;
            EXPECT_GE(shown, fit == FIT_PAD ? 1 : 256 * 212) << size[0] << "x" << size[1] << " fit " << fit;
        }
    }
}

}  // namespace
