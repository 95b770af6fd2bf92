// EmitBmp: headers, colour table and bottom-up rows into a byte sink.
#include "core/bitmap.h"

#include <cstring>
#include <vector>

namespace {

constexpr DWORD kFileHeaderBytes = 14;
constexpr DWORD kInfoHeaderBytes = 40;

void PutWord(BYTE* at, WORD value) {
    at[0] = static_cast<BYTE>(value);
    at[1] = static_cast<BYTE>(value >> 8);
}

void PutDword(BYTE* at, DWORD value) {
    PutWord(at, static_cast<WORD>(value));
    PutWord(at + 2, static_cast<WORD>(value >> 16));
}

void FileHeader(const ModeLayoutRow& layout, BYTE header[kFileHeaderBytes]) {
    std::memset(header, 0, kFileHeaderBytes);
    PutWord(header + 0, 0x4D42);  // "BM"
    PutDword(header + 2, static_cast<DWORD>(layout.fileSize));
    PutDword(header + 10, static_cast<DWORD>(layout.headerBytes));
}

void InfoHeader(const ModeLayoutRow& layout, BYTE header[kInfoHeaderBytes]) {
    std::memset(header, 0, kInfoHeaderBytes);
    PutDword(header + 0, kInfoHeaderBytes);
    PutDword(header + 4, static_cast<DWORD>(layout.imageWidth));
    PutDword(header + 8, static_cast<DWORD>(layout.imageHeight));  // positive: bottom-up rows
    PutWord(header + 12, 1);
    PutWord(header + 14, static_cast<WORD>(layout.bitsPerPixel));
    PutDword(header + 32, static_cast<DWORD>(layout.colourEntries));
}

// The colour table in one piece (RGBQUAD is the file's own 4-byte layout).
bool PutColourTable(const ByteSink* sink, const Picture& picture) {
    RGBQUAD colours[256];  // the most a bitmap of 8 bits or fewer has
    PictureColourTable(picture, colours);
    return PutBytes(sink, colours, sizeof colours[0] * static_cast<DWORD>(picture.row->layout.colourEntries));
}

}  // namespace

DWORD BitmapBytes(const ModeLayoutRow& layout, BitmapForm form) {
    DWORD packed = kInfoHeaderBytes + 4 * static_cast<DWORD>(layout.colourEntries) +
                   static_cast<DWORD>(layout.bytesPerRow) * static_cast<DWORD>(layout.imageHeight);
    return form == BITMAP_FILE ? kFileHeaderBytes + packed : packed;
}

EmitResult EmitBmp(const ByteSink* sink, const Picture* picture, BitmapForm form, const ProgressSink* progress) {
    const ModeLayoutRow& layout = picture->row->layout;
    BYTE header[kInfoHeaderBytes];
    if (form == BITMAP_FILE) {
        FileHeader(layout, header);
        if (!PutBytes(sink, header, kFileHeaderBytes)) return EMIT_FAILED;
    }
    if (ReportAndCheck(progress, 3)) return EMIT_CANCELLED;
    InfoHeader(layout, header);
    if (!PutBytes(sink, header, kInfoHeaderBytes)) return EMIT_FAILED;
    if (ReportAndCheck(progress, 5)) return EMIT_CANCELLED;
    if (!PutColourTable(sink, *picture)) return EMIT_FAILED;
    // The view image shows the progress of its colour table too.
    if (form == BITMAP_PACKED && ReportAndCheck(progress, 10)) return EMIT_CANCELLED;
    return WriteRows(picture, ROWS_BOTTOM_UP, sink, progress);
}

EmitResult EmitViewImage(BYTE* image, DWORD imageBytes, const Picture* picture, const ProgressSink* progress) {
    if (image == nullptr || imageBytes < BitmapBytes(picture->row->layout, BITMAP_PACKED)) return EMIT_FAILED;
    MemoryBlock block{image, imageBytes, 0};
    ByteSink sink = MemorySink(&block);
    return EmitBmp(&sink, picture, BITMAP_PACKED, progress);
}

EmitResult EmitRgbBmp(const ByteSink* sink, const BYTE* rgb, int width, int height) {
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const int headerBytes = static_cast<int>(kFileHeaderBytes + kInfoHeaderBytes);
    const ModeLayoutRow layout{width, height, 24, 0, rowBytes, headerBytes, headerBytes + rowBytes * height};
    BYTE header[kInfoHeaderBytes];
    FileHeader(layout, header);
    if (!PutBytes(sink, header, kFileHeaderBytes)) return EMIT_FAILED;
    InfoHeader(layout, header);
    if (!PutBytes(sink, header, kInfoHeaderBytes)) return EMIT_FAILED;
    std::vector<BYTE> row(static_cast<size_t>(rowBytes), 0);
    for (int y = height - 1; y >= 0; --y) {
        const BYTE* from = rgb + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            row[3 * x] = from[3 * x + 2];
            row[3 * x + 1] = from[3 * x + 1];
            row[3 * x + 2] = from[3 * x];
        }
        if (!PutBytes(sink, row.data(), static_cast<DWORD>(rowBytes))) return EMIT_FAILED;
    }
    return EMIT_COMPLETED;
}
