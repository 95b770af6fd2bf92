// Whether the vector decoders may run here.
#pragma once

#include "win16/wintypes.h"

// Whether this processor has AVX2 and the system saves its registers, as the dynamic
// loader found at start.
BOOL Avx2Available(void);
