// The colour of every pixel of an MSX screen dump, worked out here from the rules
// of the screen modes on their own (no code of the program), for the tests to
// compare the program's pictures with pixel by pixel.
#pragma once

#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "tests/support/screen2_reference.h"

namespace reference {

using Bytes = std::vector<uint8_t>;

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(r" << c.red << " g" << c.green << " b" << c.blue << ")";
}

enum class Screen { S5, S6, S7, S8, S10, S11, S12, S2, S3, S4 };

// SCREEN 2, 3 and 4: 256 × 192 from patterns and a name table (video memory as BASIC
// lays it out), never interlaced.
inline bool IsPatternScreen(Screen s) { return s == Screen::S2 || s == Screen::S3 || s == Screen::S4; }

// The screen of MSX-BASIC's SCREEN `number`; false when these rules know none.
inline bool ScreenOfNumber(int number, Screen* screen) {
    switch (number) {
        case 5: *screen = Screen::S5; return true;
        case 6: *screen = Screen::S6; return true;
        case 7: *screen = Screen::S7; return true;
        case 8: *screen = Screen::S8; return true;
        case 10: *screen = Screen::S10; return true;
        case 11: *screen = Screen::S11; return true;
        case 12: *screen = Screen::S12; return true;
        case 2: *screen = Screen::S2; return true;
        case 3: *screen = Screen::S3; return true;
        case 4: *screen = Screen::S4; return true;
    }
    return false;
}

struct Dump {
    Screen screen;
    bool pair = false;             // two fields: top-down row 2n from `first`, 2n + 1 from `second`
    Bytes first, second;           // data after the 7-byte header
    const Bytes* palette = nullptr;  // the palette file, or none
    bool full = false;             // full-range colours
};

inline int Byte(const Bytes& data, long offset) {
    return offset >= 0 && offset < static_cast<long>(data.size()) ? data[static_cast<size_t>(offset)] : 0;
}

// A 3-bit level: classic 36 a step, full (c << 5) | (c << 2) | (c >> 1).
inline int Level(int c, bool full) {
    c &= 7;
    return full ? (c << 5) | (c << 2) | (c >> 1) : c * 36;
}

// Palette entry: byte 0 bits 6-4 red and 2-0 blue, byte 1 bits 2-0 green.
inline Rgb Entry(int byte0, int byte1, bool full) {
    return {Level(byte0 >> 4, full), Level(byte1, full), Level(byte0, full)};
}

inline Rgb Sc8(int index, bool full) {
    static const int kFullBlue[4] = {0, 2, 4, 7};
    int blue = full ? Level(kFullBlue[index & 3], true) : (index & 3) * 84;
    return {Level(index >> 2, full), Level(index >> 5, full), blue};
}

// The YJK rules: classic in double precision as the MSX documents it, each 5-bit
// channel × 8 and limited to 0-255; full with B = floor((5Y - 2J - K + 2) / 4), each
// channel limited to 0-31 and spread to (v << 3) | (v >> 2).
inline Rgb Yjk(int y, int j, int k, bool full) {
    if (full) {
        auto spread = [](int v) {
            v = v < 0 ? 0 : v > 31 ? 31 : v;
            return (v << 3) | (v >> 2);
        };
        int blue = static_cast<int>(std::floor((5.0 * y - 2.0 * j - k + 2.0) / 4.0));
        return {spread(y + j), spread(y + k), spread(blue)};
    }
    auto scale = [](double v) { return v * 8 < 0 ? 0 : v * 8 > 255 ? 255 : static_cast<int>(v * 8); };
    double t1 = std::trunc(y * 5.0 * 0.25 + 0.5), t2 = std::trunc(k * 0.25 + 0.5), t3 = std::trunc((j + 1.0) * 0.5);
    return {scale(y + j), scale(y + k), scale(t1 - t2 - t3)};
}

inline int SignedSix(int v) { return v >= 32 ? v - 64 : v; }

inline int Width(Screen s) { return s == Screen::S6 || s == Screen::S7 ? 512 : 256; }
inline int Height(const Dump& d) {
    if (IsPatternScreen(d.screen)) return 192;
    return d.pair || Width(d.screen) == 512 ? 424 : 212;
}
inline int LineBytes(Screen s) { return s == Screen::S5 || s == Screen::S6 ? 128 : 256; }

// The 16 colours: SCREEN 7 takes the palette file, else the first dump's table at
// 0xFA80 as far as it goes; the others the palette file (after a BSAVE header when
// it has one), else a whole table of the first dump, else of the second field,
// else the MSX2's power-on colours.
// SCREEN 2, 3 and 4 take the palette file, else the dump's table (0x1B80; SCREEN 3
// 0x2020) when it was saved whole, well formed and not all 0, else the power-on
// colours (tests/support/screen2_reference.h).
inline std::vector<Rgb> Palette(const Dump& d) {
    if (IsPatternScreen(d.screen)) {
        std::vector<screen2_reference::Rgb> colours =
            screen2_reference::Palette(d.first, d.palette, d.full, d.screen == Screen::S3 ? 0x2020 : 0x1B80);
        std::vector<Rgb> converted;
        for (const auto& c : colours) converted.push_back({c.red, c.green, c.blue});
        return converted;
    }
    static const int kPowerOn[16][3] = {{0, 0, 0}, {0, 0, 0}, {1, 6, 1}, {3, 7, 3}, {1, 1, 7}, {2, 3, 7},
                                        {5, 1, 1}, {2, 6, 7}, {7, 1, 1}, {7, 3, 3}, {6, 6, 1}, {6, 6, 4},
                                        {1, 4, 1}, {6, 2, 5}, {5, 5, 5}, {7, 7, 7}};
    long table = d.screen == Screen::S5 || d.screen == Screen::S6 ? 0x7680 : 0xFA80;
    std::vector<Rgb> colours(16);
    const Bytes* source = nullptr;
    long at = 0;
    if (d.palette != nullptr) {
        source = d.palette;
        bool bsaved = d.screen != Screen::S7 && d.palette->size() >= 39 && (*d.palette)[0] == 0xFE;
        at = bsaved ? 7 : 0;
    } else if (d.screen == Screen::S7 || static_cast<long>(d.first.size()) >= table + 32) {
        source = &d.first;
        at = table;
    } else if (d.pair && static_cast<long>(d.second.size()) >= table + 32) {
        source = &d.second;
        at = table;
    }
    for (int i = 0; i < 16; ++i) {
        if (source != nullptr) {
            colours[i] = Entry(Byte(*source, at + 2 * i), Byte(*source, at + 2 * i + 1), d.full);
        } else {
            colours[i] = {Level(kPowerOn[i][0], d.full), Level(kPowerOn[i][1], d.full), Level(kPowerOn[i][2], d.full)};
        }
    }
    return colours;
}

// The pixel at (x, y), y = 0 the top.
inline Rgb Pixel(const Dump& d, const std::vector<Rgb>& palette, int x, int y) {
    const Bytes& data = d.pair && y % 2 == 1 ? d.second : d.first;
    int line = Height(d) == 424 ? y / 2 : y;
    long start = static_cast<long>(line) * LineBytes(d.screen);
    switch (d.screen) {
        case Screen::S2:
        case Screen::S4: return palette[screen2_reference::ColourCode(d.first, x, y)];
        case Screen::S3: {
            // Multicolour: tile (c, r) has name n (past the saved bytes, entry k of
            // the names is 32 ((k >> 5) >> 2) + (k & 31), as BASIC fills them), and
            // pixel row y of it the pattern byte at 8 n + 2 (r & 3) + ((y >> 2) & 1):
            // its high nibble colours the left block of 4 pixels, the low the right.
            int r = y >> 3, c = x >> 3, k = 32 * r + c;
            long nameAt = 0x0800 + k;
            int name = nameAt < static_cast<long>(d.first.size()) ? d.first[static_cast<size_t>(nameAt)]
                                                                  : 32 * ((k >> 5) >> 2) + (k & 31);
            int byte = Byte(d.first, 8L * name + 2 * (r & 3) + ((y >> 2) & 1));
            return palette[(x & 4) == 0 ? byte >> 4 : byte & 15];
        }
        case Screen::S5:
        case Screen::S7: {
            int byte = Byte(data, start + x / 2);
            return palette[x % 2 == 0 ? byte >> 4 : byte & 15];
        }
        case Screen::S6: return palette[(Byte(data, start + x / 4) >> (6 - 2 * (x % 4))) & 3];
        case Screen::S8: return Sc8(Byte(data, start + x), d.full);
        case Screen::S10:
        case Screen::S11:
        case Screen::S12: {
            long group = start + x / 4 * 4;
            int b[4] = {Byte(data, group), Byte(data, group + 1), Byte(data, group + 2), Byte(data, group + 3)};
            int k = SignedSix(((b[1] & 7) << 3) | (b[0] & 7));
            int j = SignedSix(((b[3] & 7) << 3) | (b[2] & 7));
            int own = b[x % 4];
            if (d.screen == Screen::S12) return Yjk(own >> 3, j, k, d.full);
            if (own & 8) return palette[own >> 4];
            return Yjk((own >> 4) * 2, j, k, d.full);
        }
    }
    return {};
}

}  // namespace reference
