// The pattern modes, SCREEN 2, 3 and 4: the palette rule's three cases (a palette
// file, the dump's own table only when whole, well formed and not all 0, else the
// power-on colours), the names BASIC puts where a save has none, and short saves
// read past their end, every pixel against the rules worked out on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/decode.h"
#include "core/picture.h"
#include "core/rows.h"
#include "tests/support/msx_reference.h"
#include "tests/support/noise.h"

namespace {

using reference::Bytes;
using reference::Rgb;
using reference::Screen;

Screen ScreenOf(ScreenMode mode) { return mode == SC2 ? Screen::S2 : mode == SC3 ? Screen::S3 : Screen::S4; }

std::vector<Rgb> Colours(const Picture& picture) {
    std::vector<Rgb> colours;
    for (const RGBQUAD& c : picture.palette) colours.push_back({c.rgbRed, c.rgbGreen, c.rgbBlue});
    return colours;
}

// The ways the rows of a picture are decoded: one row at a time (DecodePictureRow),
// by the vector decoders or by the scalar rules alone, and a tile row at a time
// into a bottom-up bitmap, as the view image and .BMP files take them.
enum Way { ROW_BY_ROW_VECTOR, ROW_BY_ROW_SCALAR, TILE_ROWS_BOTTOM_UP_VECTOR, TILE_ROWS_BOTTOM_UP_SCALAR };
const Way kWays[] = {ROW_BY_ROW_VECTOR, ROW_BY_ROW_SCALAR, TILE_ROWS_BOTTOM_UP_VECTOR, TILE_ROWS_BOTTOM_UP_SCALAR};
const char* const kWayNames[] = {"row by row", "row by row, scalar", "by tile rows", "by tile rows, scalar"};

// Every row, top row first, 128 bytes each.
Bytes Decoded(const Picture& picture, Way way) {
    Bytes rows(192 * 128);
    UseVectorDecoding(way == ROW_BY_ROW_VECTOR || way == TILE_ROWS_BOTTOM_UP_VECTOR ? TRUE : FALSE);
    if (way == ROW_BY_ROW_VECTOR || way == ROW_BY_ROW_SCALAR) {
        for (int y = 0; y < 192; ++y) DecodePictureRow(picture, y, &rows[128 * static_cast<size_t>(y)]);
    } else {
        Bytes bitmap(192 * 128);
        for (int tileRow = 0; tileRow < 24; ++tileRow) {
            picture.row->decodeTileRow(picture, tileRow, &bitmap[128 * static_cast<size_t>(191 - 8 * tileRow)], -128);
        }
        for (int y = 0; y < 192; ++y) {
            std::copy_n(&bitmap[128 * static_cast<size_t>(191 - y)], 128, &rows[128 * static_cast<size_t>(y)]);
        }
    }
    UseVectorDecoding(TRUE);
    return rows;
}

// Every pixel of the picture against the rules, decoded each way; the first few
// that differ told.
void ExpectEveryPixel(const Picture& picture, const reference::Dump& dump, const std::string& what) {
    std::vector<Rgb> palette = reference::Palette(dump);
    RGBQUAD table[16];
    PictureColourTable(picture, table);
    for (Way way : kWays) {
        Bytes rows = Decoded(picture, way);
        int wrong = 0;
        for (int y = 0; y < 192 && wrong < 5; ++y) {
            const BYTE* row = &rows[128 * static_cast<size_t>(y)];
            for (int x = 0; x < 256 && wrong < 5; ++x) {
                const RGBQUAD& c = table[x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15];
                Rgb have{c.rgbRed, c.rgbGreen, c.rgbBlue}, want = reference::Pixel(dump, palette, x, y);
                if (!(have == want)) {
                    ADD_FAILURE() << what << ", " << kWayNames[way] << " (" << x << "," << y << "): " << have
                                  << " instead of " << want;
                    ++wrong;
                }
            }
        }
    }
}

// A palette table of 16 well-formed entries (0RRR0BBB 00000GGG), not all 0.
void PutTable(Bytes* data, size_t at, uint32_t seed) {
    Bytes noise = NoiseBytes(32, seed);
    for (size_t i = 0; i < 32; i += 2) {
        (*data)[at + i] = noise[i] & 0x77;
        (*data)[at + i + 1] = static_cast<uint8_t>((noise[i + 1] & 0x07) | (i == 0 ? 1 : 0));
    }
}

struct TableCase {
    const char* what;
    void (*spoil)(Bytes* data, size_t at);  // nullptr: the table stays well formed
    PaletteSource expected;
};

const TableCase kTableCases[] = {
    {"well formed", nullptr, PALETTE_FROM_SCREEN},
    {"all zero", [](Bytes* d, size_t at) { std::fill(d->begin() + static_cast<long>(at), d->begin() + static_cast<long>(at) + 32, 0); },
     PALETTE_POWER_ON},
    {"a red's bit 7 set", [](Bytes* d, size_t at) { (*d)[at + 30] |= 0x80; }, PALETTE_POWER_ON},
    {"a blue's bit 3 set", [](Bytes* d, size_t at) { (*d)[at] |= 0x08; }, PALETTE_POWER_ON},
    {"a green above 7", [](Bytes* d, size_t at) { (*d)[at + 17] |= 0x08; }, PALETTE_POWER_ON},
    {"a green's bit 7 set", [](Bytes* d, size_t at) { (*d)[at + 31] |= 0x80; }, PALETTE_POWER_ON},
    {"only the last entry not 0", [](Bytes* d, size_t at) {
         std::fill(d->begin() + static_cast<long>(at), d->begin() + static_cast<long>(at) + 30, 0);
         (*d)[at + 31] = 0x07;
     },
     PALETTE_FROM_SCREEN},
};

// The dump's own table, in each pattern mode and colour range.
TEST(PatternPalette, TheDumpsTableOnlyWhenWellFormedAndNotAllZero) {
    for (ScreenMode mode : {SC2, SC3, SC4}) {
        const ScreenModeRow& row = ModeRow(mode);
        for (const TableCase& c : kTableCases) {
            for (ColourRange range : {COLOURS_CLASSIC, COLOURS_FULL}) {
                std::string what = std::string(row.optionName) + ", " + c.what;
                reference::Dump dump;
                dump.screen = ScreenOf(mode);
                dump.full = range == COLOURS_FULL;
                dump.first = NoiseBytes(std::max<size_t>(row.pictureBytes, row.paletteOffset + 32), 11);
                PutTable(&dump.first, row.paletteOffset, 12);
                if (c.spoil != nullptr) c.spoil(&dump.first, row.paletteOffset);
                ScreenData first{dump.first.data(), static_cast<DWORD>(dump.first.size())};
                Picture picture;
                EXPECT_EQ(MakePicture(&picture, mode, first, nullptr, nullptr, range), c.expected) << what;
                EXPECT_EQ(Colours(picture), reference::Palette(dump)) << what;
                ExpectEveryPixel(picture, dump, what);
            }
        }
    }
}

// A table the save does not reach whole, or reaches only as the zeros of a short
// save's enlarged block, is no table: the power-on colours.
TEST(PatternPalette, ATableNotSavedWholeIsNone) {
    Bytes data = NoiseBytes(0x3800, 21);
    PutTable(&data, 0x1B80, 22);
    RGBQUAD powerOn[16];
    PowerOnPalette(COLOURS_CLASSIC, powerOn);
    struct Case {
        DWORD length, saved;
        PaletteSource expected;
    } cases[] = {
        {0x1BA0, 0x1BA0, PALETTE_FROM_SCREEN},  // the data ends with the table
        {0x1B9F, 0x1B9F, PALETTE_POWER_ON},     // one byte short of it
        {0x1B80, 0x1B80, PALETTE_POWER_ON},
        {0x3800, 0x1B90, PALETTE_POWER_ON},     // a block enlarged past half a saved table
        {0x3800, 0x1BA0, PALETTE_FROM_SCREEN},
    };
    for (const Case& c : cases) {
        ScreenData first{data.data(), c.length};
        Picture picture;
        EXPECT_EQ(MakeSavedPicture(&picture, SC2, first, c.saved, nullptr, 0, nullptr, COLOURS_CLASSIC), c.expected)
            << c.length << " saved " << c.saved;
        if (c.expected == PALETTE_POWER_ON) {
            EXPECT_EQ(std::memcmp(picture.palette, powerOn, sizeof powerOn), 0) << c.length;
        }
    }
}

// A palette file beside the screen wins over the dump's table, raw or BSAVE'd; of
// Graph Saurus's 256-byte files of 8 banks, the first bank.
TEST(PatternPalette, AFileWinsRawOrBsavedAndTheFirstOfEightBanks) {
    Bytes data = NoiseBytes(0x3800, 31);
    PutTable(&data, 0x1B80, 32);
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"raw", NoiseBytes(32, 33)},
        {"bsaved", [] {
             Bytes file = {0xFE, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00};
             Bytes entries = NoiseBytes(32, 34);
             file.insert(file.end(), entries.begin(), entries.end());
             return file;
         }()},
        {"eight banks", NoiseBytes(256, 35)},
    };
    for (const Case& c : cases) {
        reference::Dump dump;
        dump.screen = Screen::S2;
        dump.first = data;
        dump.palette = &c.file;
        ScreenData first{dump.first.data(), static_cast<DWORD>(dump.first.size())};
        PaletteData file{c.file.data(), static_cast<DWORD>(c.file.size())};
        Picture picture;
        EXPECT_EQ(MakePicture(&picture, SC2, first, nullptr, &file, COLOURS_CLASSIC), PALETTE_FROM_FILE) << c.what;
        std::vector<Rgb> expected = reference::Palette(dump);
        EXPECT_EQ(Colours(picture), expected) << c.what;
        // Entry 0 from the file's first bytes (after a BSAVE header).
        size_t at = c.file[0] == 0xFE ? 7 : 0;
        EXPECT_EQ(expected[1], (reference::Entry(c.file[at + 2], c.file[at + 3], false))) << c.what;
    }
}

// A save that lacks the names: SCREEN 2 and 4 number each third's tiles 0-255,
// SCREEN 3 repeats a row of 32 names in each group of four tile rows. Real SCREEN
// 3 dumps are the patterns alone, and show their picture, not one colour.
TEST(PatternNames, TheNamesASaveLacksAreBasics) {
    struct Case {
        ScreenMode mode;
        size_t saved;
    } cases[] = {
        {SC2, 0x1800}, {SC2, 0x1800 + 100}, {SC2, 0x1AFF}, {SC4, 0x1900},
        {SC3, 0x0600}, {SC3, 0x0800 + 33},  {SC3, 0x0AFF},
    };
    for (const Case& c : cases) {
        std::string what = std::string(ModeRow(c.mode).optionName) + " saved to " + std::to_string(c.saved);
        reference::Dump dump;
        dump.screen = ScreenOf(c.mode);
        dump.first = NoiseBytes(c.saved, 41);
        Bytes block = dump.first;
        block.resize(0xFA9F, 0);  // a short save's block, enlarged with zeros
        ScreenData first{block.data(), static_cast<DWORD>(block.size())};
        Picture picture;
        MakeSavedPicture(&picture, c.mode, first, static_cast<DWORD>(c.saved), nullptr, 0, nullptr, COLOURS_CLASSIC);
        ExpectEveryPixel(picture, dump, what);
    }
    // SCREEN 3 from its patterns alone: pattern byte 2 (r & 3) of name 32 (r >> 2) + c.
    Bytes patterns(0x0600, 0);
    for (int name = 0; name < 192; ++name) {
        for (int i = 0; i < 8; ++i) patterns[8 * name + i] = static_cast<BYTE>(name * 8 + i);
    }
    ScreenData first{patterns.data(), static_cast<DWORD>(patterns.size())};
    Picture picture;
    MakePicture(&picture, SC3, first, nullptr, nullptr, COLOURS_CLASSIC);
    BYTE row[128];
    DecodePictureRow(picture, 8 * 5 + 4, row);  // tile row 5, its lower block: byte 2 (5 & 3) + 1 of name 32 + c
    BYTE expected = static_cast<BYTE>((32 + 2) * 8 + 3);
    EXPECT_EQ(row[4 * 2], (expected >> 4) * 0x11) << "the left block of tile 2";
    EXPECT_EQ(row[4 * 2 + 3], (expected & 15) * 0x11) << "the right block";
}

// Data shorter than the pattern and colour tables reads as 0 past its end, every
// length around the tables' ends; the names are the save's or BASIC's.
TEST(PatternShortData, ReadsAsZeroPastTheEnd) {
    for (ScreenMode mode : {SC2, SC3}) {
        for (size_t length : {size_t{0}, size_t{1}, size_t{0x0600}, size_t{0x07FF}, size_t{0x0800}, size_t{0x17FF},
                              size_t{0x2000}, size_t{0x2001}, size_t{0x37FF}, size_t{0x3800}}) {
            reference::Dump dump;
            dump.screen = ScreenOf(mode);
            dump.first = NoiseBytes(length, 51);
            ScreenData first{dump.first.data(), static_cast<DWORD>(dump.first.size())};
            Picture picture;
            MakePicture(&picture, mode, first, nullptr, nullptr, COLOURS_FULL);
            dump.full = true;
            ExpectEveryPixel(picture, dump, std::string(ModeRow(mode).optionName) + " of " + std::to_string(length));
        }
    }
}

}  // namespace

namespace {

// A sink that keeps what it is given, with room of its own or without.
struct Kept {
    Bytes bytes;
    int reports = 0;
    int cancelAt = 0;  // the report after which the user cancels; 0: never
};

BOOL Keep(void* context, const void* bytes, DWORD count) {
    Bytes& kept = static_cast<Kept*>(context)->bytes;
    kept.insert(kept.end(), static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + count);
    return TRUE;
}

BYTE* Room(void* context, DWORD count) {
    Bytes& kept = static_cast<Kept*>(context)->bytes;
    kept.resize(kept.size() + count);
    return kept.data() + kept.size() - count;
}

void Counted(void* context, int) { ++static_cast<Kept*>(context)->reports; }
BOOL CancelledNow(void* context) {
    const Kept* kept = static_cast<const Kept*>(context);
    return kept->cancelAt != 0 && kept->reports >= kept->cancelAt ? TRUE : FALSE;
}

}  // namespace

// The writers' loop takes the rows of a mode of tiles a tile row at a time: in
// either order, into a sink's room or written one by one, the rows are those
// decoded one at a time; a report for each row, and a cancel stops the rows
// written at once, in the middle of a tile row too.
TEST(PatternRows, TheWritersLoopGivesEveryRowInEitherOrder) {
    for (ScreenMode mode : {SC2, SC3, SC4}) {
        for (size_t length : {size_t{0x4000}, size_t{0x2345}, size_t{0x0700}}) {
            Bytes data = NoiseBytes(length, 61);
            ScreenData first{data.data(), static_cast<DWORD>(data.size())};
            Picture picture;
            MakePicture(&picture, mode, first, nullptr, nullptr, COLOURS_CLASSIC);
            const Bytes topDown = Decoded(picture, ROW_BY_ROW_SCALAR);
            for (RowOrder order : {ROWS_BOTTOM_UP, ROWS_TOP_DOWN}) {
                for (bool room : {true, false}) {
                    std::string what = std::string(ModeRow(mode).optionName) + " of " + std::to_string(length) +
                                       (order == ROWS_BOTTOM_UP ? ", bottom-up" : ", top-down") +
                                       (room ? ", in place" : ", written");
                    Kept kept;
                    ByteSink sink{&kept, Keep, room ? Room : nullptr};
                    ProgressSink progress{&kept, Counted, CancelledNow};
                    ASSERT_EQ(WriteRows(&picture, order, &sink, &progress), EMIT_COMPLETED) << what;
                    EXPECT_EQ(kept.reports, 192) << what;
                    ASSERT_EQ(kept.bytes.size(), topDown.size()) << what;
                    for (int y = 0; y < 192; ++y) {
                        int at = order == ROWS_BOTTOM_UP ? 191 - y : y;
                        const BYTE* have = &kept.bytes[128 * static_cast<size_t>(at)];
                        ASSERT_EQ(std::memcmp(have, &topDown[128 * static_cast<size_t>(y)], 128), 0) << what << ", row " << y;
                    }
                    if (room) continue;
                    for (int cancelAt : {1, 3, 8, 9, 191}) {
                        Kept cancelled;
                        cancelled.cancelAt = cancelAt;
                        ByteSink written{&cancelled, Keep, nullptr};
                        ProgressSink asking{&cancelled, Counted, CancelledNow};
                        EXPECT_EQ(WriteRows(&picture, order, &written, &asking), EMIT_CANCELLED) << what;
                        EXPECT_EQ(cancelled.bytes.size(), 128 * static_cast<size_t>(cancelAt)) << what << " cancelled";
                    }
                }
            }
        }
    }
}
