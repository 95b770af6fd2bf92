// The file named on the program's command line, which is opened at start as a
// dropped file is.
#pragma once

#include "win16/win16.h"

// Copies the first name of `commandLine` into `name` (`nameBytes` with its NUL)
// and returns its length. Names are separated by spaces or tabs; a name in double
// quotes may hold them, and "" inside the quotes stands for one ". Returns 0, with
// `name` empty, when there is no name or it does not fit (as DragQueryFile does).
UINT FirstCommandLineName(LPCSTR commandLine, LPSTR name, UINT nameBytes);
