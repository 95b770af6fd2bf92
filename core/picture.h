// A picture ready to be written: its mode, its screen(s), its palette and colour
// range, and the rows and colour table that every writer takes from it.
#pragma once

#include "core/modes.h"
#include "core/screen.h"

struct Picture {
    const ScreenModeRow* row;
    ScreenData first;
    ScreenData second;  // the other field of a pair; the first again for one screen
    // How many bytes of `first` and `second` their files gave: fewer than their
    // lengths where a short save's block was enlarged with zeros. The pattern modes
    // look: a name that was not saved is not 0 but what BASIC puts there, and a
    // palette table counts only when it was saved.
    DWORD firstSaved;
    DWORD secondSaved;
    RGBQUAD palette[MSX_PALETTE_ENTRIES];  // where the mode has a palette
    ColourRange range;
};

// Where a picture's palette came from.
enum PaletteSource {
    PALETTE_NONE,          // the mode has none
    PALETTE_FROM_FILE,     // the palette file
    PALETTE_FROM_SCREEN,   // the (first) screen's own table
    PALETTE_FROM_SECOND,   // the second field's table
    PALETTE_POWER_ON,      // none was saved: the MSX2's colours at power-on
};

// A palette file that starts with 0xFE and holds the 7-byte header and at least the
// 16 entries is itself a BSAVE dump: its entries start after the header. (A shorter
// one is taken as it is, so that 32 bytes of entries count whatever the first is.)
#define BSAVED_PALETTE_BYTES (7 + MSX_PALETTE_BYTES)

// Makes the picture of `first` (and `second`, the other field of a pair, or nullptr)
// in `mode`, its palette by the mode's rule from `paletteFile` (or nullptr) and the
// screens. Returns where the palette came from.
PaletteSource MakePicture(Picture* picture, ScreenMode mode, const ScreenData& first, const ScreenData* second,
                          const PaletteData* paletteFile, ColourRange range);
// The same for screens whose blocks may hold more than their files gave (zeros
// after a short save): `firstSaved` and `secondSaved` are the bytes the files gave.
PaletteSource MakeSavedPicture(Picture* picture, ScreenMode mode, const ScreenData& first, DWORD firstSaved,
                               const ScreenData* second, DWORD secondSaved, const PaletteData* paletteFile,
                               ColourRange range);

// Whether the 16 entries at `offset` of `screen`, all within its first `saved`
// bytes, are a palette table an MSX2 could have saved: every entry 0RRR0BBB
// 00000GGG, and not all of them 0.
BOOL IsSavedPaletteTable(const ScreenData& screen, DWORD saved, DWORD offset);

// The bitmap's colour table: the row's layout.colourEntries entries.
void PictureColourTable(const Picture& picture, RGBQUAD* colours);
// Image row `y` (0 is the top) as the bitmap holds it, row->layout.bytesPerRow
// bytes: what the mode's decoder (its row's decodeRow) makes of the whole picture.
void DecodePictureRow(const Picture& picture, int y, BYTE* row);
