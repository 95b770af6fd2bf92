// Telling a picture's kind by its first bytes, and the limits every reader keeps.
#include "core/picture_file.h"

#include <cstring>

namespace {

constexpr BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void SetReason(std::string* reason, const char* text) {
    if (reason != nullptr) *reason = text;
}

}  // namespace

PictureKind PictureKindOf(const BYTE* bytes, size_t length) {
    if (length >= sizeof kPngSignature && std::memcmp(bytes, kPngSignature, sizeof kPngSignature) == 0) {
        return PICTURE_PNG;
    }
    // A JPEG starts with the SOI marker and the next marker's 0xFF.
    if (length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return PICTURE_JPEG;
    if (length >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return PICTURE_BMP;
    return PICTURE_UNKNOWN;
}

PictureReadResult CheckPictureSize(long width, long height, std::string* reason) {
    if (width <= 0 || height <= 0) {
        SetReason(reason, "the picture has no pixels");
        return READ_MALFORMED;
    }
    if (width > PICTURE_LARGEST_SIDE || height > PICTURE_LARGEST_SIDE || width * height > PICTURE_LARGEST_AREA) {
        SetReason(reason, "the picture is too large (at most 16384 pixels a side and 64 million in all)");
        return READ_TOO_LARGE;
    }
    return READ_OK;
}
