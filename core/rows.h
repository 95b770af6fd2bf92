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
// Nothing here has a destructor, so that libpng's errors may jump out of a sink's
// Write through it.
EmitResult WriteRows(const Picture* picture, RowOrder order, const ByteSink* rows, const ProgressSink* progress);
