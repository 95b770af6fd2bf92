// The readers linked into the program itself: for the fuzzing targets, whose
// instrumentation has to reach into them.
#include "core/picture_codecs.h"

const PictureCodecs* ThePictureCodecs(std::string*) {
    static const PictureCodecs codecs = {ReadPng, ReadJpeg};
    return &codecs;
}
