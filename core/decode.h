// Decoding one MSX source line into one bitmap row: what every writer of pictures
// (the .BMP file, the view image) shares. Rows are laid out as in a .BMP: packed
// colour indices with the left pixel in the high bits, or blue, green, red for
// each pixel.
#pragma once

#include "win16/wintypes.h"

// A line whose bytes already are the row: SCREEN 7's nibbles (high nibble left, as
// in a 4-bit bitmap row) and SCREEN 8's pixel bytes (indices into its fixed colours).
void CopyLine(const BYTE* line, int lineBytes, BYTE* row);
// A SCREEN 12 line: groups of 4 YJK bytes, 3 bytes (blue, green, red) a pixel.
void DecodeYjkLine(const BYTE* line, int lineBytes, BYTE* row);
