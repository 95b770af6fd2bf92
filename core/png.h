// Writing a picture as a PNG file: the same pixels as its .BMP, in PNG's own form.
#pragma once

#include "core/picture.h"
#include "core/progress.h"
#include "core/rows.h"
#include "core/sink.h"

// Writes `picture` into `sink` as a complete PNG with the pixels of its .BMP, in
// the smallest form that holds them, whatever the mode: a picture of 256 colours
// or fewer is indexed, at the fewest of 1, 2, 4 and 8 bits that hold its colours,
// PLTE exactly the colours it shows (in the order of the bitmap's colour table, an
// entry for each colour however many indices show it; a true-colour picture's in
// the order they first appear); any other is 8-bit RGB, its rows filtered by the
// one filter that suits the picture. The image goes into one IDAT, compressed
// whole. Only IHDR, PLTE, IDAT and IEND are written, with fixed settings, so that
// equal pictures give equal files.
//
// The picture is decoded before anything is written (stopping when the user
// cancels), then reports as the .BMP file does: 3 after the signature and IHDR, 5
// after PLTE, then the rows top-down as they are packed, each source line as
// WriteRows reports it; the compressed image follows the last report. Stops at once
// when the user cancels (EMIT_CANCELLED); EMIT_FAILED when a write failed or
// memory ran out. A failure that the file's buffering shows only at _lclose is the
// caller's to see.
EmitResult EmitPng(const ByteSink* sink, const Picture* picture, const ProgressSink* progress);

// `picture` made to fit `size` × `size` (smaller by one factor both ways, never
// larger; each pixel the mean of the area it covers), for a thumbnail, written as
// EmitPng writes a picture (indexed when it has 256 colours or fewer). Reports 3
// and 5, then the rows as they are decoded.
EmitResult EmitPngThumbnail(const ByteSink* sink, const Picture* picture, int size, const ProgressSink* progress);

// An image of `width` × `height` pixels of red, green, blue (rows top-down) as a
// PNG, written as EmitPng writes a picture (indexed when it has 256 colours or fewer).
EmitResult EmitRgbPng(const ByteSink* sink, const BYTE* rgb, int width, int height);
