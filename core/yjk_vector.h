// SCREEN 12 lines decoded with the processor's vector instructions where it has
// them; yjk::Group (core/yjk.h) is the reference they must equal byte for byte.
#pragma once

#include "core/screen.h"

// Whether this processor has the instructions DecodeYjkVector is fast with (AVX2).
BOOL VectorYjkAvailable(void);

// A line of `lineBytes` (a multiple of 4) of YJK groups into blue, green, red
// pixels; only where VectorYjkAvailable, or through the scalar rule otherwise.
void DecodeYjkVector(const BYTE* line, int lineBytes, ColourRange range, BYTE* row);
