// The short-data refusal in words: what each file lacks and what --force would do.
#include "cli/shortdata.h"

#include "cli/messages.h"

namespace {

// The image area 0x0000-0xD3FF; a save of one byte less is still accepted, as the
// window's Convert accepts it (the last byte then reads as 0).
constexpr long kImageBytes = MSX_IMAGE_BYTES;

bool PictureShort(const LoadedFile& screen) { return screen.length <= SHORT_IMAGE_DATA; }
bool TableMissing(const LoadedFile& screen) { return screen.length < FULL_SCREEN_DATA; }

void TellPictureShort(FILE* messages, const char* name, const LoadedFile& screen) {
    TellAboutFile(messages, name,
                  "too short: the picture needs %s bytes of data after the header but the file has %s; "
                  "use --force to convert anyway (missing bytes become black)",
                  FormatCount(kImageBytes).c_str(), FormatCount(screen.length).c_str());
}

void TellTableMissing(FILE* messages, const char* name, const LoadedFile& screen, const char* paletteName) {
    TellAboutFile(messages, name,
                  "no palette: the SCREEN 7 palette table at 0xFA80-0xFA9F is not in the file (it has %s bytes "
                  "of data after the header; the table needs %s) and there is no %s; give a palette with "
                  "--palette FILE, or use --force to convert anyway (missing colours become black)",
                  FormatCount(screen.length).c_str(), FormatCount(FULL_SCREEN_DATA).c_str(),
                  EscapedName(paletteName).c_str());
}

}  // namespace

void ExplainShortData(FILE* messages, const ConvertRequest& request, const LoadedFile& screen1,
                      const LoadedFile& screen2, const LoadedFile& palette, const char* paletteName) {
    bool interlaced = request.mode == SC7INT;
    bool screen7 = request.mode == SC7 || interlaced;
    bool havePalette = palette.block != 0;
    int told = 0;
    if (PictureShort(screen1)) {
        TellPictureShort(messages, request.screen1, screen1);
        ++told;
    }
    if (interlaced && PictureShort(screen2)) {
        TellPictureShort(messages, request.screen2, screen2);
        ++told;
    }
    if (screen7 && !havePalette && TableMissing(screen1)) {
        TellTableMissing(messages, request.screen1, screen1, paletteName);
        ++told;
    }
    if (interlaced && !havePalette && TableMissing(screen2)) {
        TellTableMissing(messages, request.screen2, screen2, paletteName);
        ++told;
    }
    if (havePalette && palette.length < 2 * SC7_PALETTE_ENTRIES) {
        TellAboutFile(messages, paletteName,
                      "too short: a palette file holds 16 colours in 32 bytes but this one has %s; "
                      "use --force to convert anyway (missing colours become black)",
                      FormatCount(palette.length).c_str());
        ++told;
    }
    if (told == 0) {
        TellAboutFile(messages, request.screen1, "too short; use --force to convert anyway");
    }
}
