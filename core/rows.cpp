// WriteRows: each row decoded once, into its place or through Write (a mode of
// tiles a tile row at a time), and the progress of the lines.
#include "core/rows.h"

#include <cstring>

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
    // A row, or a mode of tiles' tile row, decoded for a sink without room.
    BYTE own[TILE_ROWS * LARGEST_ROW_BYTES];
    const TileRowDecoder decodeTileRow = mode.decodeTileRow;
    // Where the rows go one after the other, the top row of a tile row is the
    // first in memory, or for a bottom-up bitmap the last.
    const ptrdiff_t tileStride = room != nullptr && order == ROWS_BOTTOM_UP ? -static_cast<ptrdiff_t>(rowBytes)
                                                                             : static_cast<ptrdiff_t>(rowBytes);
    const int firstOfTileRow = order == ROWS_BOTTOM_UP ? TILE_ROWS - 1 : 0;
    int percent = 10;
    for (int done = 0; done < mode.lines; ++done) {
        int line = order == ROWS_BOTTOM_UP ? mode.lines - 1 - done : done;
        const BYTE* lineRow = nullptr;  // the row this line gave already, when doubled
        for (int part = 0; part < mode.rowsPerLine; ++part) {
            int y = line * mode.rowsPerLine + (order == ROWS_BOTTOM_UP ? mode.rowsPerLine - 1 - part : part);
            BYTE* target = room != nullptr ? room + rowBytes * static_cast<DWORD>(done * mode.rowsPerLine + part) : own;
            if (decodeTileRow != nullptr) {
                // Tiles (one row a line): the whole tile row when the loop reaches its first.
                if (room == nullptr) target = own + rowBytes * static_cast<DWORD>(y % TILE_ROWS);
                if (y % TILE_ROWS == firstOfTileRow) {
                    decodeTileRow(*picture, y / TILE_ROWS, target - tileStride * (y % TILE_ROWS), tileStride);
                }
            } else if (lineRow == nullptr) {
                mode.decodeRow(*picture, y, target);  // DecodePictureRow
            } else if (target != lineRow) {
                std::memcpy(target, lineRow, rowBytes);
            }
            if (room == nullptr && !PutBytes(rows, target, rowBytes)) return EMIT_FAILED;
            if (doubled) lineRow = target;
        }
        if ((mode.lines - 1 - done) % 5 == 0) percent += 2;
        if (ReportAndCheck(progress, percent)) return EMIT_CANCELLED;
    }
    return EMIT_COMPLETED;
}
