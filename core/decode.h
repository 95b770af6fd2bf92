// The decoders of the screen modes: what every writer of pictures (the .BMP file,
// the view image, PNG files and thumbnails) asks for one image row at a time,
// through DecodePictureRow (core/picture.h) and the row's decodeRow. Rows are laid
// out as in a .BMP: packed colour indices with the left pixel in the high bits, or
// blue, green, red for each pixel.
#pragma once

#include "core/picture.h"

// The row decoder of every mode laid out in lines (each line bytesPerLine bytes
// from video address 0): finds the line of image row `y` in its field, read in
// place where the data holds it whole and as zeros past its end, and hands it to
// the row's decodeLine.
void DecodeLines(const Picture& picture, int y, BYTE* row);

// The line decoders.
// A line whose bytes already are the row: SCREEN 5's and 7's nibbles (high nibble
// left, as in a 4-bit bitmap row) and SCREEN 8's pixel bytes (indices into its
// fixed colours).
void CopyLine(const Picture& picture, const BYTE* line, BYTE* row);
// A SCREEN 6 line: four 2-bit pixels a byte, bits 7-6 left, into 4-bit indices.
void DecodeFourColourLine(const Picture& picture, const BYTE* line, BYTE* row);
// A SCREEN 12 line: groups of 4 YJK bytes, 3 bytes (blue, green, red) a pixel.
void DecodeYjkLine(const Picture& picture, const BYTE* line, BYTE* row);
// A SCREEN 10 or 11 line: YJK groups whose pixels may take a palette colour.
void DecodeYaeLine(const Picture& picture, const BYTE* line, BYTE* row);

// The pattern modes, whose pixels come from tables through a name table (video
// memory as BASIC lays it out; a name the save lacks is the one BASIC puts there),
// a tile row at a time (their rows' decodeTileRow).
// The row decoder of these modes: row `y` of the rows of its tile row.
void DecodeTileRows(const Picture& picture, int y, BYTE* row);
// SCREEN 2 and 4: each tile row of 8 pixels two colours, its pattern byte's bit 1
// the colour byte's high nibble, bit 0 its low nibble.
void DecodePatternTiles(const Picture& picture, int tileRow, BYTE* top, ptrdiff_t stride);
// SCREEN 3: blocks of 4 x 4 pixels, each pattern byte two of them, the left one
// its high nibble.
void DecodeMulticolourTiles(const Picture& picture, int tileRow, BYTE* top, ptrdiff_t stride);

// Whether the YJK lines and the pattern modes' tile rows go through the vector
// decoders where the processor has them (TRUE, the start) or always through the
// scalar rules (core/yjk.h, the pattern decoders here), which are the reference:
// the tests decode the same screens both ways.
void UseVectorDecoding(BOOL use);
