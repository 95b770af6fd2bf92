// The byte sinks: a file through the kernel's writes, and a block of memory.
#include "core/sink.h"

#include <cstdint>
#include <cstring>

#include "win16/kernel_host.h"

namespace {

// _lwrite counts in 16 bits and answers HFILE_ERROR (0xFFFF) when it fails, so a
// longer piece goes in parts that can never be mistaken for that answer.
constexpr DWORD kLargestFilePiece = 0x8000;

// The handle travels in the context pointer itself: a sink made from it needs no
// storage of its own.
HFILE FileOf(void* context) { return static_cast<HFILE>(reinterpret_cast<intptr_t>(context)); }

BYTE* ReserveInFile(void* context, DWORD count) {
    return count > 0xFFFF ? nullptr : win16::ReserveHostFileBytes(FileOf(context), static_cast<UINT>(count));
}

// Even an empty piece is handed to _lwrite, which fails it on a file that failed.
BOOL WriteToFile(void* context, const void* bytes, DWORD count) {
    HFILE file = FileOf(context);
    if (count <= kLargestFilePiece) return _lwrite(file, bytes, static_cast<UINT>(count)) == count;
    const BYTE* next = static_cast<const BYTE*>(bytes);
    for (; count > kLargestFilePiece; next += kLargestFilePiece, count -= kLargestFilePiece) {
        if (_lwrite(file, next, static_cast<UINT>(kLargestFilePiece)) != kLargestFilePiece) return FALSE;
    }
    return _lwrite(file, next, static_cast<UINT>(count)) == count;
}

BYTE* PlaceInMemory(void* context, DWORD count) {
    MemoryBlock* block = static_cast<MemoryBlock*>(context);
    if (block->used > block->size || count > block->size - block->used) return nullptr;
    BYTE* place = block->bytes + block->used;
    block->used += count;
    return place;
}

BOOL WriteToMemory(void* context, const void* bytes, DWORD count) {
    BYTE* place = PlaceInMemory(context, count);
    if (place == nullptr) return FALSE;
    if (count > 0) std::memcpy(place, bytes, count);
    return TRUE;
}

}  // namespace

ByteSink FileSink(HFILE file) {
    return ByteSink{reinterpret_cast<void*>(static_cast<intptr_t>(file)), WriteToFile, nullptr, ReserveInFile};
}

ByteSink MemorySink(MemoryBlock* block) { return ByteSink{block, WriteToMemory, PlaceInMemory, nullptr}; }
