// ReadPicture: the reader of the picture's kind; PNG and JPEG through the loaded module.
#include "core/picture_module.h"
#include "core/picture_file.h"

PictureReadResult ReadPicture(const BYTE* bytes, size_t length, const ReadOptions& options, RgbImage* image,
                       std::string* reason) {
    *image = RgbImage();
    PictureReadResult result;
    PictureKind kind = PictureKindOf(bytes, length);
    switch (kind) {
        case PICTURE_PNG:
        case PICTURE_JPEG: {
            const PictureModule* module = ThePictureModule(reason);
            if (module == nullptr) return READ_UNSUPPORTED;
            result = kind == PICTURE_PNG ? module->readPng(bytes, length, options, image, reason)
                                         : module->readJpeg(bytes, length, image, reason);
            break;
        }
        case PICTURE_BMP: result = ReadBmp(bytes, length, image, reason); break;
        default:
            if (reason != nullptr) *reason = "not a picture PIXADOR reads (PNG, JPEG or BMP)";
            return READ_NOT_A_PICTURE;
    }
    if (result != READ_OK) *image = RgbImage();
    return result;
}
