// The line decoders of the screen modes.
#include "core/decode.h"

#include <cstring>

#include "core/modes.h"
#include "core/yjk.h"
#include "core/yjk_vector.h"


void CopyLine(const Picture& picture, const BYTE* line, BYTE* row) {
    std::memcpy(row, line, static_cast<size_t>(picture.row->bytesPerLine));
}

namespace {

// Source byte AABBCCDD (four pixels) → bitmap bytes 00AA00BB 00CC00DD, by table.
struct FourColourBytes {
    BYTE pair[256][2];
};

constexpr FourColourBytes MakeFourColourBytes() {
    FourColourBytes table{};
    for (int b = 0; b < 256; ++b) {
        table.pair[b][0] = static_cast<BYTE>(((b >> 6) & 3) << 4 | ((b >> 4) & 3));
        table.pair[b][1] = static_cast<BYTE>(((b >> 2) & 3) << 4 | (b & 3));
    }
    return table;
}
constexpr FourColourBytes kFourColourBytes = MakeFourColourBytes();

}  // namespace

void DecodeFourColourLine(const Picture& picture, const BYTE* line, BYTE* row) {
    for (int i = 0; i < picture.row->bytesPerLine; ++i) std::memcpy(row + 2 * i, kFourColourBytes.pair[line[i]], 2);
}

void DecodeYjkLine(const Picture& picture, const BYTE* line, BYTE* row) {
    if (VectorYjkAvailable()) {
        DecodeYjkVector(line, picture.row->bytesPerLine, picture.range, row);
        return;
    }
    for (int group = 0; group + 4 <= picture.row->bytesPerLine; group += 4) {
        yjk::Group(line + group, picture.range, row + 3 * group);
    }
}

void DecodeYaeLine(const Picture& picture, const BYTE* line, BYTE* row) {
    if (VectorYjkAvailable()) {
        DecodeYaeVector(line, picture.row->bytesPerLine, picture.palette, picture.range, row);
        return;
    }
    for (int group = 0; group + 4 <= picture.row->bytesPerLine; group += 4) {
        yjk::YaeGroup(line + group, picture.palette, picture.range, row + 3 * group);
    }
}
