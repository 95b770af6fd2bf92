// Drawing the sample pictures pixel by pixel into MSX video-memory layouts.
#include "samples/pictures.h"

#include <cmath>

namespace {

constexpr int kLines = 212;
constexpr int kLineBytes = 256;
constexpr size_t kImageBytes = kLines * kLineBytes;  // 0x0000-0xD3FF
constexpr size_t kSc7Bytes = 0xFAA0;                 // up to and including 0xFA9F
constexpr size_t kPaletteTable = 0xFA80;

// A palette entry from levels 0-7: byte 0 = 0RRR0BBB, byte 1 = 00000GGG.
void PutEntry(uint8_t* at, int red, int green, int blue) {
    at[0] = static_cast<uint8_t>(red << 4 | blue);
    at[1] = static_cast<uint8_t>(green);
}

// SCREEN 7: two pixels a byte, the left one in the high nibble.
void PutSc7Pixel(VideoMemory& memory, int x, int line, int colour) {
    uint8_t& byte = memory[static_cast<size_t>(line) * kLineBytes + x / 2];
    byte = x % 2 == 0 ? static_cast<uint8_t>((byte & 0x0F) | colour << 4) : static_cast<uint8_t>((byte & 0xF0) | colour);
}

// SCREEN 8 pixel: GGGRRRBB.
uint8_t Sc8Colour(int red, int green, int blue) { return static_cast<uint8_t>(green << 5 | red << 2 | blue); }

// One SCREEN 12 group: four luminances (0-31) sharing J and K (-32..31). Each
// byte is YYYYYccc; K's low and high 3 bits go into bytes 0 and 1, J's into 2 and 3.
void PutYjkGroup(VideoMemory& memory, int group, int line, const int y[4], int j, int k) {
    uint8_t* at = &memory[static_cast<size_t>(line) * kLineBytes + 4 * group];
    int low[4] = {k & 7, (k >> 3) & 7, j & 7, (j >> 3) & 7};
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(y[i] << 3 | low[i]);
}

}  // namespace

VideoMemory ColourBarsSc8() {
    VideoMemory memory(kImageBytes);
    // white, yellow, cyan, green, magenta, red, blue, black as (red, green, blue)
    const int bars[8][3] = {{7, 7, 3}, {7, 7, 0}, {0, 7, 3}, {0, 7, 0}, {7, 0, 3}, {7, 0, 0}, {0, 0, 3}, {0, 0, 0}};
    for (int line = 0; line < kLines; ++line) {
        for (int x = 0; x < 256; ++x) {
            uint8_t colour;
            if (line < 150) {
                const int* bar = bars[x / 32];
                colour = Sc8Colour(bar[0], bar[1], bar[2]);
            } else if (line < 180) {
                colour = static_cast<uint8_t>(x);  // every one of the 256 colours, in index order
            } else {
                int level = x / 32;  // a grey scale in the 8 levels red and green share
                colour = Sc8Colour(level, level, (level * 36 + 42) / 84);  // blue has 4 levels of 84
            }
            memory[static_cast<size_t>(line) * kLineBytes + x] = colour;
        }
    }
    return memory;
}

VideoMemory GradientSc7() {
    VideoMemory memory(kSc7Bytes);
    // 16 colours from deep blue through violet to warm white.
    for (int i = 0; i < 16; ++i) {
        PutEntry(&memory[kPaletteTable + 2 * i], i / 2, i >= 8 ? (i - 8) : 0, 7 - (i >= 12 ? (i - 12) : 0));
    }
    for (int line = 0; line < kLines; ++line) {
        for (int x = 0; x < 512; ++x) {
            // A diagonal ramp: the colour grows to the right and downwards.
            int colour = (x + 2 * line) * 16 / (512 + 2 * kLines);
            PutSc7Pixel(memory, x, line, colour);
        }
    }
    return memory;
}

VideoMemory TestCardSc12() {
    VideoMemory memory(kImageBytes);
    for (int line = 0; line < kLines; ++line) {
        for (int group = 0; group < 64; ++group) {
            int y[4];
            int j = 0, k = 0;
            if (line < 120) {
                // The chroma plane at a middle luminance: K across, J down.
                for (int& each : y) each = 16;
                k = group - 32;
                j = line * 64 / 120 - 32;
            } else if (line < 160) {
                // A luminance ramp without chroma, one step every pixel pair.
                for (int i = 0; i < 4; ++i) y[i] = (4 * group + i) / 8;
            } else {
                // Six colour patches at rising luminance.
                const int patch[6][2] = {{20, 0}, {-20, 0}, {0, 20}, {0, -20}, {15, 15}, {-15, -15}};
                const int* p = patch[group * 6 / 64];
                for (int i = 0; i < 4; ++i) y[i] = 8 + (line - 160) * 16 / 52;
                j = p[0];
                k = p[1];
            }
            PutYjkGroup(memory, group, line, y, j, k);
        }
    }
    return memory;
}

VideoMemory SunsetSc7() {
    VideoMemory memory(kSc7Bytes);
    // The dump's own palette is a plain grey ramp; SUNSET.PL7 gives the real colours.
    for (int i = 0; i < 16; ++i) PutEntry(&memory[kPaletteTable + 2 * i], i / 2, i / 2, i / 2);
    const int horizon = 130;
    for (int line = 0; line < kLines; ++line) {
        for (int x = 0; x < 512; ++x) {
            int colour;
            // The sun: an ellipse (pixels are half as wide as tall) touching the horizon.
            double dx = (x - 256) / 2.0, dy = line - 105.0;
            bool sun = dx * dx + dy * dy < 30.0 * 30.0;
            if (line < horizon) {
                colour = sun ? 8 : line * 8 / horizon;  // sky bands 0-7, dark to bright
            } else {
                // Sea bands 9-12, with the sun's reflection as broken stripes.
                colour = 9 + (line - horizon) * 4 / (kLines - horizon);
                bool stripe = (line - horizon) % 6 < 2 && std::abs(x - 256) < 70 - (line - horizon) / 2 &&
                              ((x / 8 + line) % 3 != 0);
                if (stripe) colour = 13;
            }
            PutSc7Pixel(memory, x, line, colour);
        }
    }
    return memory;
}

std::vector<uint8_t> SunsetPalette() {
    std::vector<uint8_t> palette(32);
    // (red, green, blue) levels: night blue to orange sky, the sun, four seas, glitter
    const int colours[16][3] = {{1, 0, 3}, {2, 0, 3}, {3, 1, 3}, {4, 1, 3}, {5, 2, 2}, {6, 2, 2},
                                {7, 3, 1}, {7, 4, 1}, {7, 7, 2}, {1, 1, 4}, {1, 1, 3}, {0, 1, 3},
                                {0, 0, 2}, {7, 6, 3}, {7, 7, 7}, {0, 0, 0}};
    for (int i = 0; i < 16; ++i) PutEntry(&palette[2 * i], colours[i][0], colours[i][1], colours[i][2]);
    return palette;
}

VideoMemory InterlacedRingsSc7(int field) {
    VideoMemory memory(kSc7Bytes);
    for (int i = 0; i < 16; ++i) PutEntry(&memory[kPaletteTable + 2 * i], i / 2, (15 - i) / 2, 7 - i / 4);
    for (int line = 0; line < kLines; ++line) {
        // Image row 2n comes from the first field, 2n + 1 from the second: the
        // rings are drawn at the full 424-row resolution and split between them.
        int row = 2 * line + field;
        for (int x = 0; x < 512; ++x) {
            double dx = x - 256.0, dy = row - 212.0;
            int ring = static_cast<int>(std::sqrt(dx * dx + dy * dy) / 12.0);
            PutSc7Pixel(memory, x, line, ring % 16);
        }
    }
    return memory;
}

namespace {

constexpr size_t kScreen5Bytes = 0x76A0;  // up to and including SCREEN 5's palette table
constexpr size_t kScreen5Palette = 0x7680;
constexpr int kHalfLineBytes = 128;

// SCREEN 5: two pixels a byte, the left one in the high nibble.
void PutSc5Pixel(VideoMemory& memory, int x, int line, int colour) {
    uint8_t& byte = memory[static_cast<size_t>(line) * kHalfLineBytes + x / 2];
    byte = x % 2 == 0 ? static_cast<uint8_t>((byte & 0x0F) | colour << 4) : static_cast<uint8_t>((byte & 0xF0) | colour);
}

// SCREEN 6: four pixels a byte, the leftmost in bits 7-6.
void PutSc6Pixel(VideoMemory& memory, int x, int line, int colour) {
    uint8_t& byte = memory[static_cast<size_t>(line) * kHalfLineBytes + x / 4];
    int shift = 6 - 2 * (x % 4);
    byte = static_cast<uint8_t>((byte & ~(3 << shift)) | colour << shift);
}

}  // namespace

VideoMemory CastleSc5() {
    VideoMemory memory(kScreen5Bytes);
    // Dusk sky 0-7 (violet to orange), the castle 8, its windows 9, grass 10-11, stars 12.
    const int colours[16][3] = {{1, 0, 3}, {2, 0, 3}, {3, 1, 3}, {4, 1, 3}, {5, 2, 3}, {6, 3, 2}, {7, 4, 1},
                                {7, 5, 1}, {1, 1, 1}, {7, 7, 2}, {0, 3, 0}, {1, 4, 1}, {7, 7, 7}, {0, 0, 0},
                                {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 16; ++i) PutEntry(&memory[kScreen5Palette + 2 * i], colours[i][0], colours[i][1], colours[i][2]);
    for (int line = 0; line < kLines; ++line) {
        for (int x = 0; x < 256; ++x) {
            int colour = line * 8 / 170;  // the sky bands
            if ((x * 7 + line * 13) % 97 == 0 && line < 80) colour = 12;  // a few stars
            // The castle: a keep between two towers with battlements, on a hill.
            bool tower = (x >= 70 && x < 100 && line >= 70) || (x >= 156 && x < 186 && line >= 70);
            bool keep = x >= 100 && x < 156 && line >= 100;
            bool battlement = (x >= 70 && x < 186 && line >= 62 && line < 70 && (x / 6) % 2 == 0 &&
                               (x < 100 || x >= 156));
            if (tower || keep || battlement) colour = 8;
            bool window = ((x >= 80 && x < 88) || (x >= 168 && x < 176)) && line >= 90 && line < 104;
            if (window || (x >= 122 && x < 134 && line >= 150 && line < 170)) colour = 9;
            int hill = 170 + static_cast<int>(8 * std::sin(x / 40.0));
            if (line >= hill) colour = 10 + (line - hill) % 4 / 2;
            PutSc5Pixel(memory, x, line, colour);
        }
    }
    return memory;
}

VideoMemory MoonSc6() {
    VideoMemory memory(kScreen5Bytes);
    // Night, stars, the moon's bright face and its shade.
    const int colours[4][3] = {{0, 0, 1}, {7, 7, 7}, {7, 7, 5}, {2, 2, 3}};
    for (int i = 0; i < 4; ++i) PutEntry(&memory[kScreen5Palette + 2 * i], colours[i][0], colours[i][1], colours[i][2]);
    for (int line = 0; line < kLines; ++line) {
        for (int x = 0; x < 512; ++x) {
            // Pixels are half as wide as tall: the moon is a circle on screen.
            double dx = (x - 300) / 2.0, dy = line - 100.0;
            double sx = (x - 330) / 2.0, sy = line - 90.0;
            unsigned scatter = (static_cast<unsigned>(x) * 2654435761u) ^ (static_cast<unsigned>(line) * 40503u + 7u);
            int colour = (scatter >> 7) % 331 == 0 ? 1 : 0;  // stars scattered over the night
            if (dx * dx + dy * dy < 50.0 * 50.0) colour = sx * sx + sy * sy < 46.0 * 46.0 ? 3 : 2;
            PutSc6Pixel(memory, x, line, colour);
        }
    }
    return memory;
}

VideoMemory RainbowSc10() {
    VideoMemory memory(kSc7Bytes);
    // Palette colours for a rainbow band: red, orange, yellow, green, blue, violet.
    const int colours[6][3] = {{7, 0, 0}, {7, 4, 0}, {7, 7, 0}, {0, 6, 0}, {0, 0, 7}, {5, 0, 6}};
    for (int i = 0; i < 6; ++i) PutEntry(&memory[kPaletteTable + 2 * i], colours[i][0], colours[i][1], colours[i][2]);
    for (int line = 0; line < kLines; ++line) {
        for (int group = 0; group < 64; ++group) {
            // A YJK sky, bluer upwards, the chroma changing across; each byte is
            // YYYYAccc, the luminance 0-15 at twice the step of SCREEN 12.
            int j = -8 - line / 16, k = group / 4 - 8;
            int low[4] = {k & 7, (k >> 3) & 7, j & 7, (j >> 3) & 7};
            uint8_t* at = &memory[static_cast<size_t>(line) * kLineBytes + 4 * group];
            for (int i = 0; i < 4; ++i) {
                int y = 4 + line * 11 / kLines;
                // The band: pixels with the attribute bit take palette colour YYYY.
                double dx = (4 * group + i) - 128.0, dy = line - 230.0;
                int band = static_cast<int>((std::sqrt(dx * dx + dy * dy) - 120.0) / 8.0);
                if (band >= 0 && band < 6) {
                    at[i] = static_cast<uint8_t>(band << 4 | 0x08 | low[i]);
                } else {
                    at[i] = static_cast<uint8_t>(y << 4 | low[i]);
                }
            }
        }
    }
    return memory;
}

namespace {

// SCREEN 2 and 4 as BASIC leaves video memory: the names 0x1800-0x1AFF number each
// third's tiles 0-255, so tile (c, r) has its own pattern, 256 (r >> 3) + 32 (r & 7) + c;
// row y of it is at 8 × that + (y & 7) in the patterns and in the colours (0x2000).
constexpr size_t kPatternBytes = 0x3800;
constexpr size_t kPatternNames = 0x1800, kPatternColours = 0x2000, kPatternPalette = 0x1B80;

// 8 pixels of colour codes as one tile row: the two colours of its first and last
// pixel, every pixel the nearer of them in code (a pixel of a third code takes one).
void PutTileRow(VideoMemory& memory, int tileX, int y, const int colours[8]) {
    int r = y >> 3;
    size_t at = 8 * static_cast<size_t>(256 * (r >> 3) + 32 * (r & 7) + tileX) + (y & 7);
    int foreground = colours[0], background = colours[7];
    uint8_t pattern = 0;
    for (int i = 0; i < 8; ++i) {
        bool nearer = std::abs(colours[i] - foreground) <= std::abs(colours[i] - background);
        if (nearer && foreground != background) pattern |= static_cast<uint8_t>(0x80 >> i);
    }
    memory[at] = pattern;
    memory[kPatternColours + at] = static_cast<uint8_t>(foreground << 4 | background);
}

void PutBasicNames(VideoMemory& memory) {
    for (int k = 0; k < 768; ++k) memory[kPatternNames + k] = static_cast<uint8_t>(k & 255);
}

}  // namespace

VideoMemory TilesSc2() {
    VideoMemory memory(kPatternBytes);
    PutBasicNames(memory);
    // The MSX2's own colours at power-on in its table, as an MSX2 saves it.
    const int colours[16][3] = {{0, 0, 0}, {0, 0, 0}, {1, 6, 1}, {3, 7, 3}, {1, 1, 7}, {2, 3, 7}, {5, 1, 1}, {2, 6, 7},
                                {7, 1, 1}, {7, 3, 3}, {6, 6, 1}, {6, 6, 4}, {1, 4, 1}, {6, 2, 5}, {5, 5, 5}, {7, 7, 7}};
    for (int i = 0; i < 16; ++i) PutEntry(&memory[kPatternPalette + 2 * i], colours[i][0], colours[i][1], colours[i][2]);
    for (int y = 0; y < 192; ++y) {
        for (int tile = 0; tile < 32; ++tile) {
            int row[8];
            for (int i = 0; i < 8; ++i) {
                int x = 8 * tile + i;
                if (y < 64) {
                    // A brick wall: dark red bricks in grey mortar, every other course offset.
                    bool mortar = y % 8 == 0 || (x + (y / 8 % 2) * 8) % 16 == 0;
                    row[i] = mortar ? 14 : 6;
                } else if (y < 128) {
                    // A chequer of every colour but black, a tile each.
                    row[i] = 2 + (tile + y / 8) % 14;
                } else {
                    // Sea under the sky: cyan, light blue and dark blue waves.
                    int wave = static_cast<int>(4 * std::sin((x + 3 * y) / 12.0));
                    row[i] = y + wave < 150 ? 7 : (y + wave) % 12 < 6 ? 5 : 4;
                }
            }
            PutTileRow(memory, tile, y, row);
        }
    }
    return memory;
}

VideoMemory BadgeSc4() {
    VideoMemory memory(kPatternBytes);
    PutBasicNames(memory);
    // A grey ramp in its own palette table (an MSX2's SCREEN 4).
    for (int i = 0; i < 16; ++i) PutEntry(&memory[kPatternPalette + 2 * i], i / 2, i / 2, (i + 1) / 2 > 7 ? 7 : (i + 1) / 2);
    for (int y = 0; y < 192; ++y) {
        for (int tile = 0; tile < 32; ++tile) {
            int row[8];
            for (int i = 0; i < 8; ++i) {
                double dx = 8 * tile + i - 128.0, dy = y - 96.0;
                row[i] = 15 - static_cast<int>(std::sqrt(dx * dx + dy * dy) / 7.0) % 16;
            }
            PutTileRow(memory, tile, y, row);
        }
    }
    return memory;
}

VideoMemory BlocksSc3() {
    // Multicolour: block (bx, by) of 4 × 4 pixels is a nibble of the pattern byte
    // 8 n + 2 (r & 3) + (by & 1) of tile (c, r) = (bx / 2, by / 2), the left block the
    // high nibble; the names are BASIC's, 32 (r >> 2) + c, so the patterns 0x0000-0x05FF
    // are the whole picture.
    VideoMemory memory(0x0600);
    for (int by = 0; by < 48; ++by) {
        for (int bx = 0; bx < 64; ++bx) {
            int c = bx / 2, r = by / 2;
            size_t at = 8 * static_cast<size_t>(32 * (r >> 2) + c) + 2 * (r & 3) + (by & 1);
            int colour = 1 + ((bx + by) / 4 + (bx * by) % 3) % 15;
            memory[at] |= static_cast<uint8_t>(bx % 2 == 0 ? colour << 4 : colour);
        }
    }
    return memory;
}

std::vector<uint8_t> BlocksPalette() {
    // Sixteen hues round the colour wheel, black first.
    std::vector<uint8_t> palette(32);
    const int colours[16][3] = {{0, 0, 0}, {7, 0, 0}, {7, 2, 0}, {7, 4, 0}, {7, 6, 0}, {5, 7, 0}, {2, 7, 0}, {0, 7, 1},
                                {0, 7, 4}, {0, 6, 7}, {0, 3, 7}, {1, 0, 7}, {4, 0, 7}, {6, 0, 7}, {7, 0, 5}, {7, 7, 7}};
    for (int i = 0; i < 16; ++i) PutEntry(&palette[2 * i], colours[i][0], colours[i][1], colours[i][2]);
    return palette;
}
