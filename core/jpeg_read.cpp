// ReadJpeg: a JPEG from memory through libjpeg(-turbo), greyscale, YCbCr, RGB and
// (Adobe) CMYK as 8-bit RGB, turned as its EXIF orientation says.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "core/exif.h"
#include "core/picture_file.h"

// libjpeg's headers need size_t and FILE declared before them.
#include <jerror.h>
#include <jpeglib.h>

namespace {

// libjpeg's error manager, with the jump back to the guarded step and its message.
struct Errors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool cutShort;  // the data ended (or broke off) before the picture did
};

[[noreturn]] void OnError(j_common_ptr info) {
    auto* errors = reinterpret_cast<Errors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// libjpeg carries on over a file cut short, filling the rest grey; here that is a
// failure. Other warnings (extra bytes before a marker, say) are not.
void OnMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    int code = info->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) reinterpret_cast<Errors*>(info->err)->cutShort = true;
}

int OrientationOf(const jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1) continue;
        int orientation = ExifOrientation(marker->data, marker->data_length);
        if (orientation != 1) return orientation;
    }
    return 1;
}

// The header, the orientation of its EXIF block (read now: the segments kept go
// with the rest of the image's memory when the decompression ends), and the output form. Holds nothing with a
// destructor: libjpeg's errors jump out of it.
bool ReadHeader(jpeg_decompress_struct* info, Errors* errors, const BYTE* bytes, size_t length, int* orientation) {
    if (setjmp(errors->jump)) return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, bytes, static_cast<unsigned long>(length));
    jpeg_save_markers(info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(info, TRUE);
    *orientation = OrientationOf(*info);
    bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_calc_output_dimensions(info);
    return true;
}

// Rows into `pixels` (3 or 4 bytes a pixel, as the output form has).
bool ReadRows(jpeg_decompress_struct* info, Errors* errors, BYTE* pixels, size_t rowBytes) {
    if (setjmp(errors->jump)) return false;
    jpeg_start_decompress(info);
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = pixels + rowBytes * info->output_scanline;
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}

// Adobe's CMYK JPEGs store the inks inverted (255 no ink); others as they are.
void CmykToRgb(const BYTE* cmyk, size_t pixels, bool inverted, BYTE* rgb) {
    for (size_t i = 0; i < pixels; ++i, cmyk += 4, rgb += 3) {
        int k = inverted ? cmyk[3] : 255 - cmyk[3];
        for (int c = 0; c < 3; ++c) {
            int ink = inverted ? cmyk[c] : 255 - cmyk[c];
            rgb[c] = static_cast<BYTE>((ink * k + 127) / 255);
        }
    }
}


}  // namespace

PictureReadResult ReadJpeg(const BYTE* bytes, size_t length, RgbImage* image, std::string* reason) {
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof info);
    Errors errors;
    std::memset(&errors, 0, sizeof errors);
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnError;
    errors.manager.emit_message = OnMessage;
    auto damaged = [&] {
        if (reason != nullptr) {
            *reason = errors.cutShort || errors.manager.msg_code == JERR_INPUT_EOF
                          ? std::string("the JPEG ends early")
                          : std::string("a damaged JPEG (") + errors.message + ")";
        }
        return READ_MALFORMED;
    };

    int orientation = 1;
    PictureReadResult result = ReadHeader(&info, &errors, bytes, length, &orientation)
                            ? CheckPictureSize(info.output_width, info.output_height, reason)
                            : damaged();
    const bool cmyk = info.out_color_space == JCS_CMYK;
    std::vector<BYTE> pixels;
    if (result == READ_OK) {
        size_t rowBytes = static_cast<size_t>(info.output_width) * (cmyk ? 4 : 3);
        try {
            pixels.resize(rowBytes * info.output_height);
        } catch (const std::bad_alloc&) {
            result = READ_NO_MEMORY;
        }
        if (result == READ_OK && (!ReadRows(&info, &errors, pixels.data(), rowBytes) || errors.cutShort)) {
            result = damaged();
        }
    }
    if (result == READ_OK) {
        if (cmyk) {
            image->Resize(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
            CmykToRgb(pixels.data(), pixels.size() / 4, info.saw_Adobe_marker != 0, image->pixels.data());
        } else {
            image->width = static_cast<int>(info.output_width);
            image->height = static_cast<int>(info.output_height);
            image->pixels = std::move(pixels);
        }
        ApplyOrientation(orientation, image);
    }
    jpeg_destroy_decompress(&info);
    return result;
}
