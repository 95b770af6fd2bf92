// The shape of the MSX's picture on a 4:3 screen: square pixels (the bitmap's
// own), or the dots a 60 Hz or 50 Hz MSX2 shows, and the width a picture takes
// at a height when drawn in that shape.
#pragma once

enum PixelShape {
    SHAPE_SQUARE = 0,  // every bitmap pixel square: the picture as its bitmap is
    SHAPE_60HZ = 1,    // an MSX at 60 Hz (NTSC, 525 lines) on a 4:3 screen
    SHAPE_50HZ = 2,    // an MSX at 50 Hz (PAL, 625 lines) on a 4:3 screen
};
#define PIXEL_SHAPE_COUNT 3

// A 256-dot mode's dot, width : height on the screen (SHAPE_SQUARE: 1 : 1).
struct DotShape {
    const char* word;  // pixador-convert's name of the shape: square, 60hz, 50hz
    long width;
    long height;
};
const DotShape& DotShapeOf(PixelShape shape);

// How much wider than tall each pixel of a width x height bitmap of an MSX
// screen is drawn (a pixel is a dot, or half a dot across in a bitmap wider than
// 256, or half a line down in one taller than 240: two interlaced fields), as
// numerator / denominator in lowest terms: 1 / 1 for square pixels.
struct Stretch {
    long numerator;
    long denominator;
};
Stretch PixelStretch(int width, int height, PixelShape shape);

// The width of a width x height bitmap drawn `scale` times its height in
// `shape`, to the nearest pixel: scale x width for square pixels.
int ShapedWidth(int width, int height, PixelShape shape, int scale);
