// ReadBmp: Windows and OS/2 bitmaps by the program's own reader. Every field is read
// through one bounded accessor, and the pixel rows are checked to lie inside the file
// before one of them is read.
#include <cstdint>
#include <new>

#include "core/picture_file.h"

namespace {

// Little-endian reads of `count` bytes at `at`; 0 past the end.
struct Bytes {
    const BYTE* bytes;
    size_t length;

    uint32_t Read(size_t at, int count) const {
        if (at > length || static_cast<size_t>(count) > length - at) return 0;
        uint32_t value = 0;
        for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
        return value;
    }
};

// biCompression
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kJpeg = 4, kPng = 5, kAlphaBitFields = 6;

constexpr size_t kFileHeader = 14;
constexpr size_t kCoreHeader = 12;  // OS/2 1.x: 16-bit width and height, 3-byte colour entries
constexpr size_t kInfoHeader = 40;

// One channel of a bit-field pixel: where its bits are and how many.
struct Channel {
    uint32_t mask;
    int shift;
    int bits;

    static bool Of(uint32_t mask, Channel* channel) {
        *channel = Channel{mask, 0, 0};
        if (mask == 0) return true;
        while (((mask >> channel->shift) & 1) == 0) ++channel->shift;
        while (channel->shift + channel->bits < 32 && ((mask >> (channel->shift + channel->bits)) & 1) != 0) {
            ++channel->bits;
        }
        // The mask's bits must be one run.
        return channel->shift + channel->bits == 32 || ((mask >> channel->shift) >> channel->bits) == 0;
    }

    // The channel's value spread over 0-255.
    BYTE Value(uint32_t pixel) const {
        if (bits == 0) return 0;
        uint64_t largest = (uint64_t{1} << bits) - 1;
        uint64_t value = (pixel & mask) >> shift;
        return static_cast<BYTE>((value * 255 + largest / 2) / largest);
    }
};

PictureReadResult Fail(PictureReadResult result, std::string* reason, const char* text) {
    if (reason != nullptr) *reason = text;
    return result;
}

}  // namespace

PictureReadResult ReadBmp(const BYTE* bytes, size_t length, RgbImage* image, std::string* reason) {
    const Bytes file{bytes, length};
    if (length < kFileHeader + kCoreHeader) return Fail(READ_MALFORMED, reason, "the BMP ends inside its headers");
    const size_t pixelsAt = file.Read(10, 4);
    const size_t headerSize = file.Read(14, 4);
    const bool core = headerSize == kCoreHeader;
    if (!core && (headerSize < kInfoHeader || headerSize > 1024)) {
        return Fail(READ_UNSUPPORTED, reason, "a BMP with an unknown kind of header");
    }
    if (kFileHeader + headerSize > length) return Fail(READ_MALFORMED, reason, "the BMP ends inside its headers");

    long width, height;
    int planes, bits;
    uint32_t compression = kRgb, coloursUsed = 0;
    if (core) {
        width = static_cast<long>(file.Read(18, 2));
        height = static_cast<long>(file.Read(20, 2));
        planes = static_cast<int>(file.Read(22, 2));
        bits = static_cast<int>(file.Read(24, 2));
    } else {
        width = static_cast<int32_t>(file.Read(18, 4));
        height = static_cast<int32_t>(file.Read(22, 4));
        planes = static_cast<int>(file.Read(26, 2));
        bits = static_cast<int>(file.Read(28, 2));
        compression = file.Read(30, 4);
        coloursUsed = file.Read(46, 4);
    }
    // A negative height: the rows are stored top-down.
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (planes != 1) return Fail(READ_MALFORMED, reason, "a BMP whose planes are not 1");
    if (compression == kRle8 || compression == kRle4) {
        return Fail(READ_UNSUPPORTED, reason, "a BMP compressed by run lengths is not read");
    }
    if (compression == kJpeg || compression == kPng) {
        return Fail(READ_UNSUPPORTED, reason, "a BMP holding a JPEG or PNG is not read");
    }
    const bool fields = compression == kBitFields || compression == kAlphaBitFields;
    if (compression != kRgb && !fields) return Fail(READ_UNSUPPORTED, reason, "a BMP of an unknown compression");
    const bool indexed = bits == 1 || bits == 4 || bits == 8;
    if (!indexed && bits != 16 && bits != 24 && bits != 32) {
        return Fail(READ_UNSUPPORTED, reason, "a BMP of an unusual number of bits a pixel");
    }
    if (fields && bits != 16 && bits != 32) return Fail(READ_MALFORMED, reason, "a BMP with bit fields of the wrong depth");
    if (PictureReadResult size = CheckPictureSize(width, height, reason); size != READ_OK) return size;

    // Bit fields follow a 40-byte header, or lie inside a larger one at the same place.
    size_t tableAt = kFileHeader + headerSize;
    Channel red{}, green{}, blue{};
    if (bits == 16 || bits == 32) {
        uint32_t masks[3] = {bits == 16 ? 0x7C00u : 0x00FF0000u, bits == 16 ? 0x03E0u : 0x0000FF00u,
                             bits == 16 ? 0x001Fu : 0x000000FFu};
        if (fields) {
            size_t masksAt = kFileHeader + kInfoHeader;
            if (headerSize == kInfoHeader) tableAt += compression == kAlphaBitFields ? 16 : 12;
            if (masksAt + 12 > length) return Fail(READ_MALFORMED, reason, "the BMP ends inside its bit fields");
            for (int c = 0; c < 3; ++c) masks[c] = file.Read(masksAt + 4 * static_cast<size_t>(c), 4);
        }
        if (!Channel::Of(masks[0], &red) || !Channel::Of(masks[1], &green) || !Channel::Of(masks[2], &blue)) {
            return Fail(READ_MALFORMED, reason, "a BMP whose bit fields are not runs of bits");
        }
    }

    // The colour table: entries of 4 bytes (3 for OS/2), blue first; as many as
    // biClrUsed says, else all that the depth can index.
    Rgb8 table[256] = {};
    if (indexed) {
        const size_t entrySize = core ? 3 : 4;
        size_t entries = coloursUsed != 0 && coloursUsed < (1u << bits) ? coloursUsed : size_t{1} << bits;
        if (tableAt + entries * entrySize > length) {
            return Fail(READ_MALFORMED, reason, "the BMP ends inside its colour table");
        }
        for (size_t i = 0; i < entries; ++i) {
            size_t at = tableAt + i * entrySize;
            table[i] = Rgb8{bytes[at + 2], bytes[at + 1], bytes[at]};
        }
    }

    // Rows are padded to 4 bytes; all of them must lie inside the file.
    const size_t stride = (static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32 * 4;
    if (pixelsAt > length || stride * static_cast<size_t>(height) > length - pixelsAt) {
        return Fail(READ_MALFORMED, reason, "the BMP ends before its pixels do");
    }
    try {
        image->Resize(static_cast<int>(width), static_cast<int>(height));
    } catch (const std::bad_alloc&) {
        return READ_NO_MEMORY;
    }
    for (long y = 0; y < height; ++y) {
        const BYTE* row = bytes + pixelsAt + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
        BYTE* out = image->Row(static_cast<int>(y));
        for (long x = 0; x < width; ++x, out += 3) {
            Rgb8 colour;
            if (indexed) {
                // Indices are packed from the high bits; an index past the table is black.
                size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bits);
                int index = (row[bit / 8] >> (8 - bits - static_cast<int>(bit % 8))) & ((1 << bits) - 1);
                colour = table[index];
            } else if (bits == 24) {
                const BYTE* p = row + 3 * static_cast<size_t>(x);
                colour = Rgb8{p[2], p[1], p[0]};
            } else {
                const BYTE* p = row + static_cast<size_t>(x) * static_cast<size_t>(bits / 8);
                uint32_t pixel = bits == 16 ? uint32_t{p[0]} | uint32_t{p[1]} << 8
                                            : uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                                                  uint32_t{p[3]} << 24;
                colour = Rgb8{red.Value(pixel), green.Value(pixel), blue.Value(pixel)};
            }
            out[0] = colour.red;
            out[1] = colour.green;
            out[2] = colour.blue;
        }
    }
    return READ_OK;
}
