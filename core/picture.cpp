// The palette rules of the screen modes, and a picture's rows and colour table.
#include "core/picture.h"

#include <algorithm>
#include <array>

namespace {

// Whether `screen` holds the whole palette table at `offset`.
bool HasTable(const ScreenData& screen, DWORD offset) { return screen.length >= offset + MSX_PALETTE_BYTES; }

PaletteSource ChoosePalette(Picture* picture, const ScreenData* second, const PaletteData* file) {
    const ScreenModeRow& row = *picture->row;
    if (row.paletteRule == PALETTE_RULE_NONE) return PALETTE_NONE;
    if (file != nullptr) {
        // A file of several banks (Graph Saurus keeps 8 of 16 colours in 256 bytes)
        // gives its first.
        DWORD start = 0;
        if (row.paletteRule != PALETTE_RULE_SCREEN7 && file->length >= BSAVED_PALETTE_BYTES && file->bytes[0] == 0xFE) {
            start = 7;
        }
        MsxPaletteTable(*file, start, picture->range, picture->palette);
        return PALETTE_FROM_FILE;
    }
    if (row.paletteRule == PALETTE_RULE_MSX1) {
        if (!IsSavedPaletteTable(picture->first, picture->firstSaved, row.paletteOffset)) {
            PowerOnPalette(picture->range, picture->palette);
            return PALETTE_POWER_ON;
        }
        MsxPaletteTable(picture->first, row.paletteOffset, picture->range, picture->palette);
        return PALETTE_FROM_SCREEN;
    }
    // SCREEN 7 takes the first screen's table whatever it holds of it (the short-data
    // rule has asked about the rest); the later modes only a whole one.
    if (row.paletteRule == PALETTE_RULE_SCREEN7 || HasTable(picture->first, row.paletteOffset)) {
        MsxPaletteTable(picture->first, row.paletteOffset, picture->range, picture->palette);
        return PALETTE_FROM_SCREEN;
    }
    if (second != nullptr && HasTable(*second, row.paletteOffset)) {
        MsxPaletteTable(*second, row.paletteOffset, picture->range, picture->palette);
        return PALETTE_FROM_SECOND;
    }
    PowerOnPalette(picture->range, picture->palette);
    return PALETTE_POWER_ON;
}

}  // namespace

BOOL IsSavedPaletteTable(const ScreenData& screen, DWORD saved, DWORD offset) {
    DWORD within = saved < screen.length ? saved : screen.length;
    if (offset > within || within - offset < MSX_PALETTE_BYTES) return FALSE;
    bool allZero = true;
    for (DWORD i = 0; i < MSX_PALETTE_BYTES; i += 2) {
        BYTE byte0 = screen.bytes[offset + i], byte1 = screen.bytes[offset + i + 1];
        // 0RRR0BBB 00000GGG
        if ((byte0 & 0x88) != 0 || (byte1 & 0xF8) != 0) return FALSE;
        allZero = allZero && byte0 == 0 && byte1 == 0;
    }
    return allZero ? FALSE : TRUE;
}

PaletteSource MakePicture(Picture* picture, ScreenMode mode, const ScreenData& first, const ScreenData* second,
                          const PaletteData* paletteFile, ColourRange range) {
    return MakeSavedPicture(picture, mode, first, first.length, second, second != nullptr ? second->length : 0,
                            paletteFile, range);
}

PaletteSource MakeSavedPicture(Picture* picture, ScreenMode mode, const ScreenData& first, DWORD firstSaved,
                               const ScreenData* second, DWORD secondSaved, const PaletteData* paletteFile,
                               ColourRange range) {
    picture->row = &ModeRow(mode);
    picture->first = first;
    picture->second = second != nullptr ? *second : first;
    picture->firstSaved = firstSaved;
    picture->secondSaved = second != nullptr ? secondSaved : firstSaved;
    picture->range = range;
    for (RGBQUAD& colour : picture->palette) colour = RGBQUAD{0, 0, 0, 0};
    return ChoosePalette(picture, second, paletteFile);
}

void PictureColourTable(const Picture& picture, RGBQUAD* colours) {
    switch (picture.row->colourTable) {
        case TABLE_NONE: break;
        case TABLE_PALETTE:
            for (int i = 0; i < MSX_PALETTE_ENTRIES; ++i) colours[i] = picture.palette[i];
            break;
        case TABLE_SC8: {
            static const auto tables = [] {
                std::array<std::array<RGBQUAD, 256>, 2> made{};
                for (ColourRange range : {COLOURS_CLASSIC, COLOURS_FULL}) {
                    for (int index = 0; index < 256; ++index) made[range][index] = Sc8Colour(index, range);
                }
                return made;
            }();
            std::copy(tables[picture.range].begin(), tables[picture.range].end(), colours);
            break;
        }
    }
}

void DecodePictureRow(const Picture& picture, int y, BYTE* row) { picture.row->decodeRow(picture, y, row); }
