// The table of screen modes: everything the program knows about a mode, one row each.
#pragma once

#include <string>

#include "core/decode.h"
#include "core/screen.h"

// Geometry of the image a mode produces and the values of its bitmap headers.
struct ModeLayoutRow {
    int imageWidth;
    int imageHeight;
    int bitsPerPixel;
    int colourEntries;
    int bytesPerRow;
    int headerBytes;  // everything before the pixels in a .BMP file
    int fileSize;     // the whole .BMP file
};

// Decodes one source line of `lineBytes` into one bitmap row (see core/decode.h).
typedef void (*LineDecoder)(const BYTE* line, int lineBytes, BYTE* row);
// Fills a picture's colour table from its (first) screen and its palette file.
typedef void (*ColourTableMaker)(const ScreenData& first, const PaletteData* palette, RGBQUAD* colours);

struct ScreenModeRow {
    ScreenMode mode;

    // Names
    const char* screenNumber;           // MSX-BASIC's SCREEN number, for messages
    const char* optionName;             // pixador-convert's -m word
    const char* viewCharacters;         // a name's last character that View shows in this mode, compared exactly
    const char* commandLineCharacters;  // the same for pixador-convert
    const char* commandLineExtension;   // an extension pixador-convert also takes for it (any case), or nullptr
    int openFilter;                     // the Open dialog's filter when browsing for this mode's screen

    // The source: one screen file per field, each line bytesPerLine from video address 0
    int fields;  // 2: an interlaced pair, one file each
    int lines;
    int bytesPerLine;
    int bitsPerPixel;
    DWORD paletteOffset;           // where the dump keeps its palette table; 0: it has none
    const char* paletteExtension;  // of the palette file looked for beside the screen, or nullptr
    // Data below these lengths is short: the picture lacks bytes, or (when no palette
    // file is used) the palette table does (0: no table is needed).
    LONG minimumImageData;
    LONG minimumTableData;

    // The bitmap
    ModeLayoutRow layout;
    int rowsPerLine;  // 2: each line doubled, or the two fields' lines alternating
    LineDecoder decodeLine;
    ColourTableMaker makeColourTable;  // nullptr when the bitmap has no colour table
};

// No mode has a longer source line or bitmap row (checked against the table).
#define LARGEST_LINE_BYTES 256
#define LARGEST_ROW_BYTES 768

// The modes are numbered from 0, without gaps.
#define SCREEN_MODE_COUNT 4

BOOL IsScreenMode(int value);
// The row of `mode` (SC7's for a value that is no mode).
const ScreenModeRow& ModeRow(ScreenMode mode);
const ModeLayoutRow& ModeLayout(ScreenMode mode);

// Which characters a caller reads a mode from: View's (exact) or pixador-convert's.
enum ModeNaming { NAMES_OF_VIEW, NAMES_OF_COMMAND_LINE };
// The mode a file name stands for, or -1.
int ModeFromName(LPCSTR name, ModeNaming naming);
// The mode of a -m word, or -1.
int ModeFromOptionName(const char* word);
// Every -m word for messages, joined by `separator` and before the last by `last`:
// "sc7, sc7int, sc8 or sc12".
std::string OptionNames(const char* separator, const char* last);
