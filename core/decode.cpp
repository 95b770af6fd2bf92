// The line decoders of the screen modes.
#include "core/decode.h"

#include <cstring>

#include "core/modes.h"
#include "core/yjk.h"


void CopyLine(const Picture& picture, const BYTE* line, BYTE* row) {
    std::memcpy(row, line, static_cast<size_t>(picture.row->bytesPerLine));
}

void DecodeFourColourLine(const Picture& picture, const BYTE* line, BYTE* row) {
    // Source byte AABBCCDD (four pixels) → bitmap bytes 00AA00BB 00CC00DD.
    for (int i = 0; i < picture.row->bytesPerLine; ++i) {
        BYTE b = line[i];
        row[2 * i] = static_cast<BYTE>(((b >> 6) & 3) << 4 | ((b >> 4) & 3));
        row[2 * i + 1] = static_cast<BYTE>(((b >> 2) & 3) << 4 | (b & 3));
    }
}

void DecodeYjkLine(const Picture& picture, const BYTE* line, BYTE* row) {
    for (int group = 0; group + 4 <= picture.row->bytesPerLine; group += 4) {
        yjk::Group(line + group, picture.range, row + 3 * group);
    }
}

void DecodeYaeLine(const Picture& picture, const BYTE* line, BYTE* row) {
    for (int group = 0; group + 4 <= picture.row->bytesPerLine; group += 4) {
        yjk::YaeGroup(line + group, picture.palette, picture.range, row + 3 * group);
    }
}
