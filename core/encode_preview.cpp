// The preview of an encoded screen: the picture PIXADOR's decoder makes of its files.
#include "core/encode.h"

PreviewResult MakePreviewPicture(EncodeMode mode, int fields, const std::vector<BYTE>* files,
                                 const std::vector<BYTE>* paletteFile, ColourRange range, Picture* picture) {
    const EncodeModeRow& row = EncodeModeRowOf(mode);
    if (row.decodeMode < 0 || (fields == 2 && row.decodePairMode < 0)) return PREVIEW_NO_DECODER;
    ScreenData data[2];
    for (int field = 0; field < fields; ++field) {
        const std::vector<BYTE>& file = files[field];
        if (file.size() < 7 || file[0] != 0xFE) return PREVIEW_NOT_A_SCREEN;
        data[field] = ScreenData{file.data() + 7, static_cast<DWORD>(file.size() - 7)};
    }
    ScreenData palette{};
    if (paletteFile != nullptr) palette = ScreenData{paletteFile->data(), static_cast<DWORD>(paletteFile->size())};
    ScreenMode decodeMode = static_cast<ScreenMode>(fields == 2 ? row.decodePairMode : row.decodeMode);
    MakePicture(picture, decodeMode, data[0], fields == 2 ? &data[1] : nullptr,
                paletteFile != nullptr ? &palette : nullptr, range);
    return PREVIEW_OK;
}

void PictureToRgb(const Picture& picture, RgbImage* image) {
    const ModeLayoutRow& layout = picture.row->layout;
    image->Resize(layout.imageWidth, layout.imageHeight);
    RGBQUAD colours[256];
    PictureColourTable(picture, colours);
    BYTE row[LARGEST_ROW_BYTES];
    for (int y = 0; y < layout.imageHeight; ++y) {
        DecodePictureRow(picture, y, row);
        BYTE* out = image->Row(y);
        for (int x = 0; x < layout.imageWidth; ++x, out += 3) {
            if (layout.bitsPerPixel == 24) {
                out[0] = row[3 * x + 2], out[1] = row[3 * x + 1], out[2] = row[3 * x];
                continue;
            }
            int index = layout.bitsPerPixel == 8 ? row[x] : x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15;
            out[0] = colours[index].rgbRed, out[1] = colours[index].rgbGreen, out[2] = colours[index].rgbBlue;
        }
    }
}
