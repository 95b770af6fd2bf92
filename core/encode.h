// Ordinary pictures made into MSX screens: the modes that can be written, the choices
// of an encoding, the encoded video memory, its BSAVE files and palette file, and the
// preview made by decoding those files again with PIXADOR's own decoder.
#pragma once

#include <vector>

#include "core/dither.h"
#include "core/fit.h"
#include "core/picture.h"
#include "core/progress.h"
#include "core/rgb_image.h"
#include "core/sink.h"

enum EncodeMode {
    ENCODE_SC2,   // 256 × 192, patterns: two colours of 16 in every 8 × 1 segment
    ENCODE_SC4,   // the same pixels as SCREEN 2 (only its sprites differ)
    ENCODE_SC5,   // 256 × 212, 16 colours from a palette
    ENCODE_SC6,   // 512 × 212, 4 colours from a palette
    ENCODE_SC7,   // 512 × 212, 16 colours from a palette
    ENCODE_SC8,   // 256 × 212, 256 fixed colours
    ENCODE_SC10,  // 256 × 212, YJK with palette colours (YAE)
    ENCODE_SC11,  // the same pixels as SCREEN 10
    ENCODE_SC12,  // 256 × 212, YJK
};
#define ENCODE_MODE_COUNT 9

enum PaletteWanted {
    PALETTE_CHOOSE,          // chosen for the picture among the MSX2's 512 colours
    PALETTE_KEEP_GIVEN,      // EncodeOptions::givenPalette, exactly
    PALETTE_KEEP_POWER_ON,   // the MSX2's colours at power-on
};

struct EncodeOptions {
    EncodeMode mode;
    BOOL interlaced;        // two fields of the mode from a picture of twice its lines
    FitMode fit;
    PixelAspect aspect;
    DitherKind dither;
    PaletteWanted palette;  // in the modes with a palette
    BYTE givenPalette[MSX_PALETTE_BYTES];  // 16 entries, 0RRR0BBB 00000GGG; other bits are cleared
    ColourRange range;      // the decoder's colours that the picture is matched to
    Rgb8 background;        // around a padded picture
};

// The 16 entries of a palette file for PALETTE_KEEP_GIVEN, read as the decoder reads
// one beside a SCREEN 5, 6, 10 or 11 dump: after the 7-byte header of a BSAVE'd
// palette (0xFE and at least BSAVED_PALETTE_BYTES), else from the first byte. FALSE
// when it holds fewer than 32 bytes of entries.
BOOL PaletteFromFile(const BYTE* bytes, size_t length, BYTE palette[MSX_PALETTE_BYTES]);

// Crop, square pixels, Floyd-Steinberg, classic colours, a black background; the
// palette chosen, except in SCREEN 2 and 4 (the power-on colours, which are also
// what an MSX1 shows).
EncodeOptions DefaultEncodeOptions(EncodeMode mode);

struct EncodedScreen;

// What the encoder knows about a mode it writes.
struct EncodeModeRow {
    EncodeMode mode;
    const char* screenNumber;
    int width;
    int lines;             // of one field
    int bitsPerPixel;      // of the bitmap modes; 0 for the pattern modes
    int colours;           // palette entries the pixels can take (0: none)
    DWORD paletteOffset;   // where the decoder looks for the palette table (0: no palette)
    DWORD dataBytes;       // saved from address 0: the picture and its palette table
    // The first sprite's Y, set to the value that hides it and every later one (0 at
    // 0 when the saved range does not reach the sprite attributes).
    DWORD spriteAttributes;
    BYTE spritesEnd;
    BOOL interlace;        // has an interlaced form
    int decodeMode;        // PIXADOR's ScreenMode for one field and for a pair, or -1 where
    int decodePairMode;    // the decoder cannot read the mode (a pair of a mode without one)
};

const EncodeModeRow& EncodeModeRowOf(EncodeMode mode);
BOOL IsEncodeMode(int value);

// The encoder of the screens of `mode` (a ScreenMode, a pair's included): the mode
// written, and in `interlaced` whether a pair of fields is; -1 when nothing writes it
// (a mode PIXADOR decodes but cannot make, or no mode at all).
int EncodeModeOfScreen(int mode, BOOL* interlaced);

struct EncodedScreen {
    EncodeOptions options;
    const EncodeModeRow* row;
    int fields;                                 // 2 for an interlaced pair
    std::vector<BYTE> video[2];                 // each field's video memory from address 0, row->dataBytes
    BYTE palette[MSX_PALETTE_BYTES];            // the palette table written (where the mode has one)
    RgbImage target;  // the picture fitted to the mode: row->width × (row->lines × fields)
    // The colours the encoder chose for `target`, as it expects the decoder to show them.
    RgbImage modelled;
};

enum EncodeResult {
    ENCODE_OK,
    ENCODE_BAD_OPTIONS,  // no such mode, interlace asked of SCREEN 2 or 4, an empty picture
    ENCODE_NO_MEMORY,
    ENCODE_CANCELLED,    // the user asked to stop
};

// `progress` (or nullptr) is told the share of the work done, 0 to 100, after each
// step (the fitting, the palette, the pixels), and asked each time whether to stop.
EncodeResult EncodePicture(const RgbImage& picture, const EncodeOptions& options, EncodedScreen* screen,
                           const ProgressSink* progress = nullptr);

// The length of each BSAVE file of `screen`: the 7-byte header and row->dataBytes.
DWORD ScreenFileBytes(const EncodedScreen& screen);
// The BSAVE file of field `field` (0, or 1 of a pair): the 7-byte header (0xFE, start
// 0, end row->dataBytes - 1, execution 0) and the field's video memory. FALSE when
// the sink failed.
BOOL WriteScreenFile(const EncodedScreen& screen, int field, const ByteSink* sink);
// The palette file (NAME.PL5 and so on): the 32 bytes of the palette table, as the
// decoder reads a palette file. FALSE when the mode has no palette or the sink failed.
BOOL WritePaletteFile(const EncodedScreen& screen, const ByteSink* sink);

enum PreviewResult {
    PREVIEW_OK,
    PREVIEW_NO_DECODER,  // PIXADOR cannot decode the mode (a pair of SCREEN 2 or 4: there is none)
    PREVIEW_NOT_A_SCREEN,  // a file without the BSAVE header
};

// The picture PIXADOR's decoder makes of the files just written: `files` the bytes of
// each field's screen file as written (`fields` of them), `paletteFile` the palette
// file's or nullptr. `picture` refers to the files' bytes, which must outlive it; it
// goes to the bitmap and PNG writers as any decoded screen does.
PreviewResult MakePreviewPicture(EncodeMode mode, int fields, const std::vector<BYTE>* files,
                                 const std::vector<BYTE>* paletteFile, ColourRange range, Picture* picture);
// A decoded picture's bitmap rows as red, green, blue (its layout's size).
void PictureToRgb(const Picture& picture, RgbImage* image);
