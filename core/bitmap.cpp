// EmitPicture: headers, colour table and bottom-up rows into a file or the view image.
#include "core/bitmap.h"

#include <cstring>

#include "win16/kernel.h"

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

// Appends one piece to the sink; false when it could not be written whole.
bool Put(BitmapSink* sink, const void* bytes, DWORD count) {
    if (sink->kind == SINK_FILE) {
        return _lwrite(sink->file, bytes, static_cast<UINT>(count)) == count;
    }
    if (sink->offset > sink->imageBytes || count > sink->imageBytes - sink->offset) return false;
    std::memcpy(sink->image + sink->offset, bytes, count);
    sink->offset += count;
    return true;
}

// Reports `percent`; true when the user has asked to stop.
bool ReportAndCheck(const ProgressSink* progress, int percent) {
    progress->Report(progress->context, percent);
    return progress->IsCancelled(progress->context) != FALSE;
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
bool PutColourTable(BitmapSink* sink, const Picture& picture) {
    RGBQUAD colours[256];  // the most a bitmap of 8 bits or fewer has
    PictureColourTable(picture, colours);
    return Put(sink, colours, sizeof colours[0] * static_cast<DWORD>(picture.row->layout.colourEntries));
}

// Image row `imageRow` (0 is the top), decoded straight into the view image, or
// handed to the file in one piece. `again` is the row just put when it is the same
// line of the same screen (a doubled line): copied rather than decoded twice.
bool PutRow(BitmapSink* sink, const Picture& picture, int imageRow, const BYTE* again) {
    DWORD rowBytes = static_cast<DWORD>(picture.row->layout.bytesPerRow);
    if (sink->kind == SINK_MEMORY) {
        if (sink->offset > sink->imageBytes || rowBytes > sink->imageBytes - sink->offset) return false;
        BYTE* target = sink->image + sink->offset;
        if (again != nullptr) {
            std::memcpy(target, again, rowBytes);
        } else {
            DecodePictureRow(picture, imageRow, target);
        }
        sink->offset += rowBytes;
        return true;
    }
    BYTE pixels[LARGEST_ROW_BYTES];
    if (again == nullptr) DecodePictureRow(picture, imageRow, pixels);
    return Put(sink, again != nullptr ? again : pixels, rowBytes);
}

// The row put last, for a doubled line's second row: in the view image, or the
// file sink's copy of it.
const BYTE* LastRow(const BitmapSink* sink, const Picture& picture, const BYTE* fileRow) {
    if (sink->kind == SINK_FILE) return fileRow;
    return sink->image + sink->offset - static_cast<DWORD>(picture.row->layout.bytesPerRow);
}

DWORD PackedBytes(const ModeLayoutRow& layout) {
    return kInfoHeaderBytes + 4 * static_cast<DWORD>(layout.colourEntries) +
           static_cast<DWORD>(layout.bytesPerRow) * static_cast<DWORD>(layout.imageHeight);
}

}  // namespace

BitmapSink FileSink(HFILE file) { return BitmapSink{SINK_FILE, file, nullptr, 0, nullptr, 0}; }

BitmapSink MemorySink(BYTE* image, DWORD imageBytes, BOOL* imageReady) {
    return BitmapSink{SINK_MEMORY, HFILE_ERROR, image, imageBytes, imageReady, 0};
}

EmitResult EmitPicture(BitmapSink* sink, const Picture* picture, const ProgressSink* progress) {
    const ScreenModeRow& row = *picture->row;
    const ModeLayoutRow& layout = row.layout;
    BYTE header[kInfoHeaderBytes];

    if (sink->kind == SINK_FILE) {
        FileHeader(layout, header);
        if (!Put(sink, header, kFileHeaderBytes)) return EMIT_FAILED;
        if (ReportAndCheck(progress, 3)) return EMIT_CANCELLED;
        InfoHeader(layout, header);
        if (!Put(sink, header, kInfoHeaderBytes)) return EMIT_FAILED;
        if (ReportAndCheck(progress, 5)) return EMIT_CANCELLED;
        if (!PutColourTable(sink, *picture)) return EMIT_FAILED;
    } else {
        if (sink->imageBytes < PackedBytes(layout)) return EMIT_FAILED;
        if (ReportAndCheck(progress, 3)) return EMIT_CANCELLED;
        InfoHeader(layout, header);
        sink->offset = 0;
        Put(sink, header, kInfoHeaderBytes);
        if (ReportAndCheck(progress, 5)) return EMIT_CANCELLED;
        PutColourTable(sink, *picture);
        if (ReportAndCheck(progress, 10)) return EMIT_CANCELLED;
    }

    // Bottom-up: the last MSX line's rows first, and of a line's two rows the lower.
    // When both come from one screen, the line is decoded once.
    const bool doubled = row.rowsPerLine == 2 && picture->second.bytes == picture->first.bytes &&
                         picture->second.length == picture->first.length;
    BYTE fileRow[LARGEST_ROW_BYTES];
    int percent = 10;
    for (int line = row.lines - 1; line >= 0; --line) {
        for (int part = row.rowsPerLine - 1; part >= 0; --part) {
            int imageRow = line * row.rowsPerLine + part;
            const BYTE* again = doubled && part == 0 ? LastRow(sink, *picture, fileRow) : nullptr;
            if (doubled && part == 1 && sink->kind == SINK_FILE) {
                DecodePictureRow(*picture, imageRow, fileRow);
                again = fileRow;
            }
            if (!PutRow(sink, *picture, imageRow, again)) return EMIT_FAILED;
        }
        if (line % 5 == 0) percent += 2;
        if (ReportAndCheck(progress, percent)) return EMIT_CANCELLED;
    }
    if (sink->kind == SINK_MEMORY && sink->imageReady != nullptr) *sink->imageReady = TRUE;
    return EMIT_COMPLETED;
}

EmitResult EmitBitmap(BitmapSink* sink, ScreenMode mode, const ScreenData* first, const ScreenData* second,
                      const PaletteData* palette, const ProgressSink* progress) {
    if (!IsScreenMode(mode) || first == nullptr) return EMIT_FAILED;
    // The view image shows one screen, each line doubled where the mode doubles.
    const ScreenData* other = sink->kind == SINK_FILE && second != nullptr ? second : first;
    Picture picture;
    MakePicture(&picture, mode, *first, other, palette, COLOURS_CLASSIC);
    return EmitPicture(sink, &picture, progress);
}
