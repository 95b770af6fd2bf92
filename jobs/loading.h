// Loading screen and palette files: opening, measuring, the short-data rule,
// enlarging short data and reading in chunks with progress.
#pragma once

#include "core/modes.h"
#include "core/progress.h"
#include "core/screen.h"
#include "win16/kernel.h"

// A screen file's data is read into one 64 KiB segment; bytes beyond it are not used.
#define SCREEN_SEGMENT_BYTES 65536L
// Short data is enlarged to this (up to 0xFA9F, SCREEN 7's image and palette table).
#define FULL_SCREEN_DATA 64159L
#define READ_CHUNK_BYTES 32767
#define BSAVE_HEADER_BYTES 7

// What a screen file holds, by its first byte.
enum ScreenFileKind {
    SCREEN_FILE_BSAVE,       // 0xFE: a BSAVE dump (as a raw Graph Saurus file is), its data after the header
    SCREEN_FILE_PACKED,      // 0xFD: a compressed Graph Saurus file (core/unpack.h)
    SCREEN_FILE_OTHER,       // anything else (a picture, a program, text, an empty file): no MSX screen
    SCREEN_FILE_HEADERLESS,  // taken as raw video memory from its first byte, whatever that is
    SCREEN_FILE_UNREAD,      // its first byte could not be read
};

// An opened input file: its handle, its data length (for a screen file the file size
// less the 7-byte header, possibly negative, or the size of the whole file read
// without one, or what a packed file unpacked to; for a palette file the whole size)
// and its block (zero where nothing was read into it), or 0 when it could not be
// allocated.
struct LoadedFile {
    HFILE handle;
    LONG length;
    HGLOBAL block;
    ScreenFileKind kind = SCREEN_FILE_BSAVE;
    BOOL unpacked = FALSE;  // a packed screen's block already holds its video memory
};

#define NO_FILE {HFILE_ERROR, 0, 0}

// Convert writes a bitmap file from one screen (two for an interlaced pair); View
// decodes one screen into the view image.
enum JobKind { JOB_CONVERT, JOB_VIEW };
enum SizeCheck { SIZES_OK, SIZES_SHORT };

// The conditions of the short-data rule, one bit each.
#define SHORT_IMAGE1 0x01    // the first screen lacks part of its picture
#define SHORT_IMAGE2 0x02    // the second screen of a pair does
#define SHORT_TABLE1 0x04    // no palette file, and the first screen lacks its palette table
#define SHORT_TABLE2 0x08    // no palette file, and the second screen lacks its table
#define SHORT_PALETTE 0x10   // the palette file holds fewer than 16 entries

// The number of bytes of a file's data that are read and used: all of it, up to
// one segment for a screen file.
LONG ScreenBytesToRead(LONG length);

// The size of an open file, which is left at `restPosition`; -1 when it cannot be
// told (a file past 2 GiB has no size the file functions can give).
LONG MeasureFile(HFILE handle, LONG restPosition);

// For an opened screen file: learns its size and its kind (by its first byte, or
// SCREEN_FILE_HEADERLESS when `headerless`), leaves it positioned at its data (after
// the header, or at byte 0 without one), and allocates a block for the data, which
// ReadLoadedFile fills (where it stops early, it zeroes the rest). The block is 0
// when it cannot be had (a file shorter than the header never can), and for a
// packed file, which UnpackScreenFile reads.
void LoadScreenFile(HFILE handle, LoadedFile* screen, BOOL headerless = FALSE);

// For an opened palette file: learns its size, leaves it at its start and allocates
// a zero-filled block for it (0 when that cannot be had).
void LoadPaletteFile(HFILE handle, LoadedFile* palette);

// Looks for the palette file beside `screenName`: its name with `extension` (".PL7")
// in place of its own, or the same in lower case. Returns 1 with the file loaded
// (LoadPaletteFile) and its name in `foundName`, or 0 when there is no such file
// (not an error, nor is a pipe, a device or a directory at the name, nor a name too
// long to exist); `foundName`
// then holds the name looked for first, and `unreadable` the error of a palette
// file that is there but could not be opened (0: none).
int FindPaletteFile(LPCSTR screenName, LPCSTR extension, LoadedFile* palette, LPSTR foundName, int foundBytes,
                    int* unreadable);

// The short-data rule: which of its conditions (SHORT_*) hold. `palette` is the
// palette file or nullptr when there is none; a palette file whose block could not
// be allocated counts as none. The second screen counts only in a Convert of a pair.
unsigned ShortDataConditions(JobKind job, ScreenMode mode, LONG length1, LONG length2, const LoadedFile* palette);
SizeCheck CheckScreenSizes(JobKind job, ScreenMode mode, LONG length1, LONG length2, const LoadedFile* palette);

// Enlarges a block with less than FULL_SCREEN_DATA bytes of data to that size, the
// new bytes zero. If that fails the block is released and set to 0. Returns 1 when
// the block is there afterwards.
int EnlargeShortData(HGLOBAL* block, LONG length);

enum ReadResult {
    READ_CANCELLED = 0,  // the user cancelled
    READ_DONE = 1,       // all was read
    READ_FAILED = 2,     // a read failed or gave less than asked (the file shrank)
};

// Reads `length` bytes from the file's position into the block, in chunks of
// READ_CHUNK_BYTES, reporting 0 after each. Where it stops early, the rest of those
// bytes (from the chunk that was not read whole) is zero. `error` receives the
// host's error number of a failed read, 0 for one that gave less.
ReadResult ReadBlockWithProgress(HFILE handle, HGLOBAL block, LONG length, const ProgressSink* progress,
                                 int* error);

// Reads a packed screen file (SCREEN_FILE_PACKED, loaded) to its end, or until its
// video memory is whole, in chunks of READ_CHUNK_BYTES, reporting 0 after each, and
// unpacks it into a block of its own; `length` becomes the bytes it unpacked to. A
// file without a block afterwards had no memory for it (READ_DONE is returned: the
// memory check tells it).
ReadResult UnpackScreenFile(LoadedFile* screen, const ProgressSink* progress, int* error);

// Reads a loaded file's data into its block (what the block holds of it: a screen
// file's first segment) with ReadBlockWithProgress. A file without a block has
// nothing to read, nor has a packed screen, already unpacked.
ReadResult ReadLoadedFile(const LoadedFile* file, const ProgressSink* progress, int* error);

// The memory check's palette rule: a palette file with data was opened, but its
// block could not be had.
BOOL PaletteBlockMissing(const LoadedFile* palette);

// Closes the file and releases its block, whichever of them there is.
void ReleaseLoadedFile(LoadedFile* file);

// The data of a loaded block as the emission reads it; the block stays locked until
// UnlockScreenData.
ScreenData LockScreenData(HGLOBAL block);
void UnlockScreenData(HGLOBAL block);
