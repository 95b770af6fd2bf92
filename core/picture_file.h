// Ordinary pictures read from a block of bytes: PNG, JPEG and BMP, told apart by their
// first bytes (never by a name), into 8-bit red, green and blue.
#pragma once

#include <cstddef>
#include <string>

#include "core/rgb_image.h"

enum PictureKind { PICTURE_UNKNOWN, PICTURE_PNG, PICTURE_JPEG, PICTURE_BMP };

enum PictureReadResult {
    READ_OK,
    READ_NOT_A_PICTURE,  // none of the kinds: no PNG signature, no JPEG start, no "BM"
    READ_MALFORMED,      // the kind's rules are broken (cut short, a bad header, corrupt data)
    READ_UNSUPPORTED,    // a well-formed file of a form not read here (a compressed BMP, say)
    READ_TOO_LARGE,      // wider or taller than PICTURE_LARGEST_SIDE or more than PICTURE_LARGEST_AREA
    READ_NO_MEMORY,
};

// Larger pictures are refused before anything is allocated for them.
#define PICTURE_LARGEST_SIDE 16384
#define PICTURE_LARGEST_AREA (1L << 26)

struct ReadOptions {
    // What a transparent pixel of a PNG shows: composed over this colour in linear light.
    Rgb8 background = {0, 0, 0};
};

PictureKind PictureKindOf(const BYTE* bytes, size_t length);

// Reads the picture in `bytes` into `image`. On failure `image` is left empty and
// `reason` (when given) says what is wrong in plain English, e.g. "the PNG ends
// early" or "a BMP compressed with RLE8 is not read".
PictureReadResult ReadPicture(const BYTE* bytes, size_t length, const ReadOptions& options, RgbImage* image,
                       std::string* reason);

// The readers of each kind, for ReadPicture (and tests).
PictureReadResult ReadPng(const BYTE* bytes, size_t length, const ReadOptions& options, RgbImage* image,
                   std::string* reason);
// Honours the orientation of the EXIF block (APP1) if the file has one.
PictureReadResult ReadJpeg(const BYTE* bytes, size_t length, RgbImage* image, std::string* reason);
// 1, 4 and 8 bits with a colour table, 16, 24 and 32 bits (BI_RGB, or BI_BITFIELDS
// masks), bottom-up or top-down; alpha is not read.
PictureReadResult ReadBmp(const BYTE* bytes, size_t length, RgbImage* image, std::string* reason);

// Whether `width` × `height` may be read; sets the reason when not.
PictureReadResult CheckPictureSize(long width, long height, std::string* reason);
