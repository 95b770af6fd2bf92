// One conversion of pixador-convert: a screen (two for an interlaced pair) into one .BMP, with
// the same loading, short-data rule and emission as the window's Convert command.
#pragma once

#include <cstdio>

#include "core/bitmap.h"
#include "core/encode.h"
#include "core/pixel_shape.h"
#include "core/screen.h"

// What is made of a screen operand whose content turns out to be a picture (PNG,
// JPEG or BMP): an MSX screen, with every choice of the encoding.
struct MakingRequest {
    ScreenMode mode;                // the screen made; a pair's mode for both fields of an interlaced pair
    const char* screen;             // its (first field's) file
    const char* problem;            // why none can be made, told instead; nullptr when one can
    FitMode fit;
    PixelAspect aspect;
    DitherKind dither;
    Rgb8 background;
    const char* palette;            // a palette file whose colours are kept, or nullptr
    bool powerOnPalette;            // the power-on colours kept
    bool writePaletteFile;          // NAME.PL5 and so on beside the screen
    const char* preview;            // a preview to write, or nullptr
    bool previewPng;
};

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
    // Why the screen cannot be converted, told instead (its content being no
    // picture); nullptr when it can.
    const char* problem = nullptr;
    // What is made of screen1 instead when its content is a picture, or nullptr for
    // nothing: it is then converted as a screen.
    const MakingRequest* making = nullptr;
    bool* madeScreen = nullptr;  // when given, set to whether a screen was made of a picture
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
// `messages`; or, for a picture, makes the screen (and the files that go with it:
// all of them or none). Everything it opened or allocated is released on every
// outcome.
ConvertResult ConvertScreenToBitmap(const ConvertRequest& request, const ProgressSink* progress, FILE* messages);
