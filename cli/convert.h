// One conversion of pixador-convert: a screen (two for an interlaced pair) into one .BMP, with
// the same loading, short-data rule and emission as the window's Convert command.
#pragma once

#include <cstdio>

#include "core/bitmap.h"
#include "core/pixel_shape.h"
#include "core/screen.h"

struct ConvertRequest {
    ScreenMode mode;
    const char* screen1;  // "-" (either of them): standard input
    const char* screen2;  // the second screen of an interlaced pair, else unused
    const char* palette;  // the palette file to use where the mode has them; nullptr: the one beside screen1
    const char* bitmap;   // the bitmap to write
    bool force;           // convert short data (the window's "Yes" to its question), and read a file that
                          // is no MSX screen as a dump all the same
    bool overwrite;       // replace an existing bitmap (likewise)
    bool inPlace = false;  // with overwrite, write into the existing bitmap itself (OUTPUT_WRITE_IN_PLACE)
    bool quiet = false;    // -q: the power-on colours are not told (failures still are)
    bool headerless = false;  // the screens are raw video memory from their first byte
    bool png = false;     // write a PNG, else a .BMP
    int thumbnailSize = 0;  // a PNG made to fit this many pixels each way; 0: the whole picture
    PixelShape shape = SHAPE_SQUARE;  // --aspect: the picture drawn in an MSX's pixel shape
    ColourRange range = COLOURS_CLASSIC;
};

// A screen "-" is standard input, which cannot be a terminal: the reason for that,
// beyond the host's error numbers.
#define INPUT_TERMINAL 0x7F10

enum ConvertResult {
    CONVERT_DONE,
    CONVERT_FAILED,     // told on `messages`; nothing was written
    CONVERT_CANCELLED,  // the user interrupted; nothing was written
};

// Converts, writing the bitmap whole or not at all, and tells every failure on
// `messages`. Everything it opened or allocated is released on every outcome.
ConvertResult ConvertScreenToBitmap(const ConvertRequest& request, const ProgressSink* progress, FILE* messages);
