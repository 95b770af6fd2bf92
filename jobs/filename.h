// Names derived from a file name by putting another extension in place of its own.
#pragma once

#include "win16/wintypes.h"

// Writes into `target` (of `targetBytes`) the name `source` with everything from the
// first "." of its file-name part (after the last '/' or '\') replaced by
// `extension` (which starts with its "."), or with `extension` appended when that
// part has no ".". Returns 1, or 0 with `target` empty when the result does not fit.
// `target` may be `source` itself.
int ReplaceExtension(LPSTR target, int targetBytes, LPCSTR source, LPCSTR extension);

// The start of the file-name part of `name`: after its last '/' or '\'.
LPCSTR FileNamePart(LPCSTR name);

// Every file-name buffer of the program holds any path this platform accepts (its
// longest path is 4,095 bytes of UTF-8), so a name is never cut.
#define FILE_NAME_BYTES 4096
