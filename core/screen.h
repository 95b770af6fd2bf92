// What an MSX screen file holds and how its bytes become colours.
#pragma once

#include "win16/wintypes.h"

// The numeric values are shared with the Convert dialog's radio buttons (107 + mode),
// so they are fixed. Everything else about a mode is its row in core/modes.h.
enum ScreenMode {
    SC7 = 0,     // SCREEN 7, one file, each MSX line shown twice
    SC7INT = 1,  // SCREEN 7 interlaced: the lines of two files alternate
    SC8 = 2,     // SCREEN 8, one byte per pixel
    SC12 = 3,    // SCREEN 12, YJK colour
};

// Every source picture: 212 MSX lines of 256 bytes from video address 0.
#define MSX_LINES 212
#define MSX_LINE_BYTES 256
#define MSX_IMAGE_BYTES (MSX_LINES * MSX_LINE_BYTES)  // 0x0000-0xD3FF
// The SCREEN 7 palette table that a dump carries: 16 entries of 2 bytes.
#define SC7_PALETTE_OFFSET 0xFA80
#define SC7_PALETTE_ENTRIES 16
#define SC7_PALETTE_END (SC7_PALETTE_OFFSET + 2 * SC7_PALETTE_ENTRIES)  // 0xFAA0

// The data of one screen file after its 7-byte header (offset k is video address k),
// or the whole of a .PL7 palette file, as held in a locked block. A byte past the end
// of the block reads as 0 and the block is never read outside its length.
struct ScreenData {
    const BYTE* bytes;
    DWORD length;
};
typedef ScreenData PaletteData;

BYTE ScreenByte(const ScreenData& data, DWORD offset);
// Copies `count` bytes from `offset`, zero where the block ends.
void CopyScreenBytes(const ScreenData& data, DWORD offset, BYTE* target, DWORD count);

// 2-byte MSX palette entry: byte 0 bits 6-4 red, bits 2-0 blue; byte 1 bits 2-0 green.
RGBQUAD Sc7PaletteEntry(const BYTE entry[2]);
// The fixed SCREEN 8 colour of a pixel byte GGGRRRBB.
RGBQUAD Sc8PaletteEntry(int index);
// One SCREEN 12 group of 4 bytes → 4 pixels of blue, green, red (12 bytes).
void DecodeYjkGroup(const BYTE group[4], BYTE pixels[12]);

// The 16 colours of a SCREEN 7 picture: from the palette file when there is one,
// else from the table at 0xFA80 of the (first) screen file.
void Sc7ColourTable(const ScreenData& screen, const PaletteData* palette, RGBQUAD colours[SC7_PALETTE_ENTRIES]);
// The 256 fixed colours of SCREEN 8, whatever the picture (the arguments are those
// of every colour table).
void Sc8ColourTable(const ScreenData& screen, const PaletteData* palette, RGBQUAD colours[256]);
