// Unpacking Graph Saurus's compressed video memory.
#include "core/unpack.h"

#include <cstring>

namespace {

void PutRun(Unpacking* unpacking, BYTE value, DWORD count) {
    DWORD room = unpacking->capacity - unpacking->written;
    DWORD put = count < room ? count : room;
    std::memset(unpacking->target + unpacking->written, value, put);
    unpacking->written += put;
}

}  // namespace

void BeginUnpacking(Unpacking* unpacking, BYTE* target, DWORD capacity) {
    *unpacking = Unpacking{target, capacity, 0, 0, 0};
}

BOOL UnpackBytes(Unpacking* unpacking, const BYTE* bytes, DWORD count) {
    for (DWORD i = 0; i < count && unpacking->written < unpacking->capacity; ++i) {
        BYTE b = bytes[i];
        switch (unpacking->pending) {
            case 1:  // code 0x00: the count
                unpacking->count = b;
                unpacking->pending = 2;
                break;
            case 2:  // the byte of the run
                PutRun(unpacking, b, unpacking->count);
                unpacking->pending = 0;
                break;
            default:
                if (b >= 0x10) {
                    unpacking->target[unpacking->written++] = b;
                } else if (b == 0x00) {
                    unpacking->pending = 1;
                } else {
                    unpacking->count = b;
                    unpacking->pending = 2;
                }
                break;
        }
    }
    return unpacking->written < unpacking->capacity ? TRUE : FALSE;
}
