// Emission of a device-independent bitmap from screen data, into a .BMP file or
// into the in-memory view image.
#pragma once

#include "core/modes.h"
#include "core/picture.h"
#include "core/progress.h"
#include "core/screen.h"

// The view image: a packed bitmap (info header, colour table, pixels) that the
// largest mode, SCREEN 12 with 40 + 162,816 bytes, fits into.
#define VIEW_IMAGE_BYTES 163000UL

enum SinkKind { SINK_FILE, SINK_MEMORY };

// The destination of EmitBitmap.
struct BitmapSink {
    SinkKind kind;
    // file sink: an open file; every piece is appended with one _lwrite.
    HFILE file;
    // memory sink: the locked view image, its size, and the flag set once the
    // picture in it is complete.
    BYTE* image;
    DWORD imageBytes;
    BOOL* imageReady;
    // running offset into the image, advanced by each piece
    DWORD offset;
};

BitmapSink FileSink(HFILE file);
BitmapSink MemorySink(BYTE* image, DWORD imageBytes, BOOL* imageReady);

enum EmitResult {
    EMIT_COMPLETED,
    EMIT_CANCELLED,
    EMIT_FAILED,  // a write to the file failed, or the image block is too small
};

// Writes the headers, colour table and rows of `picture` into `sink`, reporting
// after fixed steps (3 and 5 for the headers, 10 in memory for the colour table,
// then from 10 up by 2 after each fifth MSX line, to 96) and stopping at once when
// the user cancels.
EmitResult EmitPicture(BitmapSink* sink, const Picture* picture, const ProgressSink* progress);

// EmitPicture of the picture of `mode` in classic colours. `second` is the second
// screen of an interlaced pair (the file sink in SC7 takes `first` again); the memory
// sink never uses it. `palette` is the palette file's content or nullptr.
EmitResult EmitBitmap(BitmapSink* sink, ScreenMode mode, const ScreenData* first, const ScreenData* second,
                      const PaletteData* palette, const ProgressSink* progress);
