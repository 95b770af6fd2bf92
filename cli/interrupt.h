// Ctrl-C and the other signals that ask a program to stop, as a cancellation: the
// conversion in progress stops at its next report, its temporary file is removed
// and an existing bitmap stays as it was.
#pragma once

#include "win16/wintypes.h"

// From now on catches SIGINT, SIGTERM, SIGHUP and SIGPIPE: the first sets the flag
// below; a second ends the program at once by that signal, after removing the named
// temporary file being written. SIGXFSZ is ignored, so that a bitmap past the
// file-size limit fails to be written and is told as any write failure is.
void CatchInterrupt();
// True once the user interrupted the program.
BOOL Interrupted();
