// The table of screen modes: what each row says agrees with itself and with the
// names the programs read modes from.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/decode.h"
#include "core/modes.h"

namespace {

TEST(ModeTable, EveryRowIsItsOwnMode) {
    std::set<std::string> words;
    for (int value = 0; value < SCREEN_MODE_COUNT; ++value) {
        ASSERT_TRUE(IsScreenMode(value));
        const ScreenModeRow& row = ModeRow(static_cast<ScreenMode>(value));
        EXPECT_EQ(row.mode, value);
        EXPECT_TRUE(words.insert(row.optionName).second) << row.optionName << " names one mode";
        EXPECT_EQ(ModeFromOptionName(row.optionName), value);
        // A colour table is made exactly when the bitmap has one.
        EXPECT_EQ(row.colourTable != TABLE_NONE, row.layout.colourEntries > 0) << row.optionName;
        // A mode laid out in lines is decoded line by line; any other by its own
        // row decoder.
        ASSERT_NE(row.decodeRow, nullptr) << row.optionName;
        if (row.bytesPerLine > 0) {
            EXPECT_EQ(row.decodeRow, DecodeLines) << row.optionName;
            EXPECT_NE(row.decodeLine, nullptr) << row.optionName;
        } else {
            EXPECT_NE(row.decodeRow, DecodeLines) << row.optionName;
            EXPECT_EQ(row.decodeLine, nullptr) << row.optionName;
        }
        // A mode of tiles gives its rows a tile row at a time, one row a line, and
        // whole tile rows only.
        EXPECT_EQ(row.decodeTileRow != nullptr, row.decodeRow == DecodeTileRows) << row.optionName;
        if (row.decodeTileRow != nullptr) {
            EXPECT_EQ(row.rowsPerLine, 1) << row.optionName;
            EXPECT_EQ(row.layout.imageHeight % TILE_ROWS, 0) << row.optionName;
            EXPECT_EQ(row.lines, row.layout.imageHeight) << row.optionName;
        }
        if (row.pairMode >= 0) {
            EXPECT_EQ(ModeRow(static_cast<ScreenMode>(row.pairMode)).decodeRow, row.decodeRow) << row.optionName;
        }
        // Each character a name ends in selects this mode and no other.
        for (const char* c = row.viewNames.characters; *c != '\0'; ++c) {
            EXPECT_EQ(ModeFromName((std::string("PIC.S") + *c).c_str(), NAMES_OF_VIEW), value) << *c;
        }
        for (const char* c = row.commandLineNames.characters; *c != '\0'; ++c) {
            EXPECT_EQ(ModeFromName((std::string("PIC.S") + *c).c_str(), NAMES_OF_COMMAND_LINE), value) << *c;
        }
    }
    EXPECT_FALSE(IsScreenMode(SCREEN_MODE_COUNT));
    EXPECT_FALSE(IsScreenMode(-1));
    EXPECT_EQ(ModeFromOptionName("sc9"), -1);
    EXPECT_EQ(OptionNames(", ", " or "), "sc2, sc3, sc4, sc5, sc6, sc7, sc8, sc10, sc11 or sc12");
}

}  // namespace
