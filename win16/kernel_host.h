// File handles and the host's descriptors, for the few places that need the host's
// own calls on an open file (an output file made without a name and linked into
// place when complete, a stream given to the program already open).
#pragma once

#include "win16/wintypes.h"

namespace win16 {

// Takes over an open host descriptor as a file handle: written through the layer's
// buffer and closed by _lclose. HFILE_ERROR for a negative descriptor.
HFILE AdoptHostFile(int descriptor);

// The host descriptor behind an open handle, -1 for any other handle. It stays the
// layer's: closed by _lclose only.
int HostFileDescriptor(HFILE file);

// Writes out what the layer holds of an open handle's writes, as _lclose would
// first: FALSE (errno set) when a write failed now or before, or for no such handle.
BOOL FlushHostFile(HFILE file);

// Room for the next `count` bytes written to an open handle, in the layer's own
// buffer and counted as written, for the caller to fill before its next call on
// the handle (which writes the buffer out once it is full, as _lwrite would have).
// nullptr when they do not fit in what is left of the buffer, or the handle's
// writes failed: the caller then uses _lwrite.
BYTE* ReserveHostFileBytes(HFILE file, UINT count);

}  // namespace win16
