// One way out for every writer: a write callback and its context, as the small
// image writers take them. The .BMP file, the view image, PNG files and
// thumbnails hand their bytes to a ByteSink and never see where they go; a new
// writer (an MSX screen file, say) does the same.
#pragma once

#include "win16/kernel.h"

struct ByteSink {
    void* context;
    // Appends `count` bytes; FALSE when they could not all be taken, after which
    // the writer stops.
    BOOL (*Write)(void* context, const void* bytes, DWORD count);
    // The next `count` bytes of the destination itself, counted as written, for
    // the writer to fill at once (a bitmap row decoded straight into the view
    // image); nullptr when they do not fit. What the writer puts there stays as it
    // left it while it writes. nullptr for a destination that has no such room:
    // everything goes through Write.
    BYTE* (*Place)(void* context, DWORD count);
    // Room for the next `count` bytes, counted as written, that the writer fills
    // before it calls the sink again (a row decoded straight into a file's write
    // buffer); nullptr when there is no such room now, and the writer then uses
    // Write. nullptr for a destination that never has any.
    BYTE* (*Reserve)(void* context, DWORD count);
};

inline bool PutBytes(const ByteSink* sink, const void* bytes, DWORD count) {
    return sink->Write(sink->context, bytes, count) != FALSE;
}

// Every byte appended to the open `file` with _lwrite, or put straight into the
// room the kernel reserves in its buffer: the kernel gathers them and writes them
// out 64 KiB at a time, so that where a full disk shows does not depend on how a
// writer cut its pieces.
ByteSink FileSink(HFILE file);

// A block of memory filled from its start, never past its size.
struct MemoryBlock {
    BYTE* bytes;
    DWORD size;
    DWORD used;  // where the next byte goes
};

ByteSink MemorySink(MemoryBlock* block);
