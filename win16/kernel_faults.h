// Test controls of the kernel functions: making allocations and writes fail, and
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

int OpenFileCount();
int LiveGlobalBlockCount();
int LiveLocalBlockCount();

}  // namespace win16
