// The conversion engine: one job, from the screen file(s) to a bitmap file or the
// view image, carried through every step in one order. What the job must ask or
// tell, it asks its host: the window answers with its message boxes, pixador-convert
// from its options, the tests and the fuzzer from a table.
#pragma once

#include "core/pixel_shape.h"
#include "core/progress.h"
#include "core/screen.h"
#include "jobs/loading.h"
#include "win16/kernel.h"

// The steps, in order:
//  1. open the screen file (both files of a pair, in a Convert);
//  2. measure each, tell its kind by its first byte (refusing one that is no MSX
//     screen, where the request says so), allocate its block; read and unpack a
//     compressed one, reporting 0 after each chunk;
//  3. in a mode with palette files: open the one named, or look for it beside the
//     (first) screen;
//  4. the short-data rule: when it holds, ask the host, and on "go on" enlarge the
//     screen blocks;
//  5. the memory check;
//  6. Convert: the (temporary) output file, asking the host first whether to replace
//     a file that is there at the bitmap's name (a pipe or a device is written into,
//     unasked);
//  7. read the screens and the palette file in chunks, reporting 0 after each;
//  8. emit the bitmap into the file or the view image, the palette taken by the
//     mode's rule (core/picture.h);
//  9. Convert: put the complete file in place;
// and release everything the job took, on every way out.

// What a screen file that starts neither as a BSAVE dump (0xFE) nor as a compressed
// Graph Saurus file (0xFD) is taken for.
enum ScreenContent {
    CONTENT_MSX_SCREEN,  // no MSX screen: refused (FAILED_NOT_SCREEN)
    CONTENT_ANY,         // a dump all the same: its first 7 bytes skipped, whatever they are
    CONTENT_HEADERLESS,  // every file is raw video memory from its first byte, without a header
};

struct JobRequest {
    ScreenMode mode = SC7;
    JobKind kind = JOB_CONVERT;
    LPCSTR screen1 = nullptr;
    LPCSTR screen2 = nullptr;  // the second field of an interlaced pair (Convert only)
    LPCSTR palette = nullptr;  // a palette file the user named, or nullptr to look beside screen1
    LPCSTR bitmap = nullptr;   // Convert: the bitmap file to write
    HGLOBAL viewImage = 0;     // View: the view image block, and the flag set once it is complete
    BOOL* imageReady = nullptr;
    UINT outputFlags = 0;      // Convert: OUTPUT_DASH_IS_STDOUT of jobs/outfile.h, or 0
    ColourRange range = COLOURS_CLASSIC;
    BOOL png = FALSE;          // Convert: write a PNG instead of a .BMP
    int thumbnailSize = 0;     // Convert: a PNG made to fit this many pixels each way; 0: the whole picture
    // Convert: the picture drawn in this pixel shape (a 24-bit .BMP or an RGB PNG as
    // wide as the shape makes it); SHAPE_SQUARE writes the bitmap as it is. Not for
    // thumbnails.
    PixelShape shape = SHAPE_SQUARE;
    // A palette file beside the screen that is there but cannot be opened ends the
    // job (FAILED_TO_OPEN); else it counts as no palette file, as in the window.
    BOOL unreadablePaletteFails = FALSE;
    // A screen already open (pixador-convert's copy of standard input), read instead
    // of opening screen1 or screen2, whose name is then only shown. The job closes
    // it on every way out. No palette file is looked for beside an open screen 1.
    HFILE openScreen1 = HFILE_ERROR;
    HFILE openScreen2 = HFILE_ERROR;
    // For screen 1 and screen 2: what a file is taken for by its content.
    ScreenContent content[2] = {CONTENT_MSX_SCREEN, CONTENT_MSX_SCREEN};
};

// Why a job ended without its picture. `file` names the file concerned; `error` is
// the host's error number where one is known, else 0.
enum JobFailure {
    FAILED_TO_OPEN,     // a screen file, or the palette file named, cannot be opened
    FAILED_TO_MEASURE,  // a file's size cannot be told (error EFBIG: it is past 2 GiB), or a screen
                        // file is shorter than its header (error 0)
    FAILED_NO_MEMORY,   // there is no block for the file's data
    FAILED_TOO_LARGE,   // the file (a palette file) is larger than any block
    FAILED_TO_READ,     // a read failed or gave less than the file had (it shrank); error 0 then
    FAILED_TO_CREATE,   // the bitmap file cannot be created
    FAILED_TO_WRITE,    // writing, closing or putting the bitmap in place failed
    FAILED_NOT_SCREEN,  // a screen file starts as no MSX screen (CONTENT_MSX_SCREEN)
    // Only in making a screen of a picture (jobs/make_screen.h):
    FAILED_NOT_A_PICTURE,  // the picture is none that the readers take, or is broken
    FAILED_NOT_A_PALETTE,  // the palette file to keep holds fewer than its 16 colours
};

// What the short-data rule found, for the host's question.
struct ShortDataFound {
    unsigned conditions;  // SHORT_* of jobs/loading.h
    LONG length1;         // the screens' data lengths (what a packed file unpacked to)
    LONG length2;
    LONG paletteLength;   // of the palette file, when one is used
    LPCSTR paletteName;   // the palette file used, or the name looked for ("" when none was)
    ScreenFileKind kind1;  // the screens' kinds
    ScreenFileKind kind2;
};

struct JobHost {
    void* context;
    ProgressSink progress;
    // The short-data rule holds: TRUE goes on, with the missing bytes read as 0.
    BOOL (*GoOnWithShortData)(void* context, const ShortDataFound* found);
    // The bitmap file exists: TRUE replaces it.
    BOOL (*ReplaceBitmap)(void* context, LPCSTR bitmap);
    // A step failed; the job ends after this.
    void (*Failed)(void* context, JobFailure failure, LPCSTR file, int error);
    // The screen was saved without its palette and no palette file was found (the
    // one looked for was `paletteName`, "" when none was looked for): the picture
    // takes the MSX2's power-on colours. Not a failure; nullptr when there is nobody
    // to tell.
    void (*UsingPowerOnPalette)(void* context, LPCSTR screen, LPCSTR paletteName);
    // A step failed for a reason the job can say in plain English ("the PNG ends
    // early"); the job ends after this. nullptr: Failed is told instead, without it.
    void (*FailedWithReason)(void* context, JobFailure failure, LPCSTR file, LPCSTR reason);
};

enum JobResult {
    JOB_DONE,       // the bitmap file is in place, or the view image is complete
    JOB_ENDED,      // the host said no, or a failure was told
    JOB_CANCELLED,  // the user cancelled: no bitmap file is written, the view image is not complete
};

JobResult RunJob(const JobRequest* request, const JobHost* host);
