// libFuzzer target: the readers of ordinary pictures (PNG, JPEG, BMP and the EXIF
// orientation inside a JPEG) on arbitrary bytes. Byte 0 of the input is the
// background's grey; the rest is the file. A picture read must have the size it says.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/exif.h"
#include "core/picture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    ReadOptions options;
    options.background = Rgb8{data[0], data[0], data[0]};
    RgbImage image;
    std::string reason;
    PictureReadResult result = ReadPicture(data + 1, size - 1, options, &image, &reason);
    if (result == READ_OK) {
        if (image.width <= 0 || image.height <= 0 ||
            image.pixels.size() != static_cast<size_t>(image.width) * image.height * 3) {
            std::abort();
        }
    } else if (!image.pixels.empty() || reason.empty()) {
        std::abort();
    }
    // The EXIF walk on its own, on the same bytes.
    int orientation = ExifOrientation(data + 1, size - 1);
    if (orientation < 1 || orientation > 8) std::abort();
    return 0;
}
