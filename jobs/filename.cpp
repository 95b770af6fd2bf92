// Extension replacement for the palette file beside a screen file and the bitmap
// named after it.
#include "jobs/filename.h"

#include <cstring>

LPCSTR FileNamePart(LPCSTR name) {
    LPCSTR part = name;
    for (LPCSTR p = name; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') part = p + 1;
    }
    return part;
}

int ReplaceExtension(LPSTR target, int targetBytes, LPCSTR source, LPCSTR extension) {
    // A dot in a directory name (C:\MY.DIR\GIRL.S07) is not the start of the
    // extension: only the file-name part is searched.
    LPCSTR part = FileNamePart(source);
    LPCSTR dot = std::strchr(part, '.');
    size_t keep = dot != nullptr ? static_cast<size_t>(dot - source) : std::strlen(source);
    size_t extensionLength = std::strlen(extension);
    if (targetBytes <= 0 || keep + extensionLength + 1 > static_cast<size_t>(targetBytes)) {
        if (targetBytes > 0) target[0] = '\0';
        return 0;
    }
    std::memmove(target, source, keep);
    std::memcpy(target + keep, extension, extensionLength + 1);
    return 1;
}
