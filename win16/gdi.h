// GDI functions the program calls: stock objects, logical palettes, and drawing a
// device-independent bitmap into a window's client surface, as it is or scaled.
#pragma once

#include "win16/wintypes.h"

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

// A logical palette: palNumEntries entries follow the header (one is declared).
struct LOGPALETTE {
    WORD palVersion;  // 0x300
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};
typedef LOGPALETTE* LPLOGPALETTE;

typedef DWORD COLORREF;
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
#define CLR_INVALID 0xFFFFFFFFL

// Stock objects
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16

// How a DIB's colour table is read.
#define DIB_RGB_COLORS 0  // RGBQUAD entries
#define DIB_PAL_COLORS 1  // WORD indexes into the DC's selected palette

HGDIOBJ GetStockObject(int object);
// Deleting a stock object, or an object selected into a DC, does nothing and
// answers FALSE / TRUE as Windows does (stock: TRUE, nothing happens).
BOOL DeleteObject(HGDIOBJ object);
HBRUSH CreateSolidBrush(COLORREF colour);

// NULL unless palVersion is 0x300 and the entry count is 1..256.
HPALETTE CreatePalette(const LOGPALETTE* palette);
// Returns the DC's previous palette (NULL for a bad DC or palette).
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background);
// The layer's surfaces are true colour, so realising maps every entry; returns
// the number of entries of the selected palette. As on a true-colour display of
// Windows, nothing is broadcast: the layer itself never sends WM_QUERYNEWPALETTE
// or WM_PALETTECHANGED.
UINT RealizePalette(HDC dc);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);

// Draws the source rectangle (xSrc, ySrc: lower-left corner, in a bottom-up DIB)
// of `width` x `height` pixels at (xDest, yDest) of the DC's client surface. `bits`
// holds scan lines startScan .. startScan + scanLines - 1 counted from the bottom.
// 1-, 4-, 8- and 24-bit BI_RGB bitmaps; clipped to the DC (a paint's invalid area,
// else the client area). Returns the number of scan lines given, 0 on failure.
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, int width, int height, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, LPCVOID bits, const BITMAPINFO* info,
                      UINT colourUse);

// How StretchDIBits makes a picture larger or smaller (SetStretchBltMode). On
// the layer's true-colour surfaces the two monochrome modes of Windows act as
// COLORONCOLOR: each destination pixel takes the source pixel under its
// top-left corner, so that at a whole factor every source pixel becomes a block
// of exactly its colour. HALFTONE makes each destination pixel the mean of the
// source pixels it covers, weighted by how much of it each covers and rounded
// to the nearest: the same blocks at a whole factor; otherwise a pixel that
// straddles the edge of two source pixels mixes them in proportion (a box
// filter, along each axis).
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
// Returns the previous mode, 0 for a bad DC or mode.
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);

#define SRCCOPY 0x00CC0020L

// Draws the source rectangle (xSrc, ySrc: its lower-left corner in the bottom-up
// DIB) of srcWidth x srcHeight pixels into the destWidth x destHeight rectangle
// at (xDest, yDest) of the DC's client surface, scaled by the DC's stretch mode.
// Bitmaps and clipping as SetDIBitsToDevice; SRCCOPY only, positive extents only,
// and the source rectangle within the bitmap. Returns the number of scan lines
// drawn, 0 on failure.
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, LPCVOID bits, const BITMAPINFO* info, UINT colourUse, DWORD rop);

COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
