// SCREEN 2, 3 and 4 a tile row at a time with AVX2, on the processors that have it:
// the same bytes as the scalar decoders of core/decode.cpp, which stay the
// reference. Both take the tile row's 32 names and tables that hold every byte the
// names reach.
#pragma once

#include <cstddef>

#include "core/screen.h"

// Only where Avx2Available (core/avx2.h).

// SCREEN 2 and 4: tile c's 8 pattern bytes (one a pixel row, bit 7 left, 1 the
// foreground) at patterns + 8 names[c], its 8 colour bytes (foreground in the high
// nibble) PATTERN_COLOURS_APART further, as in video memory; its pixels go to bytes
// 4c-4c+3 of the 8 rows from `top`, `stride` apart.
#define PATTERN_COLOURS_APART 0x2000
void DecodePatternTilesVector(const BYTE* patterns, const BYTE names[32], BYTE* top, ptrdiff_t stride);

// SCREEN 3: tile c's two pattern bytes at blocks + 8 names[c], the first for its
// upper 4 pixel rows, the second for the lower 4, each the colours of its left and
// right block (high and low nibble).
void DecodeMulticolourTilesVector(const BYTE* blocks, const BYTE names[32], BYTE* top, ptrdiff_t stride);
