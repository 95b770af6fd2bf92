// pixador-pictures.so: the PNG and JPEG readers and the making of screens, for the
// programs, which load it when they first read or make a picture. Nothing is thrown
// across the boundary: a failed allocation is an answer like any other (the encoder
// says so itself).
#include <new>

#include "core/picture_module.h"

namespace {

PictureReadResult ReadPngHere(const BYTE* bytes, size_t length, const ReadOptions& options, RgbImage* image,
                              std::string* reason) {
    try {
        return ReadPng(bytes, length, options, image, reason);
    } catch (const std::bad_alloc&) {
        *image = RgbImage();
        return READ_NO_MEMORY;
    }
}

PictureReadResult ReadJpegHere(const BYTE* bytes, size_t length, RgbImage* image, std::string* reason) {
    try {
        return ReadJpeg(bytes, length, image, reason);
    } catch (const std::bad_alloc&) {
        *image = RgbImage();
        return READ_NO_MEMORY;
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const PictureModule* PixadorPictureModule() {
    static const PictureModule module = {ReadPngHere, ReadJpegHere, EncodePicture};
    return &module;
}
