// Opening, measuring, checking and reading screen and palette files.
#include "jobs/loading.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "core/unpack.h"
#include "jobs/filename.h"

namespace {

// Lengths are compared as unsigned 32-bit values: the negative length of a file
// shorter than its header is then never short (it fails allocation instead).
bool Below(LONG length, LONG limit) { return static_cast<DWORD>(length) < static_cast<DWORD>(limit); }

// One chunk of a file into `target`, `use`d once read, then the report of 0 and the
// user's answer. The file was measured when it was opened: a read that gives less
// has failed, or the file has shrunk since, and the picture would be wrong.
template <typename Use>
ReadResult ReadChunk(HFILE handle, BYTE* target, UINT count, const ProgressSink* progress, int* error, Use use) {
    errno = 0;
    UINT got = _lread(handle, target, count);
    if (got != count) {
        // A read that the user's Cancel gave up (a slow disk's) is no failure.
        if (progress->IsCancelled(progress->context)) return READ_CANCELLED;
        *error = got == static_cast<UINT>(HFILE_ERROR) ? (errno != 0 ? errno : EIO) : 0;
        return READ_FAILED;
    }
    use();
    progress->Report(progress->context, 0);
    return progress->IsCancelled(progress->context) ? READ_CANCELLED : READ_DONE;
}

}  // namespace

LONG ScreenBytesToRead(LONG length) {
    if (length < 0) return 0;
    return length > SCREEN_SEGMENT_BYTES ? SCREEN_SEGMENT_BYTES : length;
}

LONG MeasureFile(HFILE handle, LONG restPosition) {
    LONG size = _llseek(handle, 0, FILE_END);
    if (_llseek(handle, restPosition, FILE_BEGIN) == HFILE_ERROR) return -1;
    return size;
}

namespace {

// The kind of a file by its first byte (the BSAVE header's identification byte),
// read with the rest of the header in one read, so that the file is at its data
// when it has one.
ScreenFileKind KindOf(HFILE handle, LONG size) {
    if (size < 1) return SCREEN_FILE_OTHER;
    BYTE header[BSAVE_HEADER_BYTES] = {};
    UINT wanted = size < BSAVE_HEADER_BYTES ? static_cast<UINT>(size) : BSAVE_HEADER_BYTES;
    UINT got = _lread(handle, header, wanted);
    if (got == static_cast<UINT>(HFILE_ERROR) || got < 1) return SCREEN_FILE_UNREAD;
    if (header[0] == 0xFE) return SCREEN_FILE_BSAVE;
    return header[0] == PACKED_SCREEN_ID ? SCREEN_FILE_PACKED : SCREEN_FILE_OTHER;
}

}  // namespace

void LoadScreenFile(HFILE handle, LoadedFile* screen, BOOL headerless) {
    screen->handle = handle;
    screen->unpacked = FALSE;
    screen->block = 0;
    if (headerless) {
        screen->kind = SCREEN_FILE_HEADERLESS;
        screen->length = MeasureFile(handle, 0);
    } else {
        LONG size = MeasureFile(handle, 0);
        screen->kind = size < 0 ? SCREEN_FILE_OTHER : KindOf(handle, size);
        screen->length = size < 0 || _llseek(handle, BSAVE_HEADER_BYTES, FILE_BEGIN) == HFILE_ERROR
                             ? -1
                             : size - BSAVE_HEADER_BYTES;
    }
    if (screen->length < 0 || screen->kind == SCREEN_FILE_PACKED) return;
    // Not zeroed here: every byte of it is read, and a read that stops early zeroes
    // what it did not reach (ReadBlockWithProgress).
    screen->block = GlobalAlloc(GMEM_MOVEABLE, ScreenBytesToRead(screen->length));
}

ReadResult UnpackScreenFile(LoadedFile* screen, const ProgressSink* progress, int* error) {
    *error = 0;
    // Unpacked first into a whole segment, then kept in a block of the length it came to.
    HGLOBAL whole = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, UNPACKED_SCREEN_BYTES);
    if (whole == 0) return READ_DONE;
    Unpacking unpacking;
    BeginUnpacking(&unpacking, static_cast<BYTE*>(GlobalLock(whole)), UNPACKED_SCREEN_BYTES);
    BYTE chunk[READ_CHUNK_BYTES];
    DWORD remaining = screen->length < 0 ? 0 : static_cast<DWORD>(screen->length);
    ReadResult result = READ_DONE;
    bool room = true;
    while (remaining > 0 && room && result == READ_DONE) {
        UINT piece = remaining < READ_CHUNK_BYTES ? static_cast<UINT>(remaining) : READ_CHUNK_BYTES;
        result = ReadChunk(screen->handle, chunk, piece, progress, error, [&] {
            room = UnpackBytes(&unpacking, chunk, piece) != FALSE;
        });
        remaining -= piece;
    }
    GlobalUnlock(whole);
    if (result == READ_DONE) {
        screen->length = static_cast<LONG>(unpacking.written);
        screen->block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, unpacking.written);
        if (screen->block != 0 && unpacking.written > 0) {
            std::memcpy(GlobalLock(screen->block), GlobalLock(whole), unpacking.written);
            GlobalUnlock(screen->block);
            GlobalUnlock(whole);
        }
        screen->unpacked = screen->block != 0;
    }
    GlobalFree(whole);
    return result;
}

void LoadPaletteFile(HFILE handle, LoadedFile* palette) {
    palette->handle = handle;
    palette->length = MeasureFile(handle, 0);
    palette->block = palette->length < 0 ? 0 : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, palette->length);
}

int FindPaletteFile(LPCSTR screenName, LPCSTR extension, LoadedFile* palette, LPSTR foundName, int foundBytes,
                    int* unreadable) {
    *palette = NO_FILE;
    *unreadable = 0;
    // Names here are case-sensitive, unlike on the MSX's and DOS's disks: a palette
    // copied as girl.pl7 beside girl.sc7 is found too.
    char lowerExtension[8];
    int i = 0;
    for (; extension[i] != '\0' && i < static_cast<int>(sizeof lowerExtension) - 1; ++i) {
        lowerExtension[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(extension[i])));
    }
    lowerExtension[i] = '\0';
    for (LPCSTR tried : {extension, static_cast<LPCSTR>(lowerExtension)}) {
        if (!ReplaceExtension(foundName, foundBytes, screenName, tried)) return 0;
        OFSTRUCT info;
        HFILE handle = OpenFile(foundName, &info, OF_READ);
        if (handle != HFILE_ERROR) {
            LoadPaletteFile(handle, palette);
            return 1;
        }
        // Nothing there, something that is no file (a pipe, a device, a directory),
        // or a name too long for any file to have (a screen's name of 254 bytes
        // whose extension is shorter than the palette's): no palette file. Anything
        // else is one that cannot be read.
        int error = info.nErrCode;
        bool absent = error == ENOENT || error == ENOTDIR || error == EISDIR || error == ERROR_NOT_REGULAR_FILE ||
                      error == ENAMETOOLONG;
        if (!absent && *unreadable == 0) *unreadable = error;
    }
    ReplaceExtension(foundName, foundBytes, screenName, extension);
    return 0;
}

unsigned ShortDataConditions(JobKind job, ScreenMode mode, LONG length1, LONG length2, const LoadedFile* palette) {
    const ScreenModeRow& row = ModeRow(mode);
    bool pair = job == JOB_CONVERT && row.fields == 2;
    bool havePalette = palette != nullptr && palette->block != 0;
    bool tableNeeded = row.minimumTableData > 0 && !havePalette;
    unsigned conditions = 0;
    if (Below(length1, row.minimumImageData)) conditions |= SHORT_IMAGE1;
    if (pair && Below(length2, row.minimumImageData)) conditions |= SHORT_IMAGE2;
    if (tableNeeded && Below(length1, row.minimumTableData)) conditions |= SHORT_TABLE1;
    if (pair && tableNeeded && Below(length2, row.minimumTableData)) conditions |= SHORT_TABLE2;
    if (havePalette && Below(palette->length, 2 * SC7_PALETTE_ENTRIES)) conditions |= SHORT_PALETTE;
    return conditions;
}

SizeCheck CheckScreenSizes(JobKind job, ScreenMode mode, LONG length1, LONG length2, const LoadedFile* palette) {
    return ShortDataConditions(job, mode, length1, length2, palette) != 0 ? SIZES_SHORT : SIZES_OK;
}

int EnlargeShortData(HGLOBAL* block, LONG length) {
    if (*block == 0) return 0;
    if (!Below(length, FULL_SCREEN_DATA)) return 1;
    if (GlobalReAlloc(*block, FULL_SCREEN_DATA, GMEM_MOVEABLE | GMEM_ZEROINIT) == 0) {
        GlobalFree(*block);
        *block = 0;
        return 0;
    }
    return 1;
}

ReadResult ReadBlockWithProgress(HFILE handle, HGLOBAL block, LONG length, const ProgressSink* progress,
                                 int* error) {
    *error = 0;
    BYTE* target = static_cast<BYTE*>(GlobalLock(block));
    if (target == nullptr) return length <= 0 ? READ_DONE : READ_FAILED;
    // Never more than the block holds, whatever length the caller names.
    DWORD remaining = length < 0 ? 0 : static_cast<DWORD>(length);
    if (remaining > GlobalSize(block)) remaining = GlobalSize(block);
    ReadResult result = READ_DONE;
    while (remaining > 0 && result == READ_DONE) {
        UINT chunk = remaining < READ_CHUNK_BYTES ? static_cast<UINT>(remaining) : READ_CHUNK_BYTES;
        bool whole = false;
        result = ReadChunk(handle, target, chunk, progress, error, [&whole] { whole = true; });
        if (!whole) break;
        target += chunk;
        remaining -= chunk;
    }
    // Stopped early (cancelled, or a read that failed or gave less): the block from
    // the first chunk not read whole is zero, as if it had been zeroed first.
    if (remaining > 0) std::memset(target, 0, remaining);
    GlobalUnlock(block);
    return result;
}

ReadResult ReadLoadedFile(const LoadedFile* file, const ProgressSink* progress, int* error) {
    *error = 0;
    if (file->block == 0 || file->unpacked) return READ_DONE;
    return ReadBlockWithProgress(file->handle, file->block, file->length, progress, error);
}

BOOL PaletteBlockMissing(const LoadedFile* palette) {
    return palette->handle != HFILE_ERROR && palette->length != 0 && palette->block == 0;
}

void ReleaseLoadedFile(LoadedFile* file) {
    if (file->handle != HFILE_ERROR) _lclose(file->handle);
    if (file->block != 0) GlobalFree(file->block);
    *file = NO_FILE;
}

ScreenData LockScreenData(HGLOBAL block) {
    const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(block));
    return ScreenData{bytes, bytes == nullptr ? 0 : GlobalSize(block)};
}

void UnlockScreenData(HGLOBAL block) { GlobalUnlock(block); }
