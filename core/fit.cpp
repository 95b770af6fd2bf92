// The geometry of fitting, and the pixel aspect of a real MSX.
#include "core/fit.h"

#include <algorithm>
#include <cmath>

#include "core/pixel_shape.h"
#include "core/resample.h"

// The shapes are the window's and the bitmaps' (core/pixel_shape.cpp says where
// they come from): each aspect is the pixel shape of the same name.
static_assert(static_cast<int>(ASPECT_SQUARE) == SHAPE_SQUARE && static_cast<int>(ASPECT_60HZ) == SHAPE_60HZ &&
              static_cast<int>(ASPECT_50HZ) == SHAPE_50HZ);

double PixelAspectRatio(PixelAspect aspect, int width, int height) {
    Stretch stretch = PixelStretch(width, height, static_cast<PixelShape>(aspect));
    return static_cast<double>(stretch.numerator) / static_cast<double>(stretch.denominator);
}

void FitPicture(const RgbImage& from, int width, int height, FitMode fit, PixelAspect aspect, Rgb8 background,
                RgbImage* to) {
    if (from.width == width && from.height == height) {
        *to = from;
        return;
    }
    to->Resize(width, height);
    if (fit == FIT_STRETCH) {
        ResampleArea(from, SourceArea{0, 0, double(from.width), double(from.height)}, to, 0, 0, width, height);
        return;
    }
    // The screen's shape in source pixels of the picture's height: width × aspect by height.
    const double aspectRatio = PixelAspectRatio(aspect, width, height);
    const double screenWidth = width * aspectRatio;
    const double acrossScale = screenWidth / from.width, downScale = static_cast<double>(height) / from.height;
    if (fit == FIT_CROP) {
        // Lines of the screen per source pixel: enough to cover both ways.
        double scale = std::max(acrossScale, downScale);
        double shownWidth = screenWidth / scale, shownHeight = height / scale;
        SourceArea area{(from.width - shownWidth) / 2, (from.height - shownHeight) / 2, shownWidth, shownHeight};
        ResampleArea(from, area, to, 0, 0, width, height);
        return;
    }
    // Pad: the whole picture at the scale that fits both ways, centred.
    double scale = std::min(acrossScale, downScale);
    int padWidth = std::clamp(static_cast<int>(std::lround(from.width * scale / aspectRatio)), 1, width);
    int padHeight = std::clamp(static_cast<int>(std::lround(from.height * scale)), 1, height);
    for (int y = 0; y < height; ++y) {
        BYTE* row = to->Row(y);
        for (int x = 0; x < width; ++x, row += 3) {
            row[0] = background.red;
            row[1] = background.green;
            row[2] = background.blue;
        }
    }
    ResampleArea(from, SourceArea{0, 0, double(from.width), double(from.height)}, to, (width - padWidth) / 2,
                 (height - padHeight) / 2, padWidth, padHeight);
}
