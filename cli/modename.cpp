// Telling the screen mode from a file name, as MSX users name their dumps.
#include "cli/modename.h"

#include <strings.h>

#include <cstring>

#include "core/screen.h"
#include "jobs/filename.h"

int ScreenModeFromName(LPCSTR name) {
    LPCSTR part = FileNamePart(name);
    size_t length = std::strlen(part);
    if (length == 0) return -1;
    // SCREEN 12 has two digits, so its customary extension does not end in C.
    if (length >= 4 && strcasecmp(part + length - 4, ".S12") == 0) return SC12;
    switch (part[length - 1]) {
        case '7': return SC7;
        case '8': return SC8;
        case 'C':
        case 'c': return SC12;
    }
    return -1;
}
