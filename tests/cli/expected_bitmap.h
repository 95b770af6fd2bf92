// The .BMP a conversion must write, worked out here from the format's rules on
// its own (no code of the converter), for comparing byte for byte.
#pragma once

#include <array>

#include "tests/cli/fixtures.h"

namespace cli_test {

enum class Mode { Sc7, Sc7Interlaced, Sc8, Sc12 };

// `first` and `second` are screen data after the 7-byte header (`second` only for
// the interlaced mode), `palette` the .PL7 content or nullptr. Bytes past the end
// of any of them count as 0.
Bytes ExpectedBitmap(Mode mode, const Bytes& first, const Bytes* second, const Bytes* palette);

// One SCREEN 12 group as blue, green, red for each of its 4 pixels, by the
// double-precision formulas of the MSX's own conversion.
std::array<uint8_t, 12> ExpectedYjk(const uint8_t group[4]);

}  // namespace cli_test
