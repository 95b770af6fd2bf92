// The module's contents linked into the program itself: for the fuzzing targets,
// whose instrumentation has to reach into them.
#include "core/picture_module.h"

const PictureModule* ThePictureModule(std::string*) {
    static const PictureModule module = {ReadPng, ReadJpeg, EncodePicture};
    return &module;
}
