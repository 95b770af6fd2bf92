// The decoders of the screen modes: those laid out in lines, and the pattern modes.
#include "core/decode.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/avx2.h"
#include "core/modes.h"
#include "core/pattern_vector.h"
#include "core/yjk.h"
#include "core/yjk_vector.h"

namespace {

std::atomic<bool> vectorDecoding{true};

bool VectorDecoding() { return vectorDecoding.load(std::memory_order_relaxed) && Avx2Available(); }
bool VectorPatterns() { return vectorDecoding.load(std::memory_order_relaxed) && Avx2Available(); }

}  // namespace

void UseVectorDecoding(BOOL use) { vectorDecoding.store(use != FALSE, std::memory_order_relaxed); }

void DecodeLines(const Picture& picture, int y, BYTE* row) {
    const ScreenModeRow& mode = *picture.row;
    // With two rows a line, the odd rows come from the second field (the first
    // again when lines are doubled).
    const ScreenData& screen = mode.rowsPerLine == 2 && y % 2 == 1 ? picture.second : picture.first;
    DWORD lineBytes = static_cast<DWORD>(mode.bytesPerLine);
    DWORD start = static_cast<DWORD>(y / mode.rowsPerLine) * lineBytes;
    // The line is read in place where the data holds it whole; past the end of the
    // data it reads as zeros.
    if (start <= screen.length && lineBytes <= screen.length - start) {
        mode.decodeLine(picture, screen.bytes + start, row);
        return;
    }
    BYTE line[LARGEST_LINE_BYTES];
    CopyScreenBytes(screen, start, line, lineBytes);
    mode.decodeLine(picture, line, row);
}

void CopyLine(const Picture& picture, const BYTE* line, BYTE* row) {
    std::memcpy(row, line, static_cast<size_t>(picture.row->bytesPerLine));
}

namespace {

// Source byte AABBCCDD (four pixels) → bitmap bytes 00AA00BB 00CC00DD, by table.
struct FourColourBytes {
    BYTE pair[256][2];
};

constexpr FourColourBytes MakeFourColourBytes() {
    FourColourBytes table{};
    for (int b = 0; b < 256; ++b) {
        table.pair[b][0] = static_cast<BYTE>(((b >> 6) & 3) << 4 | ((b >> 4) & 3));
        table.pair[b][1] = static_cast<BYTE>(((b >> 2) & 3) << 4 | (b & 3));
    }
    return table;
}
constexpr FourColourBytes kFourColourBytes = MakeFourColourBytes();

}  // namespace

void DecodeFourColourLine(const Picture& picture, const BYTE* line, BYTE* row) {
    // The length is read once: the row's bytes could be the picture's for all the
    // compiler knows.
    const int lineBytes = picture.row->bytesPerLine;
    for (int i = 0; i < lineBytes; ++i) std::memcpy(row + 2 * i, kFourColourBytes.pair[line[i]], 2);
}

void DecodeYjkLine(const Picture& picture, const BYTE* line, BYTE* row) {
    if (VectorDecoding()) {
        DecodeYjkVector(line, picture.row->bytesPerLine, picture.range, row);
        return;
    }
    const int lineBytes = picture.row->bytesPerLine;
    for (int group = 0; group + 4 <= lineBytes; group += 4) {
        yjk::Group(line + group, picture.range, row + 3 * group);
    }
}

void DecodeYaeLine(const Picture& picture, const BYTE* line, BYTE* row) {
    if (VectorDecoding()) {
        DecodeYaeVector(line, picture.row->bytesPerLine, picture.palette, picture.range, row);
        return;
    }
    const int lineBytes = picture.row->bytesPerLine;
    for (int group = 0; group + 4 <= lineBytes; group += 4) {
        yjk::YaeGroup(line + group, picture.palette, picture.range, row + 3 * group);
    }
}

namespace {

// Where BASIC keeps the tables of the pattern modes, and the 768 names, one for
// each tile of 8 x 8 pixels (32 a row, 24 rows).
constexpr DWORD kPatternNames = 0x1800;  // SCREEN 2 and 4
constexpr DWORD kPatternColours = PATTERN_COLOURS_APART;
constexpr DWORD kPatternsEnd = 0x3800;   // where the colour table ends
constexpr DWORD kThirdBytes = 0x0800;    // each third of the screen has its own patterns and colours
constexpr DWORD kMulticolourNames = 0x0800;  // SCREEN 3
constexpr DWORD kMulticolourPatternsEnd = 0x0800;
constexpr int kTilesPerRow = 32;

// The names of tile row `tileRow` from the name table at `table`; a name the save
// lacks is `Unsaved(k)`, what BASIC puts in entry k.
template <BYTE (*Unsaved)(int k)>
void TileRowNames(const Picture& picture, DWORD table, int tileRow, BYTE names[kTilesPerRow]) {
    const ScreenData& memory = picture.first;
    const DWORD saved = picture.firstSaved < memory.length ? picture.firstSaved : memory.length;
    const DWORD start = table + static_cast<DWORD>(kTilesPerRow * tileRow);
    if (start + kTilesPerRow <= saved) {
        std::memcpy(names, memory.bytes + start, kTilesPerRow);
        return;
    }
    for (int c = 0; c < kTilesPerRow; ++c) {
        DWORD at = start + static_cast<DWORD>(c);
        names[c] = at < saved ? memory.bytes[at] : Unsaved(kTilesPerRow * tileRow + c);
    }
}

// SCREEN 2 and 4: BASIC numbers the tiles of each third 0-255.
BYTE PatternName(int k) { return static_cast<BYTE>(k & 255); }
// SCREEN 3: each group of 4 tile rows repeats one row of 32 names, 32 more each group.
BYTE MulticolourName(int k) { return static_cast<BYTE>(32 * ((k >> 5) >> 2) + (k & 31)); }

// A pattern byte as the row's 4 bytes of 4-bit pixels (the left pixel in the high
// nibble), each pixel 0xF where its bit is 1 and 0 where it is 0: the mask that
// picks the foreground colour.
struct PatternMasks {
    uint32_t mask[256];
};

// A colour byte FFFFBBBB as the background colour in every nibble of 4 bytes (the
// low word) and the foreground's difference from it (the high word): the pixels are
// background ^ (difference & mask). One load gives both.
struct TileColours {
    uint64_t colours[256];
};

// 4 bytes as the word that memcpy reads them into on this machine, so that a word of
// a table is stored as the bytes it was made of. (Each byte of a colour word is the
// same; only the masks' and blocks' order matters.)
constexpr uint32_t StoredWord(const BYTE bytes[4]) {
    return std::endian::native == std::endian::little
               ? static_cast<uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24)
               : static_cast<uint32_t>(static_cast<uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]);
}

constexpr PatternMasks MakePatternMasks() {
    PatternMasks masks{};
    for (int pattern = 0; pattern < 256; ++pattern) {
        BYTE bytes[4] = {};
        for (int pixel = 0; pixel < 8; ++pixel) {
            if ((pattern >> (7 - pixel)) & 1) bytes[pixel / 2] |= pixel % 2 == 0 ? 0xF0 : 0x0F;
        }
        masks.mask[pattern] = StoredWord(bytes);
    }
    return masks;
}
constexpr PatternMasks kPatternMasks = MakePatternMasks();

constexpr TileColours MakeTileColours() {
    TileColours colours{};
    for (unsigned colour = 0; colour < 256; ++colour) {
        uint32_t background = (colour & 15) * 0x11111111u, foreground = (colour >> 4) * 0x11111111u;
        colours.colours[colour] = background | static_cast<uint64_t>(background ^ foreground) << 32;
    }
    return colours;
}
constexpr TileColours kTileColours = MakeTileColours();

// 8 pixels of a tile row: the foreground where the pattern's bit is 1.
inline uint32_t TileRow(BYTE pattern, BYTE colour) {
    uint64_t colours = kTileColours.colours[colour];
    return static_cast<uint32_t>(colours) ^ (static_cast<uint32_t>(colours >> 32) & kPatternMasks.mask[pattern]);
}

// A SCREEN 3 pattern byte LLLLRRRR as 8 pixels: 4 of colour L, 4 of colour R.
struct BlockPixels {
    uint32_t word[256];
};

constexpr BlockPixels MakeBlockPixels() {
    BlockPixels blocks{};
    for (int pattern = 0; pattern < 256; ++pattern) {
        BYTE left = static_cast<BYTE>((pattern >> 4) * 0x11), right = static_cast<BYTE>((pattern & 15) * 0x11);
        BYTE bytes[4] = {left, left, right, right};
        blocks.word[pattern] = StoredWord(bytes);
    }
    return blocks;
}
constexpr BlockPixels kBlockPixels = MakeBlockPixels();

}  // namespace

void DecodeTileRows(const Picture& picture, int y, BYTE* row) {
    const size_t rowBytes = static_cast<size_t>(picture.row->layout.bytesPerRow);
    BYTE rows[TILE_ROWS * LARGEST_ROW_BYTES];
    picture.row->decodeTileRow(picture, y / TILE_ROWS, rows, static_cast<ptrdiff_t>(rowBytes));
    std::memcpy(row, rows + rowBytes * static_cast<size_t>(y % TILE_ROWS), rowBytes);
}

void DecodePatternTiles(const Picture& picture, int tileRow, BYTE* top, ptrdiff_t stride) {
    // Pixel (x, y): the name n of tile (x >> 3, y >> 3), pattern p = 256 (y >> 6) + n,
    // and a = 8 p + (y & 7) the address of its row in the pattern and colour tables.
    BYTE names[kTilesPerRow];
    TileRowNames<PatternName>(picture, kPatternNames, tileRow, names);
    const ScreenData memory = picture.first;
    const DWORD third = static_cast<DWORD>(tileRow * TILE_ROWS >> 6) * kThirdBytes;
    if (memory.length >= kPatternsEnd) {
        const BYTE* patterns = memory.bytes + third;
        if (VectorPatterns()) {
            DecodePatternTilesVector(patterns, names, top, stride);
            return;
        }
        for (int r = 0; r < TILE_ROWS; ++r, top += stride) {
            for (int c = 0; c < kTilesPerRow; ++c) {
                DWORD at = 8u * names[c] + static_cast<DWORD>(r);
                uint32_t pixels = TileRow(patterns[at], patterns[kPatternColours + at]);
                std::memcpy(top + 4 * c, &pixels, 4);
            }
        }
        return;
    }
    for (int r = 0; r < TILE_ROWS; ++r, top += stride) {
        for (int c = 0; c < kTilesPerRow; ++c) {
            DWORD at = third + 8u * names[c] + static_cast<DWORD>(r);
            uint32_t pixels = TileRow(ScreenByte(memory, at), ScreenByte(memory, kPatternColours + at));
            std::memcpy(top + 4 * c, &pixels, 4);
        }
    }
}

void DecodeMulticolourTiles(const Picture& picture, int tileRow, BYTE* top, ptrdiff_t stride) {
    // Tile (c, r) = (x >> 3, y >> 3) has name n; its pattern byte for pixel row y is
    // at 8 n + 2 (r & 3) + ((y >> 2) & 1): the first of the two for the upper 4 rows.
    BYTE names[kTilesPerRow];
    TileRowNames<MulticolourName>(picture, kMulticolourNames, tileRow, names);
    const ScreenData memory = picture.first;
    const DWORD inPattern = static_cast<DWORD>(2 * (tileRow & 3));
    const bool whole = memory.length >= kMulticolourPatternsEnd;
    if (whole && VectorPatterns()) {
        DecodeMulticolourTilesVector(memory.bytes + inPattern, names, top, stride);
        return;
    }
    for (int r = 0; r < TILE_ROWS; ++r, top += stride) {
        const DWORD block = inPattern + static_cast<DWORD>(r >> 2);
        for (int c = 0; c < kTilesPerRow; ++c) {
            DWORD at = 8u * names[c] + block;
            uint32_t pixels = kBlockPixels.word[whole ? memory.bytes[at] : ScreenByte(memory, at)];
            std::memcpy(top + 4 * c, &pixels, 4);
        }
    }
}
