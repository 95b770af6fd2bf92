// Ctrl-C as a cancellation: the conversion in progress stops at its next report,
// its temporary file is removed and an existing bitmap stays as it was.
#pragma once

#include "win16/wintypes.h"

// Catches SIGINT and SIGTERM from now on.
void CatchInterrupt();
// True once the user interrupted the program.
BOOL Interrupted();
