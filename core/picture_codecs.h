// The PNG and JPEG readers, which need libpng and libjpeg. In the programs they live
// in a module of their own (pixador-pictures.so), loaded the first time a picture of
// either kind is read: every other run (a thumbnail, a screen to a bitmap or a PNG)
// then starts without loading and binding those libraries.
#pragma once

#include <cstddef>
#include <string>

#include "core/picture_file.h"

struct PictureCodecs {
    PictureReadResult (*readPng)(const BYTE* bytes, size_t length, const ReadOptions& options, RgbImage* image,
                                 std::string* reason);
    PictureReadResult (*readJpeg)(const BYTE* bytes, size_t length, RgbImage* image, std::string* reason);
};

// The readers, loaded once for the whole process (from any thread); nullptr, with
// the reason, when they cannot be had.
const PictureCodecs* ThePictureCodecs(std::string* reason);

// Loads the module at `path` and returns its readers, or nullptr with what the
// loader said.
const PictureCodecs* LoadPictureCodecs(const char* path, std::string* reason);

// What the module exports: its table of readers.
#define PICTURE_CODECS_ENTRY "PixadorPictureCodecs"
