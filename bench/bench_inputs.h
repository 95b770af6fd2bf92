// Inputs shared by the benchmarks: screen data per mode and a scratch directory.
#pragma once

#include <string>
#include <vector>

#include "core/modes.h"
#include "core/screen.h"

namespace bench {

// Full-length screen data (the picture and its palette table: 64,160 bytes for SCREEN 7, 14,336 for SCREEN 2 and 4 ...) of noise.
const std::vector<BYTE>& ScreenDataFor(ScreenMode mode, int which = 0);
// The bytes of a mode's bitmap: the whole .BMP file, or the packed bitmap in memory.
long FileBytes(ScreenMode mode);
long MemoryBytes(ScreenMode mode);
// A directory under /tmp for the run, removed at exit.
const std::string& ScratchDirectory();

}  // namespace bench
