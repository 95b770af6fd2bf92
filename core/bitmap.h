// Device-independent bitmaps of pictures: a .BMP file, or the packed bitmap the
// view image holds, written through a byte sink.
#pragma once

#include "core/modes.h"
#include "core/picture.h"
#include "core/progress.h"
#include "core/rows.h"
#include "core/sink.h"

// The view image: a packed bitmap (info header, colour table, pixels) that the
// largest mode, SCREEN 12 with 40 + 162,816 bytes, fits into.
#define VIEW_IMAGE_BYTES 163000UL

enum BitmapForm {
    BITMAP_FILE,    // a .BMP file: file header, info header, colour table, pixels
    BITMAP_PACKED,  // what the view image holds: the same without the file header
};

// The bytes of `form` for a picture of `layout`.
DWORD BitmapBytes(const ModeLayoutRow& layout, BitmapForm form);

// Writes the headers, colour table and bottom-up rows of `picture` into `sink`,
// reporting: a file 3 after its file header and 5 after its info header; a packed
// bitmap 3 first, 5 after its info header and 10 after its colour table; then the
// rows (WriteRows). Stops at once when the user cancels.
EmitResult EmitBmp(const ByteSink* sink, const Picture* picture, BitmapForm form, const ProgressSink* progress);

// The packed bitmap of `picture` into the view image `image` of `imageBytes`
// bytes; EMIT_FAILED, with nothing reported or written, when it does not fit.
EmitResult EmitViewImage(BYTE* image, DWORD imageBytes, const Picture* picture, const ProgressSink* progress);

// An image of `width` × `height` pixels of red, green, blue (rows top-down) as a
// 24-bit .BMP file: the headers, then the rows bottom-up as blue, green, red, each
// padded to whole 32-bit words.
EmitResult EmitRgbBmp(const ByteSink* sink, const BYTE* rgb, int width, int height);
