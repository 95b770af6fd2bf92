// Ordinary picture files made in memory for the tests: PNG by libpng (link PNG::PNG),
// JPEG by libjpeg (link JPEG::JPEG), BMP written out here byte by byte.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

// A PNG of `width` × `height` whose rows are given as libpng takes them for the colour
// type and depth (samples big-endian at 16 bits, indices packed at 1-4 bits).
struct PngFixture {
    int width = 0, height = 0;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;        // PLTE
    std::vector<png_byte> paletteAlpha;    // tRNS of an indexed picture
    bool hasTransparentColour = false;     // tRNS of a grey or RGB picture
    png_color_16 transparentColour{};
    Bytes rows;                            // all rows, each of RowBytes()

    size_t RowBytes() const {
        int channels = colourType == PNG_COLOR_TYPE_RGB         ? 3
                       : colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                       : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                 : 1;
        return (static_cast<size_t>(width) * channels * bitDepth + 7) / 8;
    }
};

namespace detail {
inline void Append(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
inline void Flush(png_structp) {}
}  // namespace detail

inline Bytes MakePng(const PngFixture& fixture) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, detail::Append, detail::Flush);
    png_set_IHDR(png, info, fixture.width, fixture.height, fixture.bitDepth, fixture.colourType,
                 fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    if (!fixture.palette.empty()) png_set_PLTE(png, info, fixture.palette.data(), static_cast<int>(fixture.palette.size()));
    if (!fixture.paletteAlpha.empty()) {
        png_set_tRNS(png, info, fixture.paletteAlpha.data(), static_cast<int>(fixture.paletteAlpha.size()), nullptr);
    }
    if (fixture.hasTransparentColour) {
        png_color_16 colour = fixture.transparentColour;
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (int y = 0; y < fixture.height; ++y) {
        rows.push_back(const_cast<png_bytep>(fixture.rows.data() + fixture.RowBytes() * y));
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// An 8-bit RGB PNG of `rgb` (red, green, blue, rows top-down).
inline Bytes RgbPng(int width, int height, const Bytes& rgb) {
    PngFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.rows = rgb;
    return MakePng(fixture);
}

// A baseline JPEG of `rgb` at `quality`, with an EXIF APP1 segment naming
// `orientation` when it is not 0 (big-endian when `motorola`); chroma at full
// resolution unless `subsampled` (libjpeg's default 4:2:0, as cameras save).
inline Bytes MakeJpeg(int width, int height, const Bytes& rgb, int quality = 95, int orientation = 0,
                      bool motorola = false, bool grey = false, bool subsampled = false) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Without chroma subsampling small coloured blocks keep their colours.
    for (int c = 0; c < info.num_components && !subsampled; ++c) {
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    if (orientation != 0) {
        // "Exif\0\0", a TIFF header, one directory with one entry: Orientation, SHORT, 1.
        auto put16 = [&](Bytes& b, int v) {
            if (motorola) { b.push_back(v >> 8); b.push_back(v & 0xFF); }
            else { b.push_back(v & 0xFF); b.push_back(v >> 8); }
        };
        auto put32 = [&](Bytes& b, uint32_t v) {
            if (motorola) { put16(b, v >> 16); put16(b, v & 0xFFFF); }
            else { put16(b, v & 0xFFFF); put16(b, v >> 16); }
        };
        Bytes exif = {'E', 'x', 'i', 'f', 0, 0};
        exif.push_back(motorola ? 'M' : 'I');
        exif.push_back(motorola ? 'M' : 'I');
        put16(exif, 42);
        put32(exif, 8);
        put16(exif, 2);  // two entries: one before the orientation, so that it is looked for
        put16(exif, 0x010F); put16(exif, 2); put32(exif, 4); put32(exif, 0x41424300);  // Make "ABC"
        put16(exif, 0x0112); put16(exif, 3); put32(exif, 1); put16(exif, orientation); put16(exif, 0);
        put32(exif, 0);
        jpeg_write_marker(&info, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
    }
    const int components = grey ? 1 : 3;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + static_cast<size_t>(info.next_scanline) * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

// A BMP: 14-byte file header, an info header of `headerSize` bytes (12: OS/2's,
// 40, 108 or 124), then `extra` (bit fields, a colour table) and the rows as given
// (already padded, in file order). Fields beyond the first 40 bytes are 0.
struct BmpFixture {
    int headerSize = 40;
    int32_t width = 0, height = 0;  // a negative height for top-down rows
    int bits = 24;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    Bytes extra;
    Bytes pixels;
    long pixelsAtAdjust = 0;  // added to the pixel offset (to point it wrong)
};

inline Bytes MakeBmp(const BmpFixture& fixture) {
    Bytes b;
    auto put = [&](uint32_t value, int count) {
        for (int i = 0; i < count; ++i) b.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    uint32_t pixelsAt = 14 + fixture.headerSize + static_cast<uint32_t>(fixture.extra.size());
    b.push_back('B');
    b.push_back('M');
    put(pixelsAt + static_cast<uint32_t>(fixture.pixels.size()), 4);
    put(0, 4);
    put(static_cast<uint32_t>(static_cast<long>(pixelsAt) + fixture.pixelsAtAdjust), 4);
    put(fixture.headerSize, 4);
    if (fixture.headerSize == 12) {
        put(fixture.width, 2);
        put(fixture.height, 2);
        put(1, 2);
        put(fixture.bits, 2);
    } else {
        put(static_cast<uint32_t>(fixture.width), 4);
        put(static_cast<uint32_t>(fixture.height), 4);
        put(1, 2);
        put(fixture.bits, 2);
        put(fixture.compression, 4);
        put(static_cast<uint32_t>(fixture.pixels.size()), 4);
        put(2835, 4);
        put(2835, 4);
        put(fixture.coloursUsed, 4);
        put(0, 4);
        for (int i = 40; i < fixture.headerSize; ++i) b.push_back(0);
    }
    b.insert(b.end(), fixture.extra.begin(), fixture.extra.end());
    b.insert(b.end(), fixture.pixels.begin(), fixture.pixels.end());
    return b;
}

}  // namespace fixtures
