// The one loop over a picture's rows that every writer runs: the .BMP file and
// the view image bottom-up, PNG files and thumbnails top-down.
#pragma once

#include "core/picture.h"
#include "core/progress.h"
#include "core/sink.h"

enum EmitResult {
    EMIT_COMPLETED,
    EMIT_CANCELLED,
    EMIT_FAILED,  // a write failed, or the destination is too small
};

enum RowOrder { ROWS_BOTTOM_UP, ROWS_TOP_DOWN };

// Hands `rows` every image row of `picture` in `order`, each as the bitmap holds
// it (DecodePictureRow: the layout's bytesPerRow bytes): where the sink has a
// Place, the room of all the rows is taken at once and each row decoded straight
// into its part of it; else each row is decoded into a buffer of the loop's own
// and written in one piece. A line doubled from one screen is decoded once for
// both its rows; a mode of tiles decodes each tile row (its decodeTileRow) when
// the loop reaches the first of its rows.
//
// Reports after each source line (each rowsPerLine rows), the schedule of every
// writer whatever its order: from 10, 2 more whenever the lines still to come are
// a multiple of 5 (96 after the last of 212); stops at once when the user cancels.
// The writers' own reports (3, 5, perhaps 10) come before.
//
EmitResult WriteRows(const Picture* picture, RowOrder order, const ByteSink* rows, const ProgressSink* progress);

// The percent told after source line `done` (0 first) of `lines`, `before` being
// the one told after the line before (10 before the first): the schedule above.
inline int LinePercent(int lines, int done, int before) { return (lines - 1 - done) % 5 == 0 ? before + 2 : before; }

// The picture's pixels as red, green, blue, rows top-down, into `rgb` (3 bytes a
// pixel of the layout's width and height), through WriteRows and its reports:
// for the writers that draw the picture anew (thumbnails, pixel shapes).
EmitResult DecodeRgb(const Picture* picture, BYTE* rgb, const ProgressSink* progress);
