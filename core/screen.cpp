// MSX screen data: the safe byte accessor and the three colour rules.
#include "core/screen.h"

#include <cstring>

namespace {

// A channel of 5 bits (possibly out of range) scaled to a byte and clamped.
BYTE YjkChannel(int value) {
    int scaled = value * 8;
    if (scaled < 0) return 0;
    if (scaled > 255) return 255;
    return static_cast<BYTE>(scaled);
}

// 6-bit two's complement field → -32..31.
int SignedSix(int field) { return field >= 32 ? field - 64 : field; }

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

RGBQUAD Sc7PaletteEntry(const BYTE entry[2]) {
    // byte 0: .RRR.BBB   byte 1: .....GGG   (levels 0-7, each step 36)
    RGBQUAD quad;
    quad.rgbBlue = static_cast<BYTE>((entry[0] & 0x07) * 36);
    quad.rgbGreen = static_cast<BYTE>((entry[1] & 0x07) * 36);
    quad.rgbRed = static_cast<BYTE>(((entry[0] >> 4) & 0x07) * 36);
    quad.rgbReserved = 0;
    return quad;
}

RGBQUAD Sc8PaletteEntry(int index) {
    // SCREEN 8 pixel: GGGRRRBB; blue has only 4 levels, each step 84
    RGBQUAD quad;
    quad.rgbBlue = static_cast<BYTE>((index & 0x03) * 84);
    quad.rgbGreen = static_cast<BYTE>(((index >> 5) & 0x07) * 36);
    quad.rgbRed = static_cast<BYTE>(((index >> 2) & 0x07) * 36);
    quad.rgbReserved = 0;
    return quad;
}

void DecodeYjkGroup(const BYTE group[4], BYTE pixels[12]) {
    // Each byte: YYYYYccc. The low 3 bits of bytes 0,1 form K (byte 1 high), those
    // of bytes 2,3 form J (byte 3 high); both are 6-bit signed values.
    int k = SignedSix(((group[1] & 7) << 3) | (group[0] & 7));
    int j = SignedSix(((group[3] & 7) << 3) | (group[2] & 7));
    for (int i = 0; i < 4; ++i) {
        int y = group[i] >> 3;
        // Blue = 5Y/4 - K/4 - J/2, each term rounded as the MSX's own conversion
        // does: (x + 2) / 4 and (J + 1) / 2 with C's truncating division.
        int blue = (5 * y + 2) / 4 - (k + 2) / 4 - (j + 1) / 2;
        pixels[3 * i + 0] = YjkChannel(blue);
        pixels[3 * i + 1] = YjkChannel(y + k);
        pixels[3 * i + 2] = YjkChannel(y + j);
    }
}

void Sc7ColourTable(const ScreenData& screen, const PaletteData* palette, RGBQUAD colours[SC7_PALETTE_ENTRIES]) {
    for (int i = 0; i < SC7_PALETTE_ENTRIES; ++i) {
        BYTE entry[2];
        if (palette != nullptr) {
            CopyScreenBytes(*palette, 2 * i, entry, 2);
        } else {
            CopyScreenBytes(screen, SC7_PALETTE_OFFSET + 2 * i, entry, 2);
        }
        colours[i] = Sc7PaletteEntry(entry);
    }
}

void Sc8ColourTable(const ScreenData&, const PaletteData*, RGBQUAD colours[256]) {
    for (int index = 0; index < 256; ++index) colours[index] = Sc8PaletteEntry(index);
}
