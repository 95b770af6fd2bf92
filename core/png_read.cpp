// ReadPng: a PNG from memory through libpng, every colour type and depth as 8-bit RGB,
// its transparency composed over the background colour.
#include <png.h>

#include <cstring>
#include <new>
#include <vector>

#include "core/colour_space.h"
#include "core/picture_file.h"

namespace {

struct PngSource {
    const BYTE* bytes;
    size_t length;
    size_t at;
    char error[200];
};

// libpng asks for pieces; a file cut short ends the read here rather than past the block.
void ReadPiece(png_structp png, png_bytep out, size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->length - source->at) png_error(png, "the PNG ends early");
    std::memcpy(out, source->bytes + source->at, count);
    source->at += count;
}

// What libpng said, as a reason: our own messages as they are, libpng's in brackets.
std::string PngReason(const char* message) {
    if (std::strncmp(message, "the ", 4) == 0) return message;
    return std::string("a damaged PNG (") + message + ")";
}

// libpng's errors come back through png_longjmp to the setjmp of the guarded step;
// the message is kept for the reason. Warnings (an unknown ancillary chunk, say) do
// not stop the reading.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::strncpy(source->error, message, sizeof source->error - 1);
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

struct Header {
    png_uint_32 width, height;
    int channels;  // 3, or 4 with alpha, after the transformations
};

// The header, and the transformations that make every kind 8-bit RGB or RGBA.
// Holds nothing with a destructor: libpng's errors jump out of it.
bool ReadHeader(png_structp png, png_infop info, Header* header) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    int colourType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_scale_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    header->channels = png_get_channels(png, info);
    return header->channels == 3 || header->channels == 4;
}

bool ReadRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

// Alpha a (0-255) over the background, in linear light: exact where a is 0 or 255.
void Compose(const BYTE* rgba, int width, Rgb8 background, BYTE* rgb) {
    const float* linear = SrgbToLinearTable();
    const BYTE back[3] = {background.red, background.green, background.blue};
    for (int x = 0; x < width; ++x, rgba += 4, rgb += 3) {
        int alpha = rgba[3];
        for (int c = 0; c < 3; ++c) {
            if (alpha == 255) {
                rgb[c] = rgba[c];
            } else if (alpha == 0) {
                rgb[c] = back[c];
            } else {
                float a = alpha / 255.0f;
                rgb[c] = LinearToSrgb(a * linear[rgba[c]] + (1.0f - a) * linear[back[c]]);
            }
        }
    }
}

}  // namespace

PictureReadResult ReadPng(const BYTE* bytes, size_t length, const ReadOptions& options, RgbImage* image,
                   std::string* reason) {
    PngSource source{bytes, length, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnError, OnWarning);
    if (png == nullptr) return READ_NO_MEMORY;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return READ_NO_MEMORY;
    }
    png_set_read_fn(png, &source, ReadPiece);

    PictureReadResult result = READ_OK;
    Header header{};
    if (!ReadHeader(png, info, &header)) {
        result = READ_MALFORMED;
        if (reason != nullptr) *reason = PngReason(source.error);
    } else {
        // Before anything the size of the picture is allocated.
        result = CheckPictureSize(header.width, header.height, reason);
    }
    if (result == READ_OK) {
        size_t rowBytes = static_cast<size_t>(header.width) * header.channels;
        std::vector<BYTE> buffer;
        std::vector<png_bytep> rows;
        try {
            buffer.resize(rowBytes * header.height);
            rows.resize(header.height);
            image->Resize(static_cast<int>(header.width), static_cast<int>(header.height));
        } catch (const std::bad_alloc&) {
            result = READ_NO_MEMORY;
        }
        if (result == READ_OK) {
            for (png_uint_32 y = 0; y < header.height; ++y) rows[y] = buffer.data() + rowBytes * y;
            if (!ReadRows(png, info, rows.data())) {
                result = READ_MALFORMED;
                if (reason != nullptr) *reason = PngReason(source.error);
            } else if (header.channels == 3) {
                image->pixels = std::move(buffer);
            } else {
                for (png_uint_32 y = 0; y < header.height; ++y) {
                    Compose(rows[y], static_cast<int>(header.width), options.background, image->Row(static_cast<int>(y)));
                }
            }
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}
