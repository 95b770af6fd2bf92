// The table of screen modes, and finding a mode by its names.
#include "core/modes.h"

#include <strings.h>

#include <cstring>

#include "res/resource.h"

namespace {

// A .BMP's file header is 14 bytes and its info header 40.
constexpr int kBitmapHeaders = 14 + 40;

// SCREEN 7's dumps are complete with the palette table at 0xFA80-0xFA9F, the
// others with the picture at 0x0000-0xD3FF; one byte less is still let through
// (it reads as 0), as the program has always done.
constexpr LONG kImageData = MSX_IMAGE_BYTES - 1;
constexpr LONG kTableData = SC7_PALETTE_END - 1;

constexpr ScreenModeRow kModes[] = {
    {SC7, "7", "sc7", "7", "7", nullptr, FILTER_SCREEN7,
     1, MSX_LINES, MSX_LINE_BYTES, 4, SC7_PALETTE_OFFSET, ".PL7", kImageData, kTableData,
     {512, 424, 4, 16, 256, 118, 108662}, 2, CopyLine, Sc7ColourTable},
    {SC7INT, "7", "sc7int", "", "", nullptr, FILTER_SCREEN7,
     2, MSX_LINES, MSX_LINE_BYTES, 4, SC7_PALETTE_OFFSET, ".PL7", kImageData, kTableData,
     {512, 424, 4, 16, 256, 118, 108662}, 2, CopyLine, Sc7ColourTable},
    {SC8, "8", "sc8", "8", "8", nullptr, FILTER_SCREEN8,
     1, MSX_LINES, MSX_LINE_BYTES, 8, 0, nullptr, kImageData, 0,
     {256, 212, 8, 256, 256, 1078, 55350}, 1, CopyLine, Sc8ColourTable},
    {SC12, "12", "sc12", "C", "Cc", ".S12", FILTER_SCREEN12,
     1, MSX_LINES, MSX_LINE_BYTES, 8, 0, nullptr, kImageData, 0,
     {256, 212, 24, 0, 768, 54, 162870}, 1, DecodeYjkLine, nullptr},
};

// The header values follow from the geometry, and the geometry from the source;
// the figures are written out because they are what a reader checks against, and
// this keeps them in step.
constexpr bool Consistent(const ScreenModeRow& row) {
    const ModeLayoutRow& out = row.layout;
    return row.bytesPerLine * 8 / row.bitsPerPixel == out.imageWidth &&
           row.lines * row.rowsPerLine == out.imageHeight &&
           out.bytesPerRow == out.imageWidth * out.bitsPerPixel / 8 && out.bytesPerRow % 4 == 0 &&
           out.headerBytes == kBitmapHeaders + 4 * out.colourEntries &&
           out.fileSize == out.headerBytes + out.bytesPerRow * out.imageHeight &&
           (row.paletteExtension == nullptr || row.paletteOffset != 0) && row.bytesPerLine <= LARGEST_LINE_BYTES &&
           out.bytesPerRow <= LARGEST_ROW_BYTES;
}

constexpr bool TableInOrder() {
    for (int i = 0; i < static_cast<int>(sizeof kModes / sizeof kModes[0]); ++i) {
        if (kModes[i].mode != i || !Consistent(kModes[i])) return false;
    }
    return true;
}
static_assert(TableInOrder(), "one consistent row per mode, in the order of ScreenMode");
static_assert(sizeof kModes / sizeof kModes[0] == SCREEN_MODE_COUNT);

constexpr int kModeCount = sizeof kModes / sizeof kModes[0];

bool EndsWith(LPCSTR name, size_t length, const char* extension) {
    size_t extensionLength = std::strlen(extension);
    return length >= extensionLength && strcasecmp(name + length - extensionLength, extension) == 0;
}

}  // namespace

BOOL IsScreenMode(int value) { return value >= 0 && value < kModeCount; }

const ScreenModeRow& ModeRow(ScreenMode mode) { return kModes[IsScreenMode(mode) ? mode : SC7]; }

const ModeLayoutRow& ModeLayout(ScreenMode mode) { return ModeRow(mode).layout; }

int ModeFromName(LPCSTR name, ModeNaming naming) {
    size_t length = std::strlen(name);
    if (length == 0) return -1;
    for (const ScreenModeRow& row : kModes) {
        const char* characters = naming == NAMES_OF_VIEW ? row.viewCharacters : row.commandLineCharacters;
        if (std::strchr(characters, name[length - 1]) != nullptr) return row.mode;
        // SCREEN 12 has two digits, so its customary extension does not end in C.
        if (naming == NAMES_OF_COMMAND_LINE && row.commandLineExtension != nullptr &&
            EndsWith(name, length, row.commandLineExtension)) {
            return row.mode;
        }
    }
    return -1;
}

int ModeFromOptionName(const char* word) {
    for (const ScreenModeRow& row : kModes) {
        if (std::strcmp(word, row.optionName) == 0) return row.mode;
    }
    return -1;
}

std::string OptionNames(const char* separator, const char* last) {
    std::string words;
    for (int i = 0; i < kModeCount; ++i) {
        if (i > 0) words += i + 1 < kModeCount ? separator : last;
        words += kModes[i].optionName;
    }
    return words;
}
