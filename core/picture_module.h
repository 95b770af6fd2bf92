// What needs libraries beyond the C library: the PNG and JPEG readers (libpng,
// libjpeg) and the making of MSX screens (libm's pow and sin). In the programs they
// live in a module of their own (pixador-pictures.so), loaded the first time a
// picture is read or made: every other run (a thumbnail, a screen to a bitmap or a
// PNG) then starts without loading and binding any of those libraries.
#pragma once

#include <cstddef>
#include <string>

#include "core/encode.h"
#include "core/picture_file.h"

struct PictureModule {
    PictureReadResult (*readPng)(const BYTE* bytes, size_t length, const ReadOptions& options, RgbImage* image,
                                 std::string* reason);
    PictureReadResult (*readJpeg)(const BYTE* bytes, size_t length, RgbImage* image, std::string* reason);
    EncodeResult (*encodePicture)(const RgbImage& picture, const EncodeOptions& options, EncodedScreen* screen,
                                  const ProgressSink* progress);
};

// The module, loaded once for the whole process (from any thread); nullptr, with
// the reason, when it cannot be had.
const PictureModule* ThePictureModule(std::string* reason);

// Loads the module at `path` and returns its table, or nullptr with what the loader
// said.
const PictureModule* LoadPictureModule(const char* path, std::string* reason);

// What the module exports: its table.
#define PICTURE_MODULE_ENTRY "PixadorPictureModule"
