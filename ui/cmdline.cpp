// Reading the first name of WinMain's command line.
#include "ui/cmdline.h"

// Scans once from the first non-blank character, copying until a closing quote, an unquoted blank
// or the end; name is emptied first, so early returns leave it valid.
UINT FirstCommandLineName(LPCSTR commandLine, LPSTR name, UINT nameBytes) {
    if (nameBytes == 0) return 0;
    name[0] = '\0';
    if (commandLine == nullptr) return 0;
    LPCSTR next = commandLine;
    while (*next == ' ' || *next == '\t') ++next;
    UINT length = 0;
    BOOL quoted = *next == '"';
    if (quoted) ++next;
    for (; *next != '\0'; ++next) {
        char c = *next;
        if (quoted && c == '"') {
            if (next[1] != '"') break;  // the closing quote
            ++next;                     // "" is one "
        } else if (!quoted && (c == ' ' || c == '\t')) {
            break;
        }
        // The 1 keeps room for the NUL: with nameBytes 4, three characters fit and a fourth
        // empties the name.
        if (length + 1 >= nameBytes) {
            name[0] = '\0';
            return 0;
        }
        name[length++] = c;
    }
    name[length] = '\0';
    return length;
}
