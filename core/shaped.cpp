// EmitShaped: the picture's colours, stretched across to its pixel shape.
#include "core/shaped.h"

#include <algorithm>
#include <vector>

#include "core/bitmap.h"
#include "core/modes.h"
#include "core/png.h"

namespace {

// Row `from` (`width` pixels of red, green, blue) stretched into `to` (`toWidth`
// pixels). Pixel d of `to` covers [d * width, (d + 1) * width) in units of
// 1/toWidth source pixels; each source pixel it meets weighs the units of it
// covered, and the weights add up to `width`. In whole numbers, so that every
// pixel is exactly the window's.
void StretchRow(const BYTE* from, int width, BYTE* to, int toWidth) {
    for (long d = 0; d < toWidth; ++d) {
        long low = d * width, high = low + width;
        unsigned long sum[3] = {0, 0, 0};
        for (long s = low / toWidth; s * toWidth < high; ++s) {
            long weight = std::min(high, (s + 1) * toWidth) - std::max(low, s * toWidth);
            for (int c = 0; c < 3; ++c) sum[c] += static_cast<unsigned long>(weight) * from[3 * s + c];
        }
        for (int c = 0; c < 3; ++c) to[3 * d + c] = static_cast<BYTE>((sum[c] + static_cast<unsigned long>(width) / 2) / width);
    }
}

}  // namespace

int ShapedPictureWidth(const Picture* picture, PixelShape shape) {
    const ModeLayoutRow& layout = picture->row->layout;
    return ShapedWidth(layout.imageWidth, layout.imageHeight, shape, 1);
}

EmitResult EmitShaped(const ByteSink* sink, const Picture* picture, PixelShape shape, ShapedForm form,
                      const ProgressSink* progress) {
    const ModeLayoutRow& layout = picture->row->layout;
    if (ReportAndCheck(progress, 3) || ReportAndCheck(progress, 5)) return EMIT_CANCELLED;
    std::vector<BYTE> rgb(static_cast<size_t>(layout.imageWidth) * layout.imageHeight * 3);
    EmitResult decoded = DecodeRgb(picture, rgb.data(), progress);
    if (decoded != EMIT_COMPLETED) return decoded;
    const int width = ShapedPictureWidth(picture, shape), height = layout.imageHeight;
    std::vector<BYTE> shaped(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        StretchRow(&rgb[static_cast<size_t>(y) * layout.imageWidth * 3], layout.imageWidth,
                   &shaped[static_cast<size_t>(y) * width * 3], width);
    }
    return form == SHAPED_PNG ? EmitRgbPng(sink, shaped.data(), width, height)
                              : EmitRgbBmp(sink, shaped.data(), width, height);
}
