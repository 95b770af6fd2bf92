// Graph Saurus's compressed screen files: after their 7-byte header (first byte
// 0xFD), video memory from address 0 packed in runs, unpacked here a piece at a
// time as the file is read.
#pragma once

#include "win16/wintypes.h"

// The first byte of a compressed file, where a BSAVE dump (and a raw Graph Saurus
// file, which is one) has 0xFE.
#define PACKED_SCREEN_ID 0xFD
// Unpacked video memory from address 0 is at most one 64 KiB segment.
#define UNPACKED_SCREEN_BYTES 65536L

// The codes, byte by byte to the end of the file:
//   0x10-0xFF  that byte;
//   0x01-0x0F  the next byte, that many times;
//   0x00       the third byte, as many times as the second says (0: none).
// A code that the end of the file cuts short writes nothing; whatever would go past
// the target is not written. (The header's field at +3 is the packed data's size,
// not an end address; the unpacking does not stop by it.)
struct Unpacking {
    BYTE* target;
    DWORD capacity;
    DWORD written;
    int pending;  // of the code begun: 0 none, 1 its count is next (code 0x00), 2 its byte is next
    DWORD count;  // of the run whose byte is next
};

void BeginUnpacking(Unpacking* unpacking, BYTE* target, DWORD capacity);
// Unpacks `count` more bytes of packed data. FALSE once the target is full: the rest
// of the file changes nothing.
BOOL UnpackBytes(Unpacking* unpacking, const BYTE* bytes, DWORD count);
