// The table of screen modes, and finding a mode by its names. To add a mode,
// follow core/README.md: a row here, a decoder where its pixels are new, and the
// lists the tests hold against this table.
#include "core/modes.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/decode.h"

namespace {

// A .BMP's file header is 14 bytes and its info header 40.
constexpr int kBitmapHeaders = 14 + 40;

// SCREEN 7, 8 and 12 dumps are complete with 0x0000-0xD3FF, SCREEN 7's with its
// palette table to 0xFA9F; one byte less is still let through (it reads as 0), as
// the program has always done. The modes that came later count every byte.
constexpr LONG kClassicImage = MSX_IMAGE_BYTES - 1;
constexpr LONG kClassicTable = SC7_PALETTE_END - 1;
constexpr LONG kHalfImage = 212 * 128;  // SCREEN 5 and 6: 0x0000-0x69FF
constexpr DWORD kScreen5Palette = 0x7680;

constexpr ScreenModeRow kScreen7 = {
    .mode = SC7, .screenNumber = "7", .optionName = "sc7",
    .description = "512x212 in 16 colours, each line shown twice",
    .viewNames = {.extensions = {".S?7", ".GE7"}, .characters = "7"},
    .commandLineNames = {.extensions = {".SR7", ".GE7"}, .characters = "7"},
    .fields = 1, .pairMode = SC7INT, .lines = 212, .bytesPerLine = 256, .bitsPerPixel = 4,
    .pictureBytes = MSX_IMAGE_BYTES,
    .paletteRule = PALETTE_RULE_SCREEN7, .paletteOffset = SC7_PALETTE_OFFSET, .paletteExtension = ".PL7",
    .minimumImageData = kClassicImage, .minimumTableData = kClassicTable,
    .layout = {512, 424, 4, 16, 256, 118, 108662}, .rowsPerLine = 2, .decodeRow = DecodeLines,
    .decodeLine = CopyLine, .decodeTileRow = nullptr, .colourTable = TABLE_PALETTE};

constexpr ScreenModeRow kScreen8 = {
    .mode = SC8, .screenNumber = "8", .optionName = "sc8", .description = "256x212 in 256 fixed colours",
    .viewNames = {.extensions = {".S?8"}, .characters = "8"},
    .commandLineNames = {.extensions = {".SR8"}, .characters = "8"},
    .fields = 1, .pairMode = SC8INT, .lines = 212, .bytesPerLine = 256, .bitsPerPixel = 8,
    .pictureBytes = MSX_IMAGE_BYTES,
    .paletteRule = PALETTE_RULE_NONE, .paletteOffset = 0, .paletteExtension = nullptr,
    .minimumImageData = kClassicImage, .minimumTableData = 0,
    .layout = {256, 212, 8, 256, 256, 1078, 55350}, .rowsPerLine = 1, .decodeRow = DecodeLines,
    .decodeLine = CopyLine, .decodeTileRow = nullptr, .colourTable = TABLE_SC8};

// SCREEN 12 has two digits, so its customary extension .S12 does not end in C, nor
// does Graph Saurus's .SRS.
constexpr ScreenModeRow kScreen12 = {
    .mode = SC12, .screenNumber = "12", .optionName = "sc12", .description = "256x212 in YJK colour",
    .viewNames = {.extensions = {".S?C", ".S12", ".SRS"}, .characters = "C"},
    .commandLineNames = {.extensions = {".S12", ".SRS"}, .characters = "Cc"},
    .fields = 1, .pairMode = SC12INT, .lines = 212, .bytesPerLine = 256, .bitsPerPixel = 8,
    .pictureBytes = MSX_IMAGE_BYTES,
    .paletteRule = PALETTE_RULE_NONE, .paletteOffset = 0, .paletteExtension = nullptr,
    .minimumImageData = kClassicImage, .minimumTableData = 0,
    .layout = {256, 212, 24, 0, 768, 54, 162870}, .rowsPerLine = 1, .decodeRow = DecodeLines,
    .decodeLine = DecodeYjkLine, .decodeTileRow = nullptr, .colourTable = TABLE_NONE};

// SCREEN 5: two pixels a byte, high nibble left, as in a 4-bit bitmap row.
constexpr ScreenModeRow kScreen5 = {
    .mode = SC5, .screenNumber = "5", .optionName = "sc5", .description = "256x212 in 16 colours",
    .viewNames = {.extensions = {".S?5", ".GE5"}, .characters = "5"},
    .commandLineNames = {.extensions = {".SR5", ".GE5"}, .characters = "5"},
    .fields = 1, .pairMode = SC5INT, .lines = 212, .bytesPerLine = 128, .bitsPerPixel = 4,
    .pictureBytes = kHalfImage,
    .paletteRule = PALETTE_RULE_MSX2, .paletteOffset = kScreen5Palette, .paletteExtension = ".PL5",
    .minimumImageData = kHalfImage, .minimumTableData = 0,
    .layout = {256, 212, 4, 16, 128, 118, 27254}, .rowsPerLine = 1, .decodeRow = DecodeLines,
    .decodeLine = CopyLine, .decodeTileRow = nullptr, .colourTable = TABLE_PALETTE};

// SCREEN 6: four pixels a byte, bits 7-6 left; 512 wide, so each line is shown
// twice, as in SCREEN 7. Its pixels take colours 0-3 of the 16-colour table.
constexpr ScreenModeRow kScreen6 = {
    .mode = SC6, .screenNumber = "6", .optionName = "sc6",
    .description = "512x212 in 4 colours, each line shown twice",
    .viewNames = {.extensions = {".S?6"}, .characters = "6"}, .commandLineNames = {.extensions = {}, .characters = "6"},
    .fields = 1, .pairMode = SC6INT, .lines = 212, .bytesPerLine = 128, .bitsPerPixel = 2,
    .pictureBytes = kHalfImage,
    .paletteRule = PALETTE_RULE_MSX2, .paletteOffset = kScreen5Palette, .paletteExtension = ".PL6",
    .minimumImageData = kHalfImage, .minimumTableData = 0,
    .layout = {512, 424, 4, 16, 256, 118, 108662}, .rowsPerLine = 2, .decodeRow = DecodeLines,
    .decodeLine = DecodeFourColourLine, .decodeTileRow = nullptr, .colourTable = TABLE_PALETTE};

// SCREEN 10 and 11: YJK groups whose pixels may instead take a palette colour.
constexpr ScreenModeRow kScreen10 = {
    .mode = SC10, .screenNumber = "10", .optionName = "sc10",
    .description = "256x212 in YJK colour and 16 palette colours",
    .viewNames = {.extensions = {".S?A"}, .characters = "A"},
    .commandLineNames = {.extensions = {".SRA"}, .characters = "Aa"},
    .fields = 1, .pairMode = SC10INT, .lines = 212, .bytesPerLine = 256, .bitsPerPixel = 8,
    .pictureBytes = MSX_IMAGE_BYTES,
    .paletteRule = PALETTE_RULE_MSX2, .paletteOffset = SC7_PALETTE_OFFSET, .paletteExtension = ".PLA",
    .minimumImageData = MSX_IMAGE_BYTES, .minimumTableData = 0,
    .layout = {256, 212, 24, 0, 768, 54, 162870}, .rowsPerLine = 1, .decodeRow = DecodeLines,
    .decodeLine = DecodeYaeLine, .decodeTileRow = nullptr, .colourTable = TABLE_NONE};

constexpr ScreenModeRow kScreen11 = {
    .mode = SC11, .screenNumber = "11", .optionName = "sc11", .description = "as SCREEN 10",
    .viewNames = {.extensions = {".S?B"}, .characters = "B"}, .commandLineNames = {.extensions = {}, .characters = "Bb"},
    .fields = 1, .pairMode = SC11INT, .lines = 212, .bytesPerLine = 256, .bitsPerPixel = 8,
    .pictureBytes = MSX_IMAGE_BYTES,
    .paletteRule = PALETTE_RULE_MSX2, .paletteOffset = SC7_PALETTE_OFFSET, .paletteExtension = ".PLB",
    .minimumImageData = MSX_IMAGE_BYTES, .minimumTableData = 0,
    .layout = {256, 212, 24, 0, 768, 54, 162870}, .rowsPerLine = 1, .decodeRow = DecodeLines,
    .decodeLine = DecodeYaeLine, .decodeTileRow = nullptr, .colourTable = TABLE_NONE};

// SCREEN 2 (GRAPHIC 2) as BASIC lays out video memory: the pattern generator at
// 0x0000-0x17FF (a third of the screen in each 2 KiB), the names at 0x1800-0x1AFF,
// the colours at 0x2000-0x37FF, where the colour table ends and so the picture; the
// palette table an MSX2 keeps at 0x1B80. Each row of 8 pixels of a tile takes two
// of the 16 colours. Sprites (attributes at 0x1B00) are not drawn.
constexpr LONG kPatternPicture = 0x3800;
constexpr ScreenModeRow kScreen2 = {
    .mode = SC2, .screenNumber = "2", .optionName = "sc2",
    .description = "256x192 in 8x8 tiles, 2 of 16 colours a row",
    .viewNames = {.extensions = {".SC2", ".GRP"}, .characters = ""},
    .commandLineNames = {.extensions = {".SC2", ".GRP"}, .characters = ""},
    .fields = 1, .pairMode = -1, .lines = 192, .bytesPerLine = 0, .bitsPerPixel = 4,
    .pictureBytes = kPatternPicture,
    .paletteRule = PALETTE_RULE_MSX1, .paletteOffset = 0x1B80, .paletteExtension = ".PL2",
    .minimumImageData = kPatternPicture, .minimumTableData = 0,
    .layout = {256, 192, 4, 16, 128, 118, 24694}, .rowsPerLine = 1, .decodeRow = DecodeTileRows,
    .decodeLine = nullptr, .decodeTileRow = DecodePatternTiles, .colourTable = TABLE_PALETTE};

// SCREEN 4 (GRAPHIC 3) shows the same pixels; only its sprites (attributes at
// 0x1E00) differ.
constexpr ScreenModeRow kScreen4 = {
    .mode = SC4, .screenNumber = "4", .optionName = "sc4", .description = "as SCREEN 2",
    .viewNames = {.extensions = {".SC4"}, .characters = ""},
    .commandLineNames = {.extensions = {".SC4"}, .characters = ""},
    .fields = 1, .pairMode = -1, .lines = 192, .bytesPerLine = 0, .bitsPerPixel = 4,
    .pictureBytes = kPatternPicture,
    .paletteRule = PALETTE_RULE_MSX1, .paletteOffset = 0x1B80, .paletteExtension = ".PL4",
    .minimumImageData = kPatternPicture, .minimumTableData = 0,
    .layout = {256, 192, 4, 16, 128, 118, 24694}, .rowsPerLine = 1, .decodeRow = DecodeTileRows,
    .decodeLine = nullptr, .decodeTileRow = DecodePatternTiles, .colourTable = TABLE_PALETTE};

// SCREEN 3 (multicolour): blocks of 4 x 4 pixels, two colours a pattern byte, from
// the pattern generator at 0x0000-0x07FF through the names at 0x0800-0x0AFF. BASIC
// fills the names itself, so dumps are saved as the patterns alone, 0x0000-0x05FF:
// that is the picture (a save lacking names takes BASIC's). The palette table is
// at 0x2020.
constexpr LONG kMulticolourPicture = 0x0600;
constexpr ScreenModeRow kScreen3 = {
    .mode = SC3, .screenNumber = "3", .optionName = "sc3",
    .description = "256x192 in 4x4 blocks of 16 colours",
    .viewNames = {.extensions = {".SC3"}, .characters = ""},
    .commandLineNames = {.extensions = {".SC3"}, .characters = ""},
    .fields = 1, .pairMode = -1, .lines = 192, .bytesPerLine = 0, .bitsPerPixel = 4,
    .pictureBytes = kMulticolourPicture,
    .paletteRule = PALETTE_RULE_MSX1, .paletteOffset = 0x2020, .paletteExtension = ".PL3",
    .minimumImageData = kMulticolourPicture, .minimumTableData = 0,
    .layout = {256, 192, 4, 16, 128, 118, 24694}, .rowsPerLine = 1, .decodeRow = DecodeTileRows,
    .decodeLine = nullptr, .decodeTileRow = DecodeMulticolourTiles, .colourTable = TABLE_PALETTE};

// Two screens of one mode interlaced: top-down row 2n from the first, 2n + 1 from
// the second. A mode that already doubles its lines keeps its size; the others
// become twice as tall. A pair is named only by its -m word: two names make it.
constexpr ScreenModeRow PairOf(const ScreenModeRow& single, ScreenMode mode, const char* optionName) {
    ScreenModeRow pair = single;
    pair.mode = mode;
    pair.optionName = optionName;
    pair.viewNames = ModeNames{{}, ""};
    pair.commandLineNames = ModeNames{{}, ""};
    pair.fields = 2;
    pair.pairMode = -1;
    if (single.rowsPerLine == 1) {
        pair.rowsPerLine = 2;
        pair.layout.imageHeight *= 2;
        pair.layout.fileSize = pair.layout.headerBytes + pair.layout.bytesPerRow * pair.layout.imageHeight;
    }
    return pair;
}

// Every mode once, in any order: the table below is made from each row's .mode.
constexpr ScreenModeRow kRows[] = {
    kScreen5,  PairOf(kScreen5, SC5INT, "sc5int"),
    kScreen6,  PairOf(kScreen6, SC6INT, "sc6int"),
    kScreen7,  PairOf(kScreen7, SC7INT, "sc7int"),
    kScreen8,  PairOf(kScreen8, SC8INT, "sc8int"),
    kScreen10, PairOf(kScreen10, SC10INT, "sc10int"),
    kScreen11, PairOf(kScreen11, SC11INT, "sc11int"),
    kScreen12, PairOf(kScreen12, SC12INT, "sc12int"),
    kScreen2,  kScreen3, kScreen4,
};

constexpr bool OneRowForEveryMode() {
    int rowsOf[SCREEN_MODE_COUNT] = {};
    for (const ScreenModeRow& row : kRows) {
        if (row.mode < 0 || row.mode >= SCREEN_MODE_COUNT) return false;
        ++rowsOf[row.mode];
    }
    for (int count : rowsOf) {
        if (count != 1) return false;
    }
    return true;
}
static_assert(OneRowForEveryMode(),
              "kRows needs exactly one row for every ScreenMode from 0 to SCREEN_MODE_COUNT - 1 "
              "(a new mode: its value in core/screen.h, SCREEN_MODE_COUNT raised, its row here)");

struct ModeTable {
    ScreenModeRow row[SCREEN_MODE_COUNT];
};

constexpr ModeTable ByMode() {
    ModeTable table{};
    for (const ScreenModeRow& row : kRows) {
        if (row.mode >= 0 && row.mode < SCREEN_MODE_COUNT) table.row[row.mode] = row;  // else the check above fails
    }
    return table;
}
constexpr ModeTable kModes = ByMode();

// The checks of every row, each with its own message, for whoever adds a mode.
// The header values follow from the geometry, and the geometry from the source;
// the figures are written out because they are what a reader checks against, and
// this keeps them in step.
template <typename Check>
constexpr bool EveryRow(Check check) {
    for (const ScreenModeRow& row : kModes.row) {
        if (!check(row)) return false;
    }
    return true;
}

constexpr bool Names(const ModeNames& names) {
    if (names.characters == nullptr) return false;
    for (const char* extension : names.extensions) {
        if (extension != nullptr && extension[0] != '.') return false;
    }
    return true;
}

static_assert(EveryRow([](const ScreenModeRow& row) {
                  return row.screenNumber != nullptr && row.optionName != nullptr && row.description != nullptr &&
                         Names(row.viewNames) && Names(row.commandLineNames);
              }),
              "every row has its SCREEN number, -m word and description, and names whose extensions start with '.'");
// (Which decoders a row names is checked by tests/core/modes_test.cpp: a build
// with the sanitizers cannot compare functions' addresses here.)
static_assert(EveryRow([](const ScreenModeRow& row) {
                  // A mode laid out in lines: the size of its lines gives the picture's.
                  return row.bytesPerLine == 0 ||
                         (row.bytesPerLine <= LARGEST_LINE_BYTES &&
                          row.bytesPerLine * 8 / row.bitsPerPixel == row.layout.imageWidth &&
                          row.pictureBytes == static_cast<LONG>(row.lines) * row.bytesPerLine);
              }),
              "a mode laid out in lines has bytesPerLine giving the image's width and pictureBytes = lines x "
              "bytesPerLine");
static_assert(EveryRow([](const ScreenModeRow& row) {
                  const ModeLayoutRow& out = row.layout;
                  int colours = row.colourTable == TABLE_NONE ? 0 : row.colourTable == TABLE_SC8 ? 256 : 16;
                  return (row.rowsPerLine == 1 || row.rowsPerLine == 2) &&
                         row.lines * row.rowsPerLine == out.imageHeight &&
                         out.bytesPerRow == out.imageWidth * out.bitsPerPixel / 8 && out.bytesPerRow % 4 == 0 &&
                         out.bytesPerRow <= LARGEST_ROW_BYTES && out.colourEntries == colours &&
                         out.headerBytes == kBitmapHeaders + 4 * out.colourEntries &&
                         out.fileSize == out.headerBytes + out.bytesPerRow * out.imageHeight;
              }),
              "the layout follows from lines x rowsPerLine, the colour table and the .BMP's headers");
static_assert(EveryRow([](const ScreenModeRow& row) {
                  return (row.paletteRule == PALETTE_RULE_NONE) == (row.paletteExtension == nullptr);
              }),
              "a mode has a palette file's extension exactly when it has a palette rule");
static_assert(EveryRow([](const ScreenModeRow& row) {
                  // A pair has none of its own; a single screen may have none (pairMode -1).
                  if (row.fields == 2) return row.pairMode < 0;
                  if (row.fields != 1) return false;
                  if (row.pairMode < 0) return true;
                  const ScreenModeRow& pair = kModes.row[row.pairMode < SCREEN_MODE_COUNT ? row.pairMode : 0];
                  return row.pairMode < SCREEN_MODE_COUNT && pair.fields == 2 && pair.bytesPerLine == row.bytesPerLine &&
                         pair.screenNumber == row.screenNumber;
              }),
              "a single screen's pairMode is -1 or a pair (fields 2) of the same screen; a pair's is -1");

// Whether the name ends in `extension`, in any case, a '?' there matching any one
// character.
bool EndsWith(LPCSTR name, size_t length, const char* extension) {
    size_t extensionLength = std::strlen(extension);
    if (length < extensionLength) return false;
    const char* end = name + length - extensionLength;
    for (size_t i = 0; i < extensionLength; ++i) {
        if (extension[i] == '?' || end[i] == extension[i]) continue;
        if (std::tolower(static_cast<unsigned char>(end[i])) != std::tolower(static_cast<unsigned char>(extension[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

BOOL IsScreenMode(int value) { return value >= 0 && value < SCREEN_MODE_COUNT; }

const ScreenModeRow& ModeRow(ScreenMode mode) { return kModes.row[IsScreenMode(mode) ? mode : SC7]; }

const ModeLayoutRow& ModeLayout(ScreenMode mode) { return ModeRow(mode).layout; }

const ModeNames& NamesOf(const ScreenModeRow& row, ModeNaming naming) {
    return naming == NAMES_OF_VIEW ? row.viewNames : row.commandLineNames;
}

int ModeFromName(LPCSTR name, ModeNaming naming) {
    size_t length = std::strlen(name);
    if (length == 0) return -1;
    for (const ScreenModeRow& row : kModes.row) {
        for (const char* extension : NamesOf(row, naming).extensions) {
            if (extension != nullptr && EndsWith(name, length, extension)) return row.mode;
        }
    }
    return ModeFromLastCharacter(name, naming);
}

int ModeFromLastCharacter(LPCSTR name, ModeNaming naming) {
    size_t length = std::strlen(name);
    if (length == 0) return -1;
    for (const ScreenModeRow& row : kModes.row) {
        if (std::strchr(NamesOf(row, naming).characters, name[length - 1]) != nullptr) return row.mode;
    }
    return -1;
}

int ModeFromOptionName(const char* word) {
    for (const ScreenModeRow& row : kModes.row) {
        if (std::strcmp(word, row.optionName) == 0) return row.mode;
    }
    return -1;
}

const std::vector<const ScreenModeRow*>& ModesInScreenOrder(void) {
    static const std::vector<const ScreenModeRow*> rows = [] {
        std::vector<const ScreenModeRow*> sorted;
        for (const ScreenModeRow& row : kModes.row) sorted.push_back(&row);
        std::stable_sort(sorted.begin(), sorted.end(), [](const ScreenModeRow* a, const ScreenModeRow* b) {
            if (a->fields != b->fields) return a->fields < b->fields;
            return std::atoi(a->screenNumber) < std::atoi(b->screenNumber);
        });
        return sorted;
    }();
    return rows;
}

std::string JoinWords(const std::vector<std::string>& words, const char* separator, const char* last) {
    std::string joined;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) joined += i + 1 < words.size() ? separator : last;
        joined += words[i];
    }
    return joined;
}

namespace {

// Of the single screens in SCREEN order, what `name` adds to `words` of each.
std::string JoinSingles(const char* separator, const char* last,
                        void (*name)(const ScreenModeRow& row, std::vector<std::string>* words)) {
    std::vector<std::string> words;
    for (const ScreenModeRow* row : ModesInScreenOrder()) {
        if (row->fields == 1) name(*row, &words);
    }
    return JoinWords(words, separator, last);
}

}  // namespace

std::string OptionNames(const char* separator, const char* last) {
    return JoinSingles(separator, last, [](const ScreenModeRow& row, std::vector<std::string>* words) {
        words->push_back(row.optionName);
    });
}

std::string NameCharacters(const char* separator, const char* last) {
    return JoinSingles(separator, last, [](const ScreenModeRow& row, std::vector<std::string>* words) {
        // A mode named by its extensions alone has no character to show.
        char first = row.commandLineNames.characters[0];
        if (first != '\0') words->push_back(std::string(1, first));
    });
}

std::string NameExtensions(const char* separator, const char* last) {
    return JoinSingles(separator, last, [](const ScreenModeRow& row, std::vector<std::string>* words) {
        for (const char* extension : row.commandLineNames.extensions) {
            if (extension != nullptr && std::find(words->begin(), words->end(), extension) == words->end()) {
                words->push_back(extension);
            }
        }
    });
}
