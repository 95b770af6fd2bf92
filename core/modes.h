// The table of screen modes: everything the program knows about a mode, one row
// each (core/modes.cpp; core/README.md beside it says how to add a mode).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/screen.h"

struct Picture;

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

// Image row `y` (0 is the top) of `picture`, with everything of the picture at hand
// (its screens, palette and colour range), as the bitmap holds it: the layout's
// bytesPerRow bytes of packed colour indices, the left pixel in the high bits, or
// of blue, green, red for each pixel (core/decode.h).
typedef void (*RowDecoder)(const Picture& picture, int y, BYTE* row);
// The same from one source line of a mode laid out in lines: the row's
// bytesPerLine bytes of `line` (read in place, or zero-filled past the data).
typedef void (*LineDecoder)(const Picture& picture, const BYTE* line, BYTE* row);
// The TILE_ROWS image rows of tile row `tileRow` of a mode made of tiles, at once:
// each tile's bytes are read once for all its rows. The top row goes to `top`, each
// next one `stride` bytes further (negative for a bottom-up bitmap).
typedef void (*TileRowDecoder)(const Picture& picture, int tileRow, BYTE* top, ptrdiff_t stride);
#define TILE_ROWS 8

// Where a mode's 16 palette colours come from.
enum PaletteRule {
    PALETTE_RULE_NONE,     // no palette: fixed colours or YJK
    PALETTE_RULE_SCREEN7,  // the palette file, else the (first) dump's table, missing bytes black
    PALETTE_RULE_MSX2,     // the palette file (perhaps itself a BSAVE dump), else a complete table of
                           // the first dump, else of the second field, else the power-on colours
    PALETTE_RULE_MSX1,     // the palette file (perhaps a BSAVE dump), else the dump's table when it was
                           // saved whole, every entry is well formed and not all are 0, else the
                           // power-on colours: most such dumps come from an MSX1, which keeps no
                           // palette, and hold zeros or other bytes there
};

// The bitmap's colour table.
enum ColourTable {
    TABLE_NONE,     // true colour
    TABLE_PALETTE,  // the picture's 16 palette colours
    TABLE_SC8,      // SCREEN 8's 256 fixed colours
};

// How a program reads a mode from a file name. (ModeFromName looks at every
// row's extensions before any row's characters.)
#define MODE_EXTENSIONS 4
struct ModeNames {
    // Whole extensions, any case, that select the mode (".S12"; a '?' stands for any
    // one character, ".S?C"); nullptr after the last.
    const char* extensions[MODE_EXTENSIONS];
    // A name's last characters that select it, compared exactly ("Cc": either case).
    const char* characters;
};

struct ScreenModeRow {
    ScreenMode mode;

    // Names
    const char* screenNumber;  // MSX-BASIC's SCREEN number, for messages
    const char* optionName;    // pixador-convert's -m word
    const char* description;   // for --help, after "SCREEN n, ": what the picture is
    ModeNames viewNames;       // the names View shows in this mode
    ModeNames commandLineNames;  // the names pixador-convert converts in it without -m

    // The source: one screen file per field, its data from video address 0
    int fields;          // 2: an interlaced pair, one file each
    int pairMode;        // the mode of two such screens interlaced; -1 for a pair itself
    int lines;           // of the source, each giving rowsPerLine image rows; progress is told by lines
    int bytesPerLine;    // of a mode laid out in lines; 0 for one decoded otherwise
    int bitsPerPixel;    // of the source's pixels (of their colour codes in the pattern modes)
    LONG pictureBytes;   // the video memory the picture takes from address 0, for messages
    PaletteRule paletteRule;
    DWORD paletteOffset;           // where the dump keeps its palette table
    const char* paletteExtension;  // of the palette file looked for beside the screen
    // Data below these lengths is short: the picture lacks bytes, or (when no palette
    // file is used) the palette table does (0: no table is needed).
    LONG minimumImageData;
    LONG minimumTableData;

    // The bitmap
    ModeLayoutRow layout;
    // 2: image rows 2n and 2n + 1 show line n of the first field and of the second
    // (of the first again for one screen, which then gives both the same row).
    int rowsPerLine;
    RowDecoder decodeRow;    // the picture's rows: DecodeLines for a mode laid out in lines
    LineDecoder decodeLine;  // DecodeLines' decoder of one line; nullptr for the other modes
    // A mode of tiles: its rows a tile row at a time, which the writers use (its
    // decodeRow is DecodeTileRows, which gives one of them); nullptr for the others.
    TileRowDecoder decodeTileRow;
    ColourTable colourTable;
};

// The modes are numbered from 0, without gaps.
#define SCREEN_MODE_COUNT 17
// No mode has a longer source line or bitmap row (checked against the table).
#define LARGEST_LINE_BYTES 256
#define LARGEST_ROW_BYTES 768

BOOL IsScreenMode(int value);
// The row of `mode` (SC7's for a value that is no mode).
const ScreenModeRow& ModeRow(ScreenMode mode);
const ModeLayoutRow& ModeLayout(ScreenMode mode);

// Which names a caller reads a mode from: View's or pixador-convert's.
enum ModeNaming { NAMES_OF_VIEW, NAMES_OF_COMMAND_LINE };
const ModeNames& NamesOf(const ScreenModeRow& row, ModeNaming naming);
// The mode a file name stands for: the first row one of whose extensions the name
// ends in, else the first row that has its last character; -1 for none.
int ModeFromName(LPCSTR name, ModeNaming naming);
// The mode of the name's last character alone (the first row that has it), or -1:
// the rule View had before it read extensions.
int ModeFromLastCharacter(LPCSTR name, ModeNaming naming);
// The mode of a -m word, or -1.
int ModeFromOptionName(const char* word);

// The rows in the order people read them: the single screens by SCREEN number,
// then the interlaced pairs likewise.
const std::vector<const ScreenModeRow*>& ModesInScreenOrder(void);
// For messages: `words` joined by `separator`, and before the last by `last`
// ("5, 6 or 7").
std::string JoinWords(const std::vector<std::string>& words, const char* separator, const char* last);
// For messages, of the single screens in SCREEN order: their -m words ("sc5, sc6,
// ... or sc12"), the characters pixador-convert reads them from ("5, 6, 7, 8, A, B
// or C"), and the extensions it also takes (".S12"), each once.
std::string OptionNames(const char* separator, const char* last);
std::string NameCharacters(const char* separator, const char* last);
std::string NameExtensions(const char* separator, const char* last);
