// Decoding one MSX source line into one bitmap row: what every writer of pictures
// (the .BMP file, the view image, the PNG file) shares. Rows are laid out as in a
// .BMP: packed colour indices with the left pixel in the high bits, or blue, green,
// red for each pixel.
#pragma once

#include "core/picture.h"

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
