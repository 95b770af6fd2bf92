// EmitPng: a picture's colour table and top-down rows through libpng into a byte
// sink; EmitPngThumbnail: the picture's colours made small first.
#include "core/png.h"

#include <png.h>
#include <zlib.h>

#include <vector>

#include "core/modes.h"
#include "core/scale.h"

namespace {

// Fixed compression, so that the same picture always gives the same bytes. The
// compressed stream leaves in IDAT chunks of at most kIdatBytes, the largest piece
// libpng hands to WritePiece.
constexpr int kCompressionLevel = 6;
constexpr size_t kIdatBytes = 8192;

// How a mode's bitmap becomes a PNG image.
struct PngForm {
    int colourType;
    int bitDepth;
    int entries;  // of PLTE; 0 for RGB
};

// Indexed at the source's own bits a pixel, so that SCREEN 6's four colours take
// 2 bits although its bitmap has 4; the YJK modes as RGB.
PngForm FormOf(const ScreenModeRow& row) {
    if (row.colourTable == TABLE_NONE) return PngForm{PNG_COLOR_TYPE_RGB, 8, 0};
    return PngForm{PNG_COLOR_TYPE_PALETTE, row.bitsPerPixel, 1 << row.bitsPerPixel};
}

// libpng's errors leave through png_longjmp to the setjmp in WriteGuarded; its
// warnings are of no use to the user and are not printed.
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

void WritePiece(png_structp png, png_bytep data, size_t length) {
    const ByteSink* sink = static_cast<const ByteSink*>(png_get_io_ptr(png));
    if (static_cast<DWORD>(length) != length || !PutBytes(sink, data, static_cast<DWORD>(length))) {
        png_error(png, "write failed");
    }
}

// Whatever the sink holds back is its own to write out; nothing to flush here.
void FlushNothing(png_structp) {}

// The fixed compression settings, and the rows' filters.
void SetCompression(png_structp png, int filters) {
    png_set_compression_level(png, kCompressionLevel);
    png_set_compression_mem_level(png, 8);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    png_set_compression_window_bits(png, 15);
    png_set_compression_buffer_size(png, kIdatBytes);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
}

// A bitmap row of `fromBits`-bit indices as `toBits`-bit indices; both keep the
// left pixel in the high bits of a byte.
void RepackIndices(const BYTE* from, int fromBits, BYTE* to, int toBits, int width) {
    const int fromMask = (1 << fromBits) - 1;
    for (int at = 0; at < (width * toBits + 7) / 8; ++at) to[at] = 0;
    for (int x = 0; x < width; ++x) {
        int fromBit = x * fromBits;
        int index = (from[fromBit / 8] >> (8 - fromBits - fromBit % 8)) & fromMask;
        int toBit = x * toBits;
        to[toBit / 8] = static_cast<BYTE>(to[toBit / 8] | index << (8 - toBits - toBit % 8));
    }
}

void SetPalette(png_structp png, png_infop info, const Picture& picture, int entries) {
    RGBQUAD colours[256];  // the most a bitmap of 8 bits or fewer has
    PictureColourTable(picture, colours);
    png_color palette[256];
    for (int entry = 0; entry < entries; ++entry) {
        palette[entry].red = colours[entry].rgbRed;
        palette[entry].green = colours[entry].rgbGreen;
        palette[entry].blue = colours[entry].rgbBlue;
    }
    png_set_PLTE(png, info, palette, entries);
}

// The rows on their way into libpng: each bitmap row, repacked where the PNG's
// indices are narrower than the bitmap's.
struct PngRows {
    png_structp png;
    const ModeLayoutRow* layout;
    int bitDepth;
    bool repack;
};

BOOL WritePngRow(void* context, const void* bytes, DWORD) {
    PngRows* rows = static_cast<PngRows*>(context);
    const BYTE* pixels = static_cast<const BYTE*>(bytes);
    BYTE packed[LARGEST_ROW_BYTES];
    if (rows->repack) {
        RepackIndices(pixels, rows->layout->bitsPerPixel, packed, rows->bitDepth, rows->layout->imageWidth);
        pixels = packed;
    }
    png_write_row(rows->png, pixels);
    return TRUE;
}

// Everything written between the setjmp and libpng's longjmp: no object here has a
// destructor for the jump to skip.
EmitResult WriteChunks(png_structp png, png_infop info, const Picture& picture, const ProgressSink* progress) {
    const ScreenModeRow& row = *picture.row;
    const ModeLayoutRow& layout = row.layout;
    const PngForm form = FormOf(row);

    // Indices compress best unfiltered; colours with the filter chosen row by row.
    SetCompression(png, form.entries > 0 ? PNG_FILTER_NONE : PNG_ALL_FILTERS);

    png_set_IHDR(png, info, static_cast<png_uint_32>(layout.imageWidth), static_cast<png_uint_32>(layout.imageHeight),
                 form.bitDepth, form.colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info_before_PLTE(png, info);  // the signature and IHDR
    if (ReportAndCheck(progress, 3)) return EMIT_CANCELLED;
    if (form.entries > 0) SetPalette(png, info, picture, form.entries);
    png_write_info(png, info);  // PLTE where there is one
    if (ReportAndCheck(progress, 5)) return EMIT_CANCELLED;

    // The bitmap's rows hold blue, green, red; PNG's red, green, blue.
    if (form.colourType == PNG_COLOR_TYPE_RGB) png_set_bgr(png);
    PngRows rows{png, &layout, form.bitDepth, form.entries > 0 && form.bitDepth != layout.bitsPerPixel};
    ByteSink toPng{&rows, WritePngRow, nullptr};
    EmitResult result = WriteRows(&picture, ROWS_TOP_DOWN, &toPng, progress);
    if (result != EMIT_COMPLETED) return result;
    png_write_end(png, nullptr);  // the last IDAT and IEND
    return EMIT_COMPLETED;
}

// Holds the setjmp that libpng's errors return to, and nothing that the jump could
// leave in an undefined state.
EmitResult WriteGuarded(png_structp png, png_infop info, const Picture& picture, const ProgressSink* progress) {
    if (setjmp(png_jmpbuf(png))) return EMIT_FAILED;
    return WriteChunks(png, info, picture, progress);
}

// An RGB image of `width` × `height`, rows top-down, under the same guard.
EmitResult WriteRgbGuarded(png_structp png, png_infop info, const BYTE* rgb, int width, int height) {
    if (setjmp(png_jmpbuf(png))) return EMIT_FAILED;
    SetCompression(png, PNG_ALL_FILTERS);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, rgb + static_cast<size_t>(y) * width * 3);
    png_write_end(png, nullptr);
    return EMIT_COMPLETED;
}

// Runs `write` on a libpng writer whose pieces go to `sink`.
template <typename Write>
EmitResult WithWriter(const ByteSink* sink, Write write) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (png == nullptr) return EMIT_FAILED;
    png_infop info = png_create_info_struct(png);
    EmitResult result = EMIT_FAILED;
    if (info != nullptr) {
        png_set_write_fn(png, const_cast<ByteSink*>(sink), WritePiece, FlushNothing);
        result = write(png, info);
    }
    png_destroy_write_struct(&png, &info);
    return result;
}

}  // namespace

EmitResult EmitPng(const ByteSink* sink, const Picture* picture, const ProgressSink* progress) {
    return WithWriter(sink, [&](png_structp png, png_infop info) { return WriteGuarded(png, info, *picture, progress); });
}

EmitResult EmitPngThumbnail(const ByteSink* sink, const Picture* picture, int size, const ProgressSink* progress) {
    const ModeLayoutRow& layout = picture->row->layout;
    if (ReportAndCheck(progress, 3) || ReportAndCheck(progress, 5)) return EMIT_CANCELLED;
    std::vector<BYTE> rgb(static_cast<size_t>(layout.imageWidth) * layout.imageHeight * 3);
    EmitResult decoded = DecodeRgb(picture, rgb.data(), progress);
    if (decoded != EMIT_COMPLETED) return decoded;
    int width, height;
    FittedSize(layout.imageWidth, layout.imageHeight, size, &width, &height);
    std::vector<BYTE> scaled(static_cast<size_t>(width) * height * 3);
    AreaAverage(rgb.data(), layout.imageWidth, layout.imageHeight, scaled.data(), width, height);
    return EmitRgbPng(sink, scaled.data(), width, height);
}

EmitResult EmitRgbPng(const ByteSink* sink, const BYTE* rgb, int width, int height) {
    return WithWriter(sink, [&](png_structp png, png_infop info) { return WriteRgbGuarded(png, info, rgb, width, height); });
}
