// The other direction: one job that makes an MSX screen of an ordinary picture (PNG,
// JPEG or BMP), carried through its steps in one order and asking its host, as
// RunJob does, what a step must ask or tell.
#pragma once

#include "core/encode.h"
#include "core/picture_file.h"
#include "jobs/engine.h"

// The steps, in order:
//  1. open the picture and measure it;
//  2. with a palette to keep: open the palette file;
//  3. the output files (each screen file, the palette file and the preview asked
//     for), asking the host first whether to replace a file that is there;
//  4. read the picture and the palette file, reporting 0 after each chunk;
//  5. the picture read from its bytes (10);
//  6. the encoding: fitted, the palette, the pixels (to 70);
//  7. the screen files (80), the palette file, and the preview decoded from the
//     screen files just written by PIXADOR's own decoder, through the writers that
//     a Convert uses (to 96);
//  8. every output put in place together, or none;
// and release everything the job took, on every way out.

struct MakeRequest {
    LPCSTR picture = nullptr;         // the picture file, told by its content
    // A picture already open (pixador-convert's copy of standard input), read instead
    // of opening `picture`, whose name is then only shown. The job closes it.
    HFILE openPicture = HFILE_ERROR;
    // The mode and every choice of the encoding. With options.palette
    // PALETTE_KEEP_GIVEN the colours come from the file `palette`.
    EncodeOptions options{};
    LPCSTR palette = nullptr;         // a palette file (.PL5 ..., or a BSAVE'd one) whose colours are kept
    LPCSTR screens[2] = {};           // the screen file of each field (the second of an interlaced pair)
    LPCSTR paletteFile = nullptr;     // the palette file to write beside them, or nullptr
    LPCSTR preview = nullptr;         // the preview to write, or nullptr
    BOOL previewPng = FALSE;          // a PNG, else a .BMP
    UINT outputFlags = 0;             // OUTPUT_* of jobs/outfile.h for every output (not OUTPUT_KEEP_EXISTING's
                                      // replacement, which the host is asked for)
};

// Pictures larger than this are refused before they are read: the largest picture
// the readers take (core/picture_file.h) in a 32-bit BMP, and its headers.
#define PICTURE_FILE_LIMIT (4L * PICTURE_LARGEST_AREA + 65536L)

JobResult RunMakeScreenJob(const MakeRequest* request, const JobHost* host);

// The names of a made screen's files, from the first field's `first` (NAME.SC5):
// the extension a screen of `mode` is written with (".SC" and the character its
// names end in: ".SC5", ".SCA", ".SCC"; else its first extension), in `extension`
// of 8 bytes; the second field of a pair, NAME.S15, which View and pixador-convert
// read in the same mode and pair with NAME.SC5; and the palette file NAME.PL5 that
// a Convert of NAME.SC5 finds beside it. The letters take the case of `first`'s
// extension. Each returns 1, or 0 when the name does not fit in `bytes`.
void ScreenExtension(ScreenMode mode, char extension[8]);
int SecondFieldName(LPCSTR first, ScreenMode mode, LPSTR target, int bytes);
int PaletteFileName(LPCSTR first, ScreenMode mode, LPSTR target, int bytes);

// Whether the file `name` is a picture the readers take (PNG, JPEG or BMP), by its
// first bytes: FALSE for anything else, a file that cannot be read included.
BOOL IsPictureFile(LPCSTR name);
