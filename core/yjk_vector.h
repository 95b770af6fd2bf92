// SCREEN 10, 11 and 12 lines decoded with the processor's vector instructions where
// it has them; yjk::Group and yjk::YaeGroup (core/yjk.h) are the reference they must
// equal byte for byte.
#pragma once

#include "core/screen.h"

// A line of `lineBytes` (a multiple of 4) of YJK groups into blue, green, red
// pixels; only where Avx2Available (core/avx2.h), or through the scalar rule otherwise.
void DecodeYjkVector(const BYTE* line, int lineBytes, ColourRange range, BYTE* row);

// The same for a SCREEN 10 or 11 line, whose pixels may take a colour of `palette`.
void DecodeYaeVector(const BYTE* line, int lineBytes, const RGBQUAD palette[MSX_PALETTE_ENTRIES], ColourRange range,
                     BYTE* row);
