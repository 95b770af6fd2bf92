// The mode a screen's name stands for, and what the converter does with a name
// that stands for none.
#include <gtest/gtest.h>

#include <ostream>

#include "core/modes.h"
#include "core/screen.h"
#include "tests/cli/expected_bitmap.h"
#include "tests/cli/fixtures.h"

namespace cli_test {
namespace {

struct NameCase {
    const char* name;
    int mode;  // -1: none
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << '"' << c.name << "\" -> " << c.mode; }

class ModeFromName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ModeFromName, LastCharacterOrS12Extension) {
    EXPECT_EQ(::ModeFromName(GetParam().name, NAMES_OF_COMMAND_LINE), GetParam().mode) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Names, ModeFromName,
                         ::testing::Values(NameCase{"x.SC7", SC7}, NameCase{"x.S17", SC7}, NameCase{"x.sc7", SC7},
                                           NameCase{"x.SC8", SC8}, NameCase{"PIC.S08", SC8}, NameCase{"x.SCC", SC12},
                                           NameCase{"x.scc", SC12}, NameCase{"x.S12", SC12}, NameCase{"x.s12", SC12},
                                           NameCase{"/a.SC8/x.S12", SC12}, NameCase{"x.BMP", -1},
                                           NameCase{"x.SC5", SC5}, NameCase{"x.SC9", -1}, NameCase{"x", -1}, NameCase{"dir.SC7/", -1},
                                           NameCase{"", -1}, NameCase{"x.S12.BAK", -1},
                                           // SCREEN 2, 3 and 4 by their extensions alone: x.S02 is none.
                                           NameCase{"x.SC2", SC2}, NameCase{"x.grp", SC2}, NameCase{"x.Sc3", SC3},
                                           NameCase{"x.SC4", SC4}, NameCase{"x.S02", -1}, NameCase{"x.PL2", -1},
                                           // Graph Saurus's names.
                                           NameCase{"x.SR5", SC5}, NameCase{"x.ge5", SC5}, NameCase{"x.SR7", SC7},
                                           NameCase{"x.GE7", SC7}, NameCase{"x.sr8", SC8}, NameCase{"x.SRS", SC12},
                                           NameCase{"x.srs", SC12}, NameCase{"x.SRA", SC10}));

TEST(ModeFromNameRun, NameWithoutModeFailsWithStatus1AndAsksForMode) {
    ScratchDirectory dir;
    WriteScreenFile(dir.Path("x.BMP"), NoiseBytes(54272, 1), 0xD3FF);
    RunResult run = RunConverter({dir.Path("x.BMP"), "-o", dir.Path("out.BMP")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(dir.Path("x.BMP") + ": cannot tell the screen mode"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("-m sc2|sc3|sc4|sc5|sc6|sc7|sc8|sc10|sc11|sc12"), std::string::npos) << run.errors;
    EXPECT_FALSE(Exists(dir.Path("out.BMP")));
}

TEST(ModeFromNameRun, ExplicitModeOverridesTheName) {
    ScratchDirectory dir;
    Bytes data = NoiseBytes(54272, 2);
    WriteScreenFile(dir.Path("x.BMP"), data, 0xD3FF);
    RunResult run = RunConverter({"-m", "sc12", dir.Path("x.BMP"), "-o", dir.Path("out.BMP")});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(ReadBytes(dir.Path("out.BMP")), ExpectedBitmap(Mode::Sc12, data, nullptr, nullptr));
}

// The reference decoder agrees with the hand-worked SCREEN 12 cases.
struct YjkCase {
    uint8_t group[4];
    uint8_t blue, green, red;  // of pixel 0
};

TEST(ReferenceYjk, HandWorkedGroups) {
    const YjkCase cases[] = {
        {{0x00, 0x00, 0x00, 0x00}, 0, 0, 0},
        {{0xF8, 0xF8, 0xF8, 0xF8}, 255, 248, 248},  // 5*31/4 rounds to 39: blue clamped
        {{0x00, 0x04, 0x00, 0x00}, 56, 0, 0},       // K = -32: t2 = -7
        {{0x07, 0x07, 0x07, 0x07}, 0, 0, 0},        // J = K = -1, Y = 0
    };
    for (const YjkCase& c : cases) {
        std::array<uint8_t, 12> pixels = ExpectedYjk(c.group);
        EXPECT_EQ(pixels[0], c.blue);
        EXPECT_EQ(pixels[1], c.green);
        EXPECT_EQ(pixels[2], c.red);
    }
}

}  // namespace
}  // namespace cli_test
