// The YJK rule of SCREEN 10, 11 and 12, one group of 4 pixels at a time, by
// tables: inline, because the line decoders spend most of a YJK picture's time here.
#pragma once

#include <array>

#include "core/screen.h"

namespace yjk {

// A channel of 5 bits from -64 to 127 (all the rules can give) at index v + 64, as
// a byte: classic × 8 and limited to 0-255; full limited to 0-31 and spread to
// (v << 3) | (v >> 2).
constexpr int kBias = 64;
using ChannelTable = std::array<BYTE, 192>;

constexpr ChannelTable MakeChannels(ColourRange range) {
    ChannelTable table{};
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
        int v = i - kBias;
        if (range == COLOURS_FULL) {
            int limited = v < 0 ? 0 : v > 31 ? 31 : v;
            table[i] = static_cast<BYTE>((limited << 3) | (limited >> 2));
        } else {
            table[i] = static_cast<BYTE>(v < 0 ? 0 : v > 31 ? 255 : v * 8);
        }
    }
    return table;
}
inline constexpr ChannelTable kChannels[2] = {MakeChannels(COLOURS_CLASSIC), MakeChannels(COLOURS_FULL)};

// Classic blue's luminance term, (5Y + 2) / 4.
constexpr std::array<int, 32> MakeFiveQuarters() {
    std::array<int, 32> table{};
    for (int y = 0; y < 32; ++y) table[y] = (5 * y + 2) / 4;
    return table;
}
inline constexpr std::array<int, 32> kFiveQuarters = MakeFiveQuarters();

// What the 4 pixels of a group share: J and K, 6-bit two's complement numbers in
// the low 3 bits of its bytes (K from bytes 0 and 1, J from 2 and 3, the second
// byte high).
struct Chroma {
    int j, k;
    int blue;  // classic: blue's chroma terms, -(K + 2) / 4 - (J + 1) / 2; full: 2 - 2J - K
    const BYTE* channels;
};

inline int SignedSix(int field) { return field >= 32 ? field - 64 : field; }

inline Chroma GroupChroma(const BYTE group[4], ColourRange range) {
    Chroma chroma;
    chroma.k = SignedSix(((group[1] & 7) << 3) | (group[0] & 7));
    chroma.j = SignedSix(((group[3] & 7) << 3) | (group[2] & 7));
    // C's division truncates, as the MSX's own conversion rounds.
    chroma.blue = range == COLOURS_FULL ? 2 - 2 * chroma.j - chroma.k : -(chroma.k + 2) / 4 - (chroma.j + 1) / 2;
    chroma.channels = kChannels[range].data() + kBias;
    return chroma;
}

// The pixel of luminance y (0-31) as blue, green, red. Full blue is
// floor((5Y - 2J - K + 2) / 4): the shift rounds toward minus infinity.
inline void Pixel(const Chroma& chroma, int y, ColourRange range, BYTE bgr[3]) {
    int blue = range == COLOURS_FULL ? (5 * y + chroma.blue) >> 2 : kFiveQuarters[y] + chroma.blue;
    bgr[0] = chroma.channels[blue];
    bgr[1] = chroma.channels[y + chroma.k];
    bgr[2] = chroma.channels[y + chroma.j];
}

// SCREEN 12: each byte YYYYYccc.
inline void Group(const BYTE group[4], ColourRange range, BYTE pixels[12]) {
    Chroma chroma = GroupChroma(group, range);
    for (int i = 0; i < 4; ++i) Pixel(chroma, group[i] >> 3, range, pixels + 3 * i);
}

// SCREEN 10 and 11: each byte YYYYAccc; with A the pixel is palette colour YYYY,
// without it the group's YJK colour of luminance YYYY × 2.
inline void YaeGroup(const BYTE group[4], const RGBQUAD palette[MSX_PALETTE_ENTRIES], ColourRange range,
                     BYTE pixels[12]) {
    Chroma chroma = GroupChroma(group, range);
    for (int i = 0; i < 4; ++i) {
        BYTE* pixel = pixels + 3 * i;
        if (group[i] & 0x08) {
            const RGBQUAD& colour = palette[group[i] >> 4];
            pixel[0] = colour.rgbBlue;
            pixel[1] = colour.rgbGreen;
            pixel[2] = colour.rgbRed;
        } else {
            Pixel(chroma, (group[i] >> 4) * 2, range, pixel);
        }
    }
}

}  // namespace yjk
