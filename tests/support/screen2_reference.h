// The colour of every pixel of a SCREEN 2 or SCREEN 4 dump (GRAPHIC 2 / GRAPHIC 3),
// worked out here from the rules of the mode on their own (no code of the program),
// for the tests to compare PIXADOR's decoder and the encoder's written screens with.
//
// Video memory as BASIC lays it out: patterns 0x0000-0x17FF (three thirds of 2 KiB),
// names 0x1800-0x1AFF, colours 0x2000-0x37FF, palette table 0x1B80-0x1B9F (16 entries
// of 0RRR0BBB 00000GGG). Pixel (x, y) of 256 × 192: row r = y >> 3, column c = x >> 3,
// name n = byte at 0x1800 + 32 r + c, pattern p = 256 (y >> 6) + n, a = 8 p + (y & 7);
// the pattern bit (byte at a) >> (7 - (x & 7)) & 1 selects the colour byte's (at
// 0x2000 + a) high nibble (1) or low nibble (0). Bytes past the data are 0, except
// the names, whose missing entries k are k & 255 as BASIC sets them. SCREEN 4 shows
// the same pixels (only its sprites differ; sprites are not drawn).
//
// The palette: the palette file (after a 7-byte BSAVE header when it starts with
// 0xFE and holds at least 39 bytes), else the dump's own table when the data reaches
// its end and every entry is well formed (byte 0 & 0x88 = 0, byte 1 & 0xF8 = 0) and
// not all of it is zero, else the MSX2's power-on colours.
#pragma once

#include <cstdint>
#include <vector>

namespace screen2_reference {

using Bytes = std::vector<uint8_t>;

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

inline int Level(int c, bool full) {
    c &= 7;
    return full ? (c << 5) | (c << 2) | (c >> 1) : c * 36;
}

inline int Byte(const Bytes& data, long at) { return at >= 0 && at < static_cast<long>(data.size()) ? data[at] : 0; }

// `tableAt`: where the dump keeps its palette table (0x1B80 in SCREEN 2 and 4; SCREEN
// 3, whose pixels follow rules of their own, keeps it at 0x2020 by the same rule).
inline std::vector<Rgb> Palette(const Bytes& data, const Bytes* paletteFile, bool full, long tableAt = 0x1B80) {
    static const int kPowerOn[16][3] = {{0, 0, 0}, {0, 0, 0}, {1, 6, 1}, {3, 7, 3}, {1, 1, 7}, {2, 3, 7},
                                        {5, 1, 1}, {2, 6, 7}, {7, 1, 1}, {7, 3, 3}, {6, 6, 1}, {6, 6, 4},
                                        {1, 4, 1}, {6, 2, 5}, {5, 5, 5}, {7, 7, 7}};
    const Bytes* source = nullptr;
    long at = 0;
    if (paletteFile != nullptr) {
        source = paletteFile;
        at = paletteFile->size() >= 39 && (*paletteFile)[0] == 0xFE ? 7 : 0;
    } else if (static_cast<long>(data.size()) >= tableAt + 32) {
        bool wellFormed = true, allZero = true;
        for (int i = 0; i < 16; ++i) {
            int b0 = data[tableAt + 2 * i], b1 = data[tableAt + 2 * i + 1];
            wellFormed &= (b0 & 0x88) == 0 && (b1 & 0xF8) == 0;
            allZero &= b0 == 0 && b1 == 0;
        }
        if (wellFormed && !allZero) source = &data, at = tableAt;
    }
    std::vector<Rgb> colours(16);
    for (int i = 0; i < 16; ++i) {
        if (source != nullptr) {
            int b0 = Byte(*source, at + 2 * i), b1 = Byte(*source, at + 2 * i + 1);
            colours[i] = {Level(b0 >> 4, full), Level(b1, full), Level(b0, full)};
        } else {
            colours[i] = {Level(kPowerOn[i][0], full), Level(kPowerOn[i][1], full), Level(kPowerOn[i][2], full)};
        }
    }
    return colours;
}

// The colour code (0-15) of pixel (x, y).
inline int ColourCode(const Bytes& data, int x, int y) {
    long nameAt = 0x1800 + 32 * (y >> 3) + (x >> 3);
    int name = nameAt < static_cast<long>(data.size()) ? data[nameAt] : (nameAt - 0x1800) & 255;
    long a = 8L * (256 * (y >> 6) + name) + (y & 7);
    int bit = (Byte(data, a) >> (7 - (x & 7))) & 1;
    int colour = Byte(data, 0x2000 + a);
    return bit ? colour >> 4 : colour & 15;
}

// All 256 × 192 pixels, row by row.
inline std::vector<Rgb> Decode(const Bytes& data, const Bytes* paletteFile, bool full) {
    std::vector<Rgb> palette = Palette(data, paletteFile, full);
    std::vector<Rgb> pixels;
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 256; ++x) pixels.push_back(palette[ColourCode(data, x, y)]);
    }
    return pixels;
}

}  // namespace screen2_reference
