// The short-data refusal in words: what each file lacks and what --force would do.
#include "cli/shortdata.h"

#include "cli/messages.h"

namespace {

// The picture's whole area is named, though a save of one byte less is still
// accepted, as the window's Convert accepts it (the last byte then reads as 0).
void TellPictureShort(FILE* messages, const ScreenModeRow& row, const char* name, LONG length, ScreenFileKind kind) {
    const char* has = kind == SCREEN_FILE_PACKED       ? "of video memory but the file unpacks to"
                      : kind == SCREEN_FILE_HEADERLESS ? "but the file has"
                                                       : "of data after the header but the file has";
    TellAboutFile(messages, name,
                  "too short: the picture needs %s bytes %s %s; "
                  "use --force to convert anyway (missing bytes become black)",
                  FormatCount(row.pictureBytes).c_str(), has, FormatCount(length).c_str());
}

void TellTableMissing(FILE* messages, const ScreenModeRow& row, const char* name, LONG length,
                      const char* paletteName) {
    TellAboutFile(messages, name,
                  "no palette: the SCREEN %s palette table at 0x%04lX-0x%04lX is not in the file (it has %s bytes "
                  "of data after the header; the table needs %s) and %s; give a palette with "
                  "--palette FILE, or use --force to convert anyway (missing colours become black)",
                  row.screenNumber, static_cast<unsigned long>(row.paletteOffset),
                  static_cast<unsigned long>(row.paletteOffset + 2 * SC7_PALETTE_ENTRIES - 1),
                  FormatCount(length).c_str(),
                  FormatCount(row.minimumTableData).c_str(), NoPaletteFile(paletteName).c_str());
}

}  // namespace

void ExplainShortData(FILE* messages, const ConvertRequest& request, const ShortDataFound& found) {
    const ScreenModeRow& row = ModeRow(request.mode);
    if (found.conditions & SHORT_IMAGE1) {
        TellPictureShort(messages, row, request.screen1, found.length1, found.kind1);
    }
    if (found.conditions & SHORT_IMAGE2) {
        TellPictureShort(messages, row, request.screen2, found.length2, found.kind2);
    }
    if (found.conditions & SHORT_TABLE1) {
        TellTableMissing(messages, row, request.screen1, found.length1, found.paletteName);
    }
    if (found.conditions & SHORT_TABLE2) {
        TellTableMissing(messages, row, request.screen2, found.length2, found.paletteName);
    }
    if (found.conditions & SHORT_PALETTE) {
        TellAboutFile(messages, found.paletteName,
                      "too short: a palette file holds 16 colours in 32 bytes but this one has %s; "
                      "use --force to convert anyway (missing colours become black)",
                      FormatCount(found.paletteLength).c_str());
    }
}
