// .BMP and PNG files decoded into one form, so that tests can compare the pixels
// of the two: the BMP read here from its layout, the PNG by libpng (link PNG::PNG).
#pragma once

#include <png.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct DecodedImage {
    bool ok = false;
    std::string error;  // why decoding failed
    int width = 0;
    int height = 0;
    int bitDepth = 0;    // a PNG's bit depth; a .BMP's bits a pixel
    int colourType = 0;  // PNG_COLOR_TYPE_PALETTE or PNG_COLOR_TYPE_RGB (a .BMP's: by its table)
    std::vector<std::array<uint8_t, 3>> palette;  // red, green, blue
    // Top-down, left to right: the colour index, or red << 16 | green << 8 | blue.
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // The pixel's colour, red << 16 | green << 8 | blue: through the palette where
    // the picture has one (0xFF000000 for an index past its end).
    uint32_t Colour(int x, int y) const {
        uint32_t pixel = At(x, y);
        if (colourType != PNG_COLOR_TYPE_PALETTE) return pixel;
        if (pixel >= palette.size()) return 0xFF000000u;
        const std::array<uint8_t, 3>& entry = palette[pixel];
        return static_cast<uint32_t>(entry[0]) << 16 | entry[1] << 8 | entry[2];
    }
};

namespace decoded_image_detail {

inline uint32_t Little(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | b[at + i];
    return value;
}

struct PngInput {
    const std::vector<uint8_t>* bytes;
    size_t at;
    char error[200];
};

inline void ReadPiece(png_structp png, png_bytep out, size_t count) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (count > input->bytes->size() - input->at) png_error(png, "the file ends early");
    std::memcpy(out, input->bytes->data() + input->at, count);
    input->at += count;
}

[[noreturn]] inline void OnError(png_structp png, png_const_charp message) {
    auto* input = static_cast<PngInput*>(png_get_error_ptr(png));
    std::strncpy(input->error, message, sizeof input->error - 1);
    png_longjmp(png, 1);
}

inline void OnWarning(png_structp png, png_const_charp message) { OnError(png, message); }

// The guarded steps hold only plain values: libpng's errors jump out of them.
inline bool ReadHeader(png_structp png, png_infop info, int* bitDepth) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    *bitDepth = png_get_bit_depth(png, info);  // as written, before the packing below
    png_set_packing(png);  // indices of 1, 2 or 4 bits become one byte each
    png_read_update_info(png, info);
    return true;
}

inline bool ReadRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

}  // namespace decoded_image_detail

// A .BMP file with a 40-byte info header, bottom-up rows of 4, 8 or 24 bits.
inline DecodedImage DecodeBmp(const std::vector<uint8_t>& file) {
    using decoded_image_detail::Little;
    DecodedImage image;
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M' || Little(file, 14, 4) != 40) {
        image.error = "no BMP with an info header";
        return image;
    }
    image.width = static_cast<int>(Little(file, 18, 4));
    image.height = static_cast<int>(Little(file, 22, 4));
    image.bitDepth = static_cast<int>(Little(file, 28, 2));
    uint32_t entries = Little(file, 46, 4);
    if (entries == 0 && image.bitDepth <= 8) entries = 1u << image.bitDepth;
    image.colourType = image.bitDepth <= 8 ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB;
    size_t pixelsAt = Little(file, 10, 4);
    size_t stride = (static_cast<size_t>(image.width) * image.bitDepth + 31) / 32 * 4;
    if (54 + 4 * size_t{entries} > pixelsAt || pixelsAt + stride * image.height > file.size()) {
        image.error = "the file is shorter than its headers say";
        return image;
    }
    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* quad = &file[54 + 4 * i];  // blue, green, red, 0
        image.palette.push_back({quad[2], quad[1], quad[0]});
    }
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = &file[pixelsAt + stride * (image.height - 1 - y)];
        for (int x = 0; x < image.width; ++x) {
            switch (image.bitDepth) {
                case 4: image.pixels.push_back(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F); break;
                case 8: image.pixels.push_back(row[x]); break;
                case 24: image.pixels.push_back(row[3 * x + 2] << 16 | row[3 * x + 1] << 8 | row[3 * x]); break;
                default: image.error = "an unexpected bit count"; return image;
            }
        }
    }
    image.ok = true;
    return image;
}

// A PNG of palette indices or 8-bit RGB. Any libpng error or warning (a bad CRC,
// a short file) fails the decoding.
inline DecodedImage DecodePng(const std::vector<uint8_t>& file) {
    using namespace decoded_image_detail;
    DecodedImage image;
    PngInput input{&file, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, OnError, OnWarning);
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &input, ReadPiece);
    std::vector<uint8_t> buffer;
    std::vector<png_bytep> rows;
    if (ReadHeader(png, info, &image.bitDepth)) {
        image.width = static_cast<int>(png_get_image_width(png, info));
        image.height = static_cast<int>(png_get_image_height(png, info));
        image.colourType = png_get_color_type(png, info);
        png_colorp palette = nullptr;
        int entries = 0;
        if (png_get_PLTE(png, info, &palette, &entries) != 0) {
            for (int i = 0; i < entries; ++i) image.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
        }
        size_t rowBytes = png_get_rowbytes(png, info);
        buffer.resize(rowBytes * image.height);
        for (int y = 0; y < image.height; ++y) rows.push_back(buffer.data() + rowBytes * y);
        if (ReadRows(png, info, rows.data())) {
            image.ok = input.at == file.size();
            if (!image.ok) std::strcpy(input.error, "bytes after IEND");
            int channels = image.colourType == PNG_COLOR_TYPE_RGB ? 3 : 1;
            for (int y = 0; y < image.height; ++y) {
                for (int x = 0; x < image.width; ++x) {
                    const uint8_t* p = rows[y] + channels * x;
                    image.pixels.push_back(channels == 3 ? uint32_t(p[0]) << 16 | p[1] << 8 | p[2] : p[0]);
                }
            }
        }
    }
    image.error = input.error;
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

// The chunk types of a PNG file in order; empty when it is no sequence of whole
// chunks after the signature.
inline std::vector<std::string> PngChunkTypes(const std::vector<uint8_t>& file) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::string> types;
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return {};
    size_t at = 8;
    while (at < file.size()) {
        if (file.size() - at < 12) return {};
        size_t length = size_t{file[at]} << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
        if (length > file.size() - at - 12) return {};
        types.emplace_back(reinterpret_cast<const char*>(&file[at + 4]), 4);
        at += 12 + length;
    }
    return types;
}
