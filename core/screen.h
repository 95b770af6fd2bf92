// What an MSX screen file holds and how its bytes become colours.
#pragma once

#include "win16/wintypes.h"

// The first four values are shared with the Convert dialog's radio buttons
// (107 + mode), so they are fixed. Everything else about a mode is its row in
// core/modes.h. A mode ending in INT is an interlaced pair: two screens, one file
// each, whose lines alternate.
enum ScreenMode {
    SC7 = 0,     // SCREEN 7, one file, each MSX line shown twice
    SC7INT = 1,  // SCREEN 7 interlaced
    SC8 = 2,     // SCREEN 8, one byte per pixel
    SC12 = 3,    // SCREEN 12, YJK colour
    SC5 = 4,     // SCREEN 5, 16 colours, 256 wide
    SC6 = 5,     // SCREEN 6, 4 colours, 512 wide, each line shown twice
    SC10 = 6,    // SCREEN 10, YJK colour with palette colours (YAE)
    SC11 = 7,    // SCREEN 11, the same pixels as SCREEN 10
    SC5INT = 8,
    SC6INT = 9,
    SC8INT = 10,
    SC10INT = 11,
    SC11INT = 12,
    SC12INT = 13,
    SC2 = 14,    // SCREEN 2 (GRAPHIC 2), 256 x 192 in patterns: two colours in each 8-pixel row of a tile
    SC3 = 15,    // SCREEN 3 (multicolour), 256 x 192 in blocks of 4 x 4 pixels
    SC4 = 16,    // SCREEN 4 (GRAPHIC 3), the same pixels as SCREEN 2
};

// SCREEN 7, 8 and 12: 212 MSX lines of 256 bytes from video address 0.
#define MSX_LINES 212
#define MSX_LINE_BYTES 256
#define MSX_IMAGE_BYTES (MSX_LINES * MSX_LINE_BYTES)  // 0x0000-0xD3FF
// The palette table that a SCREEN 7 dump carries: 16 entries of 2 bytes.
#define SC7_PALETTE_OFFSET 0xFA80
#define SC7_PALETTE_ENTRIES 16
#define SC7_PALETTE_END (SC7_PALETTE_OFFSET + 2 * SC7_PALETTE_ENTRIES)  // 0xFAA0
// Every palette of the MSX2 has 16 entries of 2 bytes.
#define MSX_PALETTE_ENTRIES 16
#define MSX_PALETTE_BYTES (2 * MSX_PALETTE_ENTRIES)

// The data of one screen file after its 7-byte header (offset k is video address k),
// or the whole of a palette file, as held in a locked block. A byte past the end
// of the block reads as 0 and the block is never read outside its length.
struct ScreenData {
    const BYTE* bytes;
    DWORD length;
};
typedef ScreenData PaletteData;

BYTE ScreenByte(const ScreenData& data, DWORD offset);
// Copies `count` bytes from `offset`, zero where the block ends.
void CopyScreenBytes(const ScreenData& data, DWORD offset, BYTE* target, DWORD count);

// How MSX colour levels become bytes. Classic is the program's own rule (a 3-bit
// level times 36, a 5-bit YJK channel times 8 and limited); full spreads the levels
// over 0-255 as emulators show them.
enum ColourRange { COLOURS_CLASSIC, COLOURS_FULL };

// A 3-bit level 0-7: classic × 36 (0 ... 252), full (c << 5) | (c << 2) | (c >> 1)
// (0, 36, 73, 109, 146, 182, 219, 255).
BYTE LevelByte(int level, ColourRange range);

// 2-byte MSX palette entry: byte 0 bits 6-4 red, bits 2-0 blue; byte 1 bits 2-0 green.
RGBQUAD MsxPaletteEntry(const BYTE entry[2], ColourRange range);
// The fixed SCREEN 8 colour of a pixel byte GGGRRRBB.
RGBQUAD Sc8Colour(int index, ColourRange range);
RGBQUAD Sc8PaletteEntry(int index);  // classic

// One SCREEN 12 group of 4 bytes → 4 pixels of blue, green, red (12 bytes).
void DecodeYjkGroup(const BYTE group[4], BYTE pixels[12]);  // classic
// One SCREEN 10/11 group: each byte YYYYAccc. With A set the pixel is palette
// colour YYYY; without it, the group's YJK colour with luminance YYYY × 2.
void DecodeYaeGroup(const BYTE group[4], const RGBQUAD palette[MSX_PALETTE_ENTRIES], ColourRange range,
                    BYTE pixels[12]);

// The 16 colours of a palette table of 2-byte entries at `offset` of `table`.
void MsxPaletteTable(const ScreenData& table, DWORD offset, ColourRange range,
                     RGBQUAD colours[MSX_PALETTE_ENTRIES]);
// The MSX2's colours at power-on, the palette of a dump saved without its own.
void PowerOnPalette(ColourRange range, RGBQUAD colours[MSX_PALETTE_ENTRIES]);
