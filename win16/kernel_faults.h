// Test controls of the kernel functions: making allocations, reads and writes fail, and
// counting what is still open, so that every "not enough memory" and write-error
// path of the program can be exercised and every release checked.
#pragma once

#include <functional>

#include "win16/wintypes.h"

namespace win16 {

// Every later GlobalAlloc/GlobalReAlloc/LocalAlloc asks `fails`(bytes) first and
// fails when it answers true. An empty function restores normal allocation.
void SetAllocationFailure(std::function<bool(DWORD bytes)> fails);

// Every later write to the host file asks `fails`() first and fails as a full disk
// would when it answers true. An empty function restores normal writing.
void SetWriteFailure(std::function<bool()> fails);

// Every later _lread of `count` bytes asks `limit`(count) how many of them it may
// give: fewer makes the read short, as a file that shrank gives; a negative number
// makes it fail (HFILE_ERROR, errno EIO), as a failing disk does. An empty function
// restores normal reading.
void SetReadLimit(std::function<long(UINT count)> limit);

// Every later _lread calls `delay`() first, where the read is done (see
// kernel_wait.h: a thread of its own while the program waits): a slow disk's
// stand-in, which may block as long as it likes. The function is copied into
// each read. An empty function restores normal reading.
void SetReadDelay(std::function<void()> delay);
// Reads given up by a wait (kernel_wait.h) whose blocked read has not ended yet.
int AbandonedReadsInFlight();

int OpenFileCount();
int LiveGlobalBlockCount();
int LiveLocalBlockCount();

}  // namespace win16
