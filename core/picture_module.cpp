// pixador-pictures.so: the PNG and JPEG readers for the programs, which load it when
// they first read such a picture. Nothing is thrown across the boundary: a failed
// allocation is an answer like any other.
#include <new>

#include "core/picture_codecs.h"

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

extern "C" __attribute__((visibility("default"))) const PictureCodecs* PixadorPictureCodecs() {
    static const PictureCodecs codecs = {ReadPngHere, ReadJpegHere};
    return &codecs;
}
