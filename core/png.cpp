// EmitPng: a picture's colour table and top-down rows through libpng into a file.
#include "core/png.h"

#include <png.h>
#include <zlib.h>

#include <vector>

#include "core/modes.h"
#include "core/scale.h"
#include "win16/kernel.h"

namespace {

// Fixed compression, so that the same picture always gives the same bytes. The
// compressed stream leaves in IDAT chunks of at most kIdatBytes, the largest piece
// libpng hands to WritePiece, well within one _lwrite's 16-bit count.
constexpr int kCompressionLevel = 6;
constexpr size_t kIdatBytes = 8192;
constexpr size_t kLargestWrite = 0xFFFF;
static_assert(kIdatBytes <= kLargestWrite);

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
    HFILE file = *static_cast<HFILE*>(png_get_io_ptr(png));
    if (length > kLargestWrite || _lwrite(file, data, static_cast<UINT>(length)) != length) {
        png_error(png, "write failed");
    }
}

// The kernel's buffer reaches the disk at _lclose; there is nothing to flush here.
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

// Reports `percent`; true when the user has asked to stop.
bool ReportAndCheck(const ProgressSink* progress, int percent) {
    progress->Report(progress->context, percent);
    return progress->IsCancelled(progress->context) != FALSE;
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
    const bool repack = form.entries > 0 && form.bitDepth != layout.bitsPerPixel;
    BYTE pixels[LARGEST_ROW_BYTES];
    BYTE packed[LARGEST_ROW_BYTES];
    // The same reports as the .BMP file's, though it goes bottom-up: the number of
    // lines still to come decides when the percent grows.
    int percent = 10;
    for (int line = 0; line < row.lines; ++line) {
        for (int part = 0; part < row.rowsPerLine; ++part) {
            DecodePictureRow(picture, line * row.rowsPerLine + part, pixels);
            if (repack) RepackIndices(pixels, layout.bitsPerPixel, packed, form.bitDepth, layout.imageWidth);
            png_write_row(png, repack ? packed : pixels);
        }
        if ((row.lines - 1 - line) % 5 == 0) percent += 2;
        if (ReportAndCheck(progress, percent)) return EMIT_CANCELLED;
    }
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

// Runs `write` on a libpng writer whose pieces go to `file`.
template <typename Write>
EmitResult WithWriter(HFILE file, Write write) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (png == nullptr) return EMIT_FAILED;
    png_infop info = png_create_info_struct(png);
    EmitResult result = EMIT_FAILED;
    if (info != nullptr) {
        png_set_write_fn(png, &file, WritePiece, FlushNothing);
        result = write(png, info);
    }
    png_destroy_write_struct(&png, &info);
    return result;
}

// The whole picture as red, green, blue, rows top-down, reporting as the emission
// does from 10 after each MSX line.
bool DecodeRgb(const Picture& picture, BYTE* rgb, const ProgressSink* progress) {
    const ScreenModeRow& row = *picture.row;
    const ModeLayoutRow& layout = row.layout;
    RGBQUAD colours[256];
    PictureColourTable(picture, colours);
    BYTE pixels[LARGEST_ROW_BYTES];
    int percent = 10;
    for (int line = 0; line < row.lines; ++line) {
        for (int part = 0; part < row.rowsPerLine; ++part) {
            int y = line * row.rowsPerLine + part;
            DecodePictureRow(picture, y, pixels);
            BYTE* out = rgb + static_cast<size_t>(y) * layout.imageWidth * 3;
            for (int x = 0; x < layout.imageWidth; ++x, out += 3) {
                if (layout.bitsPerPixel == 24) {
                    out[0] = pixels[3 * x + 2];
                    out[1] = pixels[3 * x + 1];
                    out[2] = pixels[3 * x];
                    continue;
                }
                int index = layout.bitsPerPixel == 8 ? pixels[x] : x % 2 == 0 ? pixels[x / 2] >> 4 : pixels[x / 2] & 15;
                out[0] = colours[index].rgbRed;
                out[1] = colours[index].rgbGreen;
                out[2] = colours[index].rgbBlue;
            }
        }
        if ((row.lines - 1 - line) % 5 == 0) percent += 2;
        if (ReportAndCheck(progress, percent)) return false;
    }
    return true;
}

}  // namespace

EmitResult EmitPng(HFILE file, const Picture* picture, const ProgressSink* progress) {
    return WithWriter(file, [&](png_structp png, png_infop info) { return WriteGuarded(png, info, *picture, progress); });
}

EmitResult EmitPngThumbnail(HFILE file, const Picture* picture, int size, const ProgressSink* progress) {
    const ModeLayoutRow& layout = picture->row->layout;
    if (ReportAndCheck(progress, 3) || ReportAndCheck(progress, 5)) return EMIT_CANCELLED;
    std::vector<BYTE> rgb(static_cast<size_t>(layout.imageWidth) * layout.imageHeight * 3);
    if (!DecodeRgb(*picture, rgb.data(), progress)) return EMIT_CANCELLED;
    int width, height;
    FittedSize(layout.imageWidth, layout.imageHeight, size, &width, &height);
    std::vector<BYTE> scaled(static_cast<size_t>(width) * height * 3);
    AreaAverage(rgb.data(), layout.imageWidth, layout.imageHeight, scaled.data(), width, height);
    return WithWriter(file, [&](png_structp png, png_infop info) {
        return WriteRgbGuarded(png, info, scaled.data(), width, height);
    });
}
