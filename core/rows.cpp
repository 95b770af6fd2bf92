// WriteRows: each row decoded once, into its place or through Write (a mode of
// tiles a tile row at a time), and the progress of the lines; DecodeRgb: the rows
// through the colour table.
#include "core/rows.h"

#include <cstring>

namespace {

// The report after source line `done` (0 the first) of `lines`, by the schedule of
// LinePercent. Whether the user cancelled.
inline bool ReportLine(const ProgressSink* progress, int lines, int done, int* percent) {
    *percent = LinePercent(lines, done, *percent);
    return ReportAndCheck(progress, *percent);
}

// A mode of tiles, one row a line: each tile row decoded when the loop reaches
// the first of its rows, into the room where there is one (the top row first in
// memory, or last for a bottom-up bitmap), else into `own`, top-down, from where
// each row is written.
EmitResult WriteTileRows(const Picture* picture, RowOrder order, const ByteSink* rows, BYTE* room,
                         const ProgressSink* progress) {
    const ScreenModeRow& mode = *picture->row;
    const TileRowDecoder decode = mode.decodeTileRow;
    const int lines = mode.lines;
    const DWORD rowBytes = static_cast<DWORD>(mode.layout.bytesPerRow);
    const bool bottomUp = order == ROWS_BOTTOM_UP;
    const ptrdiff_t step = room != nullptr && bottomUp ? -static_cast<ptrdiff_t>(rowBytes) : rowBytes;
    BYTE own[TILE_ROWS * LARGEST_ROW_BYTES];
    int percent = 10;
    for (int done = 0; done < lines; ++done) {
        const int y = bottomUp ? lines - 1 - done : done, inTileRow = y % TILE_ROWS;
        BYTE* target = room != nullptr ? room + rowBytes * static_cast<DWORD>(done)
                                       : own + rowBytes * static_cast<DWORD>(inTileRow);
        if (inTileRow == (bottomUp ? TILE_ROWS - 1 : 0)) {
            decode(*picture, y / TILE_ROWS, target - step * inTileRow, step);
        }
        if (room == nullptr && !PutBytes(rows, target, rowBytes)) return EMIT_FAILED;
        if (ReportLine(progress, lines, done, &percent)) return EMIT_CANCELLED;
    }
    return EMIT_COMPLETED;
}

}  // namespace

EmitResult WriteRows(const Picture* picture, RowOrder order, const ByteSink* rows, const ProgressSink* progress) {
    const ScreenModeRow& mode = *picture->row;
    const DWORD rowBytes = static_cast<DWORD>(mode.layout.bytesPerRow);
    // Both rows of a line that come from one screen are the same.
    const bool doubled = mode.rowsPerLine == 2 && picture->second.bytes == picture->first.bytes &&
                         picture->second.length == picture->first.length;
    // A sink with room of its own takes all the rows at once, each decoded into its
    // place; else each row is decoded here and written.
    const DWORD allRows = rowBytes * static_cast<DWORD>(mode.layout.imageHeight);
    BYTE* room = rows->Place != nullptr ? rows->Place(rows->context, allRows) : nullptr;
    if (mode.decodeTileRow != nullptr) return WriteTileRows(picture, order, rows, room, progress);
    BYTE own[LARGEST_ROW_BYTES];
    int percent = 10;
    for (int done = 0; done < mode.lines; ++done) {
        int line = order == ROWS_BOTTOM_UP ? mode.lines - 1 - done : done;
        const BYTE* lineRow = nullptr;  // the row this line gave already, when doubled
        // Else the rows of the line are decoded into room the sink reserves for
        // them, where it has it now, and written here only where it has not.
        BYTE* lineRoom = room == nullptr && rows->Reserve != nullptr
                             ? rows->Reserve(rows->context, rowBytes * static_cast<DWORD>(mode.rowsPerLine))
                             : nullptr;
        for (int part = 0; part < mode.rowsPerLine; ++part) {
            int y = line * mode.rowsPerLine + (order == ROWS_BOTTOM_UP ? mode.rowsPerLine - 1 - part : part);
            BYTE* target = room != nullptr       ? room + rowBytes * static_cast<DWORD>(done * mode.rowsPerLine + part)
                           : lineRoom != nullptr ? lineRoom + rowBytes * static_cast<DWORD>(part)
                                                 : own;
            if (lineRow == nullptr) {
                mode.decodeRow(*picture, y, target);  // DecodePictureRow
            } else if (target != lineRow) {
                std::memcpy(target, lineRow, rowBytes);
            }
            if (room == nullptr && lineRoom == nullptr && !PutBytes(rows, target, rowBytes)) return EMIT_FAILED;
            if (doubled) lineRow = target;
        }
        if (ReportLine(progress, mode.lines, done, &percent)) return EMIT_CANCELLED;
    }
    return EMIT_COMPLETED;
}

namespace {

// The rows of a picture as red, green, blue, one after the other from the top.
struct RgbRows {
    const ModeLayoutRow* layout;
    RGBQUAD colours[256];  // the bitmap's colour table
    BYTE* next;            // where the next row goes
};

BOOL WriteRgbRow(void* context, const void* bytes, DWORD) {
    RgbRows* rows = static_cast<RgbRows*>(context);
    const BYTE* pixels = static_cast<const BYTE*>(bytes);
    const int bits = rows->layout->bitsPerPixel;
    BYTE* out = rows->next;
    for (int x = 0; x < rows->layout->imageWidth; ++x, out += 3) {
        if (bits == 24) {
            out[0] = pixels[3 * x + 2];
            out[1] = pixels[3 * x + 1];
            out[2] = pixels[3 * x];
            continue;
        }
        // 4-bit indices: the left pixel in the high nibble.
        int index = bits == 8 ? pixels[x] : x % 2 == 0 ? pixels[x / 2] >> 4 : pixels[x / 2] & 15;
        out[0] = rows->colours[index].rgbRed;
        out[1] = rows->colours[index].rgbGreen;
        out[2] = rows->colours[index].rgbBlue;
    }
    rows->next = out;
    return TRUE;
}

}  // namespace

EmitResult DecodeRgb(const Picture* picture, BYTE* rgb, const ProgressSink* progress) {
    RgbRows rows{&picture->row->layout, {}, rgb};
    PictureColourTable(*picture, rows.colours);
    ByteSink toRgb{&rows, WriteRgbRow, nullptr, nullptr};
    return WriteRows(picture, ROWS_TOP_DOWN, &toRgb, progress);
}
