// Encoding a picture into an MSX screen: fitting, the palette and the mode's encoder.
#include "core/encode.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "core/encoders.h"
#include "core/palette_choice.h"

namespace {

// Each mode's encoder, in the order of the modes.
constexpr void (*kEncoders[])(const EncodeJob& job) = {
    EncodePatterns,       // SCREEN 2
    EncodePatterns,       // 4
    EncodePaletteBitmap,  // 5
    EncodePaletteBitmap,  // 6
    EncodePaletteBitmap,  // 7
    EncodeScreen8,        // 8
    EncodeYae,            // 10
    EncodeYae,            // 11
    EncodeYjk,            // 12
};
static_assert(std::size(kEncoders) == ENCODE_MODE_COUNT, "an encoder for every mode");

void MaskPalette(const BYTE* given, BYTE* palette) {
    for (int i = 0; i < MSX_PALETTE_ENTRIES; ++i) {
        palette[2 * i] = given[2 * i] & 0x77;
        palette[2 * i + 1] = given[2 * i + 1] & 0x07;
    }
}

// The palette table for the options: given, power-on, or chosen for `frame`.
void MakePalette(const EncodeModeRow& row, const EncodeOptions& options, const RgbImage& frame, BYTE* table) {
    MsxLevels levels[MSX_PALETTE_ENTRIES];
    PowerOnLevels(levels);
    if (options.palette == PALETTE_KEEP_GIVEN) {
        MaskPalette(options.givenPalette, table);
        return;
    }
    if (options.palette == PALETTE_CHOOSE) {
        if (kEncoders[row.mode] == EncodeYae) {
            // The colours YJK cannot show exactly, if few and on the grid, else a palette
            // for the pixels YJK shows worst.
            std::vector<float> weights;
            YaeExactWeights(frame, options.range, &weights);
            bool anyNeeded = std::any_of(weights.begin(), weights.end(), [](float w) { return w > 0; });
            if (anyNeeded && !ExactPalette(frame, weights.data(), row.colours, options.range, levels)) {
                YjkErrorWeights(frame, options.range, &weights);
                ChoosePalette(frame, weights.data(), row.colours, options.range, levels);
            }
        } else {
            ChoosePalette(frame, nullptr, row.colours, options.range, levels);
        }
    }
    for (int i = 0; i < MSX_PALETTE_ENTRIES; ++i) PaletteEntryOf(levels[i], table + 2 * i);
}

}  // namespace

EncodeResult EncodePicture(const RgbImage& picture, const EncodeOptions& options, EncodedScreen* screen,
                           const ProgressSink* progress) {
    if (!IsEncodeMode(options.mode) || picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height * 3) {
        return ENCODE_BAD_OPTIONS;
    }
    const EncodeModeRow& row = EncodeModeRowOf(options.mode);
    if (options.interlaced && !row.interlace) return ENCODE_BAD_OPTIONS;
    try {
        screen->options = options;
        screen->row = &row;
        screen->fields = options.interlaced ? 2 : 1;
        // The steps' shares of the work, roughly as they take time.
        auto stop = [progress](int percent) { return progress != nullptr && ReportAndCheck(progress, percent); };
        FitPicture(picture, row.width, row.lines * screen->fields, options.fit, options.aspect, options.background,
                   &screen->target);
        if (stop(30)) return ENCODE_CANCELLED;
        screen->modelled.Resize(row.width, row.lines * screen->fields);
        std::memset(screen->palette, 0, sizeof screen->palette);
        if (row.colours > 0) MakePalette(row, options, screen->target, screen->palette);
        if (stop(50)) return ENCODE_CANCELLED;

        EncodeJob job{};
        job.row = &row;
        job.frame = &screen->target;
        job.fields = screen->fields;
        job.dither = options.dither;
        job.range = options.range;
        for (int i = 0; i < MSX_PALETTE_ENTRIES; ++i) {
            RGBQUAD quad = MsxPaletteEntry(screen->palette + 2 * i, options.range);
            job.palette[i] = Rgb8{quad.rgbRed, quad.rgbGreen, quad.rgbBlue};
        }
        for (int field = 0; field < 2; ++field) {
            std::vector<BYTE>& video = screen->video[field];
            video.clear();
            if (field >= screen->fields) continue;
            video.assign(row.dataBytes, 0);
            if (row.colours > 0) std::memcpy(&video[row.paletteOffset], screen->palette, MSX_PALETTE_BYTES);
            if (row.spriteAttributes != 0) video[row.spriteAttributes] = row.spritesEnd;
            job.video[field] = video.data();
        }
        job.modelled = &screen->modelled;
        kEncoders[row.mode](job);
        if (stop(100)) return ENCODE_CANCELLED;
    } catch (const std::bad_alloc&) {
        return ENCODE_NO_MEMORY;
    }
    return ENCODE_OK;
}

