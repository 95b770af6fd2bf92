// Writing a picture as a PNG file: the same pixels as its .BMP, in PNG's own form.
#pragma once

#include "core/picture.h"
#include "core/progress.h"
#include "core/rows.h"
#include "core/sink.h"

// Writes `picture` into `sink` as a complete PNG, one Write per piece that libpng
// hands out. Modes with a colour table become indexed PNGs whose bit depth is the
// source's bits a pixel (SCREEN 5 and 7: 4 bits, 16 entries; SCREEN 6: 2 bits,
// entries 0-3 of its table; SCREEN 8: 8 bits, 256 entries); the YJK modes become
// 8-bit RGB. Only IHDR, PLTE, IDAT and IEND are written, with fixed compression
// settings, so that equal pictures give equal files.
//
// Reports as the .BMP file does: 3 after the signature and IHDR, 5 after PLTE,
// then the rows (WriteRows, top-down). Stops at once when the user cancels
// (EMIT_CANCELLED); EMIT_FAILED when a write failed or libpng could not go on. A
// failure that the file's buffering shows only at _lclose is the caller's to see.
EmitResult EmitPng(const ByteSink* sink, const Picture* picture, const ProgressSink* progress);

// `picture` made to fit `size` × `size` (smaller by one factor both ways, never
// larger; each pixel the mean of the area it covers) as an 8-bit RGB PNG, for a
// thumbnail. Reports 3 and 5, then the rows as they are decoded.
EmitResult EmitPngThumbnail(const ByteSink* sink, const Picture* picture, int size, const ProgressSink* progress);

// An image of `width` × `height` pixels of red, green, blue (rows top-down) as an
// 8-bit RGB PNG, with the same fixed settings.
EmitResult EmitRgbPng(const ByteSink* sink, const BYTE* rgb, int width, int height);
