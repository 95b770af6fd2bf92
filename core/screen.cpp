// MSX screen data: the safe byte accessor and the colour rules.
#include "core/screen.h"

#include <cstring>

namespace {

// A YJK channel of 5 bits (possibly out of range) as a byte. Classic scales by 8
// and limits the result; full limits to 0-31 and spreads v to (v << 3) | (v >> 2).
BYTE YjkChannel(int value, ColourRange range) {
    if (range == COLOURS_FULL) {
        int v = value < 0 ? 0 : value > 31 ? 31 : value;
        return static_cast<BYTE>((v << 3) | (v >> 2));
    }
    int scaled = value * 8;
    if (scaled < 0) return 0;
    if (scaled > 255) return 255;
    return static_cast<BYTE>(scaled);
}

// 6-bit two's complement field → -32..31.
int SignedSix(int field) { return field >= 32 ? field - 64 : field; }

// Division rounding toward minus infinity.
int FloorDivide(int value, int divisor) { return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor); }

// A group's chroma: the low 3 bits of bytes 0, 1 form K (byte 1 high), those of
// bytes 2, 3 form J (byte 3 high).
void GroupChroma(const BYTE group[4], int* j, int* k) {
    *k = SignedSix(((group[1] & 7) << 3) | (group[0] & 7));
    *j = SignedSix(((group[3] & 7) << 3) | (group[2] & 7));
}

RGBQUAD Quad(BYTE red, BYTE green, BYTE blue) {
    RGBQUAD quad;
    quad.rgbBlue = blue;
    quad.rgbGreen = green;
    quad.rgbRed = red;
    quad.rgbReserved = 0;
    return quad;
}

// The MSX2's power-on palette as (red, green, blue) levels.
constexpr BYTE kPowerOn[MSX_PALETTE_ENTRIES][3] = {
    {0, 0, 0}, {0, 0, 0}, {1, 6, 1}, {3, 7, 3}, {1, 1, 7}, {2, 3, 7}, {5, 1, 1}, {2, 6, 7},
    {7, 1, 1}, {7, 3, 3}, {6, 6, 1}, {6, 6, 4}, {1, 4, 1}, {6, 2, 5}, {5, 5, 5}, {7, 7, 7},
};

}  // namespace

BYTE ScreenByte(const ScreenData& data, DWORD offset) {
    return offset < data.length ? data.bytes[offset] : 0;
}

void CopyScreenBytes(const ScreenData& data, DWORD offset, BYTE* target, DWORD count) {
    DWORD available = offset < data.length ? data.length - offset : 0;
    DWORD copied = available < count ? available : count;
    if (copied > 0) std::memcpy(target, data.bytes + offset, copied);
    if (copied < count) std::memset(target + copied, 0, count - copied);
}

BYTE LevelByte(int level, ColourRange range) {
    int c = level & 7;
    return static_cast<BYTE>(range == COLOURS_FULL ? (c << 5) | (c << 2) | (c >> 1) : c * 36);
}

RGBQUAD MsxPaletteEntry(const BYTE entry[2], ColourRange range) {
    // byte 0: .RRR.BBB   byte 1: .....GGG
    return Quad(LevelByte(entry[0] >> 4, range), LevelByte(entry[1], range), LevelByte(entry[0], range));
}

RGBQUAD Sc7PaletteEntry(const BYTE entry[2]) { return MsxPaletteEntry(entry, COLOURS_CLASSIC); }

RGBQUAD Sc8Colour(int index, ColourRange range) {
    // SCREEN 8 pixel: GGGRRRBB. Blue has 4 levels: classic steps of 84; full takes
    // them as the 3-bit levels 0, 2, 4, 7.
    static constexpr int kFullBlue[4] = {0, 2, 4, 7};
    int blue = index & 0x03;
    BYTE blueByte = range == COLOURS_FULL ? LevelByte(kFullBlue[blue], range) : static_cast<BYTE>(blue * 84);
    return Quad(LevelByte(index >> 2, range), LevelByte(index >> 5, range), blueByte);
}

RGBQUAD Sc8PaletteEntry(int index) { return Sc8Colour(index, COLOURS_CLASSIC); }

void YjkPixel(int y, int j, int k, ColourRange range, BYTE bgr[3]) {
    int blue;
    if (range == COLOURS_FULL) {
        blue = FloorDivide(5 * y - 2 * j - k + 2, 4);
    } else {
        // Blue = 5Y/4 - K/4 - J/2, each term rounded as the MSX's own conversion
        // does: (x + 2) / 4 and (J + 1) / 2 with C's truncating division.
        blue = (5 * y + 2) / 4 - (k + 2) / 4 - (j + 1) / 2;
    }
    bgr[0] = YjkChannel(blue, range);
    bgr[1] = YjkChannel(y + k, range);
    bgr[2] = YjkChannel(y + j, range);
}

void DecodeYjkGroupIn(const BYTE group[4], ColourRange range, BYTE pixels[12]) {
    // Each byte: YYYYYccc.
    int j, k;
    GroupChroma(group, &j, &k);
    for (int i = 0; i < 4; ++i) YjkPixel(group[i] >> 3, j, k, range, pixels + 3 * i);
}

void DecodeYjkGroup(const BYTE group[4], BYTE pixels[12]) { DecodeYjkGroupIn(group, COLOURS_CLASSIC, pixels); }

void DecodeYaeGroup(const BYTE group[4], const RGBQUAD palette[MSX_PALETTE_ENTRIES], ColourRange range,
                    BYTE pixels[12]) {
    int j, k;
    GroupChroma(group, &j, &k);
    for (int i = 0; i < 4; ++i) {
        BYTE* pixel = pixels + 3 * i;
        int y = group[i] >> 4;
        if (group[i] & 0x08) {
            const RGBQUAD& colour = palette[y];
            pixel[0] = colour.rgbBlue;
            pixel[1] = colour.rgbGreen;
            pixel[2] = colour.rgbRed;
        } else {
            YjkPixel(y * 2, j, k, range, pixel);
        }
    }
}

void MsxPaletteTable(const ScreenData& table, DWORD offset, ColourRange range,
                     RGBQUAD colours[MSX_PALETTE_ENTRIES]) {
    for (int i = 0; i < MSX_PALETTE_ENTRIES; ++i) {
        BYTE entry[2];
        CopyScreenBytes(table, offset + 2 * i, entry, 2);
        colours[i] = MsxPaletteEntry(entry, range);
    }
}

void Sc7ColourTable(const ScreenData& screen, const PaletteData* palette, RGBQUAD colours[SC7_PALETTE_ENTRIES]) {
    if (palette != nullptr) {
        MsxPaletteTable(*palette, 0, COLOURS_CLASSIC, colours);
    } else {
        MsxPaletteTable(screen, SC7_PALETTE_OFFSET, COLOURS_CLASSIC, colours);
    }
}

void PowerOnPalette(ColourRange range, RGBQUAD colours[MSX_PALETTE_ENTRIES]) {
    for (int i = 0; i < MSX_PALETTE_ENTRIES; ++i) {
        colours[i] = Quad(LevelByte(kPowerOn[i][0], range), LevelByte(kPowerOn[i][1], range),
                          LevelByte(kPowerOn[i][2], range));
    }
}
