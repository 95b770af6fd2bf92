// Global and local memory blocks: handles into a table of zero-able byte blocks.
#include <cstring>
#include <memory>
#include <vector>

#include "win16/kernel.h"
#include "win16/kernel_faults.h"

namespace {

struct Block {
    std::unique_ptr<BYTE[]> bytes;
    DWORD size = 0;
    int locks = 0;
    bool live = false;
};

// Handle 0 means "none", so slot 0 of each table is never handed out.
struct BlockTable {
    std::vector<Block> blocks = std::vector<Block>(1);

    Block* Find(HANDLE handle) {
        if (handle == 0 || handle >= blocks.size() || !blocks[handle].live) return nullptr;
        return &blocks[handle];
    }

    HANDLE Add(std::unique_ptr<BYTE[]> bytes, DWORD size) {
        size_t slot = 1;
        while (slot < blocks.size() && blocks[slot].live) ++slot;
        if (slot > 0xFFFF) return 0;
        if (slot == blocks.size()) blocks.emplace_back();
        blocks[slot] = Block{std::move(bytes), size, 0, true};
        return static_cast<HANDLE>(slot);
    }

    LPVOID Lock(HANDLE handle) {
        Block* block = Find(handle);
        if (block == nullptr) return nullptr;
        ++block->locks;
        return block->bytes.get();
    }

    // TRUE while the block stays locked, as Windows answers.
    BOOL Unlock(HANDLE handle) {
        Block* block = Find(handle);
        if (block == nullptr || block->locks == 0) return FALSE;
        --block->locks;
        return block->locks > 0;
    }

    // NULL once freed, the handle itself when there was no such block.
    HANDLE Free(HANDLE handle) {
        Block* block = Find(handle);
        if (block == nullptr) return handle;
        *block = Block{};
        return 0;
    }

    int LiveCount() const {
        int count = 0;
        for (const Block& block : blocks) count += block.live ? 1 : 0;
        return count;
    }
};

// Each thread has blocks of its own: pixador-convert converts files side by side,
// each conversion on one thread, and a handle never leaves the thread that made it.
thread_local BlockTable globalBlocks;
thread_local BlockTable localBlocks;
std::function<bool(DWORD)> allocationFails;

// Returns storage for `bytes` (at least one byte, so that a 0-byte block still has
// an address to lock), or nullptr when the request cannot be met.
std::unique_ptr<BYTE[]> Allocate(DWORD bytes, bool zero) {
    if (bytes > GLOBAL_BLOCK_LIMIT || (allocationFails && allocationFails(bytes))) return nullptr;
    std::unique_ptr<BYTE[]> storage(new (std::nothrow) BYTE[bytes == 0 ? 1 : bytes]);
    if (storage && zero) std::memset(storage.get(), 0, bytes == 0 ? 1 : bytes);
    return storage;
}

HANDLE AllocateIn(BlockTable& table, UINT flags, DWORD bytes, UINT zeroFlag) {
    std::unique_ptr<BYTE[]> storage = Allocate(bytes, (flags & zeroFlag) != 0);
    if (!storage) return 0;
    return table.Add(std::move(storage), bytes);
}

}  // namespace

namespace win16 {

void SetAllocationFailure(std::function<bool(DWORD bytes)> fails) { allocationFails = std::move(fails); }
int LiveGlobalBlockCount() { return globalBlocks.LiveCount(); }
int LiveLocalBlockCount() { return localBlocks.LiveCount(); }

}  // namespace win16

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) { return AllocateIn(globalBlocks, flags, bytes, GMEM_ZEROINIT); }

HGLOBAL GlobalReAlloc(HGLOBAL handle, DWORD bytes, UINT flags) {
    Block* block = globalBlocks.Find(handle);
    if (block == nullptr || block->locks > 0) return 0;
    std::unique_ptr<BYTE[]> storage = Allocate(bytes, (flags & GMEM_ZEROINIT) != 0);
    if (!storage) return 0;
    std::memcpy(storage.get(), block->bytes.get(), bytes < block->size ? bytes : block->size);
    block->bytes = std::move(storage);
    block->size = bytes;
    return handle;
}

LPVOID GlobalLock(HGLOBAL handle) { return globalBlocks.Lock(handle); }
BOOL GlobalUnlock(HGLOBAL handle) { return globalBlocks.Unlock(handle); }
HGLOBAL GlobalFree(HGLOBAL handle) { return globalBlocks.Free(handle); }

DWORD GlobalSize(HGLOBAL handle) {
    Block* block = globalBlocks.Find(handle);
    return block == nullptr ? 0 : block->size;
}

HLOCAL LocalAlloc(UINT flags, UINT bytes) { return AllocateIn(localBlocks, flags, bytes, LMEM_ZEROINIT); }

LPVOID LocalLock(HLOCAL handle) { return localBlocks.Lock(handle); }
BOOL LocalUnlock(HLOCAL handle) { return localBlocks.Unlock(handle); }
HLOCAL LocalFree(HLOCAL handle) { return localBlocks.Free(handle); }
