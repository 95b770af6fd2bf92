// The line decoders of the screen modes.
#include "core/decode.h"

#include <cstring>

#include "core/screen.h"

void CopyLine(const BYTE* line, int lineBytes, BYTE* row) { std::memcpy(row, line, static_cast<size_t>(lineBytes)); }

void DecodeYjkLine(const BYTE* line, int lineBytes, BYTE* row) {
    for (int group = 0; group + 4 <= lineBytes; group += 4) DecodeYjkGroup(line + group, row + 3 * group);
}
