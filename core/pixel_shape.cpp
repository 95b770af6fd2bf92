// Where the MSX's dot shapes come from.
//
// The V9938 (and the V9958) runs from a 21.477270 MHz crystal, six times the
// NTSC colour subcarrier (315/88 MHz), in its 60 Hz and its 50 Hz mode alike.
// A line lasts 1368 of its clock cycles (63.695 us, 15.70 kHz) in both modes;
// a 256-dot mode puts out a dot every 4 cycles (5.369318 MHz), a 512-dot mode
// every 2. The 50 Hz mode has 313 lines a field instead of 262; the line and
// the dot stay as they are. A television locks its sweep to the line it is
// given, so what matters is the share of the line a dot takes: 4/1368 = 1/342.
//
// Of a line, a 4:3 screen shows across its width the share that Rec. 601's
// 4:3 picture has: 704 samples at 13.5 MHz of the 63.556 us 525-line line
// (52.148 us, 32/39 of it), or 768 square samples at 14.75 MHz of the 64 us
// 625-line line (52.068 us, 48/59); down its height 240 lines of a 60 Hz
// field, 288 of a 50 Hz one. A 256-dot mode's dot, width over height, is then
// (4/3) x lines / (342 x share):
//   60 Hz: (4/3) x 240 / (342 x 32/39) = 65/57 = 1.1404
//   50 Hz: (4/3) x 288 / (342 x 48/59) = 236/171 = 1.3801
// The 8:7 often quoted for 256-dot NTSC pictures takes the line as exactly
// 227.5 colour cycles (1365 of the crystal's cycles); the V9938's is 1368.
#include "core/pixel_shape.h"

#include <numeric>

namespace {

constexpr DotShape kShapes[PIXEL_SHAPE_COUNT] = {
    {"square", 1, 1},
    {"60hz", 65, 57},
    {"50hz", 236, 171},
};

// A bitmap wider than this has half dots (a 512-dot mode); one taller, half
// lines (two interlaced fields). SCREEN 2's 192 lines and SCREEN 5's 212 are
// whole lines alike: the MSX shows them with a wider border, not taller lines.
constexpr int kWholeDots = 256;
constexpr int kWholeLines = 240;

}  // namespace

const DotShape& DotShapeOf(PixelShape shape) {
    return kShapes[shape >= 0 && shape < PIXEL_SHAPE_COUNT ? shape : SHAPE_SQUARE];
}

Stretch PixelStretch(int width, int height, PixelShape shape) {
    if (shape == SHAPE_SQUARE || width <= 0 || height <= 0) return Stretch{1, 1};
    const DotShape& dot = DotShapeOf(shape);
    // A pixel covers half a dot or a whole one across, half a line or a whole one down.
    long halfDotsAcross = width > kWholeDots ? 1 : 2;
    long halfLinesDown = height > kWholeLines ? 1 : 2;
    long numerator = halfDotsAcross * dot.width;
    long denominator = halfLinesDown * dot.height;
    long common = std::gcd(numerator, denominator);
    return Stretch{numerator / common, denominator / common};
}

int ShapedWidth(int width, int height, PixelShape shape, int scale) {
    Stretch stretch = PixelStretch(width, height, shape);
    long long exact2 = 2LL * scale * width * stretch.numerator;  // twice the width, in denominators
    return static_cast<int>((exact2 / stretch.denominator + 1) / 2);
}
