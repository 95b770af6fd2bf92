// What the converter refuses, what it says, and that it never leaves a partial
// or temporary file behind nor touches a bitmap it was not allowed to replace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>

#include "tests/cli/expected_bitmap.h"
#include "tests/cli/fixtures.h"

namespace cli_test {
namespace {

// One short-data case: a screen (and maybe a palette file beside it) of these
// lengths, refused without --force or not, and converted with it.
struct ShortCase {
    const char* name;      // screen file name, telling the mode
    Mode mode;
    size_t dataLength;     // after the 7-byte header
    long paletteLength;    // the .PL7 beside it, -1 for none
    bool refused;          // without --force
    const char* saying;    // part of the refusal
};

void PrintTo(const ShortCase& c, std::ostream* out) { *out << c.name << " of " << c.dataLength << " bytes"; }

class ShortData : public ::testing::TestWithParam<ShortCase> {};

TEST_P(ShortData, RefusedWithoutForceAndConvertedWithMissingBytesBlack) {
    const ShortCase& c = GetParam();
    ScratchDirectory dir;
    // Every byte non-zero, so a missing byte (read as 0) is told apart from a present one.
    Bytes data = ScreenBytes(c.dataLength, [](size_t k) { return static_cast<uint8_t>(k % 251 + 1); });
    WriteScreenFile(dir.Path(c.name), data);
    Bytes palette = NoiseBytes(c.paletteLength < 0 ? 0 : static_cast<size_t>(c.paletteLength), 7);
    std::string stem = std::string(c.name).substr(0, std::string(c.name).find('.'));
    if (c.paletteLength >= 0) WriteBytes(dir.Path(stem + ".PL7"), palette);
    const Bytes* usedPalette = c.paletteLength >= 0 && (c.mode == Mode::Sc7) ? &palette : nullptr;
    Bytes expected = ExpectedBitmap(c.mode, data, nullptr, usedPalette);

    RunResult plain = RunConverter({dir.Path(c.name), "-o", dir.Path("OUT.BMP")});
    if (c.refused) {
        EXPECT_EQ(plain.status, 1);
        EXPECT_NE(plain.errors.find(c.saying), std::string::npos) << plain.errors;
        EXPECT_NE(plain.errors.find("--force"), std::string::npos) << plain.errors;
        EXPECT_FALSE(Exists(dir.Path("OUT.BMP")));
    } else {
        ASSERT_EQ(plain.status, 0) << plain.errors;
        EXPECT_EQ(ReadBytes(dir.Path("OUT.BMP")), expected);
        std::filesystem::remove(dir.Path("OUT.BMP"));
    }
    RunResult forced = RunConverter({"--force", dir.Path(c.name), "-o", dir.Path("OUT.BMP")});
    ASSERT_EQ(forced.status, 0) << forced.errors;
    EXPECT_EQ(ReadBytes(dir.Path("OUT.BMP")), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, ShortData,
    ::testing::Values(
        ShortCase{"FULL.SC8", Mode::Sc8, 54272, -1, false, ""},
        ShortCase{"ONELESS.SC8", Mode::Sc8, 54271, -1, false, ""},
        ShortCase{"TWOLESS.SC8", Mode::Sc8, 54270, -1, true, "the file has 54,270"},
        ShortCase{"HALF.SCC", Mode::Sc12, 50000, -1, true, "HALF.SCC: too short: the picture needs 54,272 bytes"},
        ShortCase{"TABLE.SC7", Mode::Sc7, 64159, -1, false, ""},
        ShortCase{"NOTABLE.SC7", Mode::Sc7, 64158, -1, true, "no palette: the SCREEN 7 palette table"},
        ShortCase{"IMAGEONLY.SC7", Mode::Sc7, 54272, 32, false, ""},
        ShortCase{"PAL31.SC7", Mode::Sc7, 64160, 31, true, "PAL31.PL7: too short: a palette file holds 16 colours"},
        ShortCase{"PAL0.SC7", Mode::Sc7, 64160, 0, true, "PAL0.PL7: too short"},
        ShortCase{"TINY.SC7", Mode::Sc7, 100, -1, true, "the file has 100"}),
    [](const ::testing::TestParamInfo<ShortCase>& info) {
        std::string name = info.param.name;
        return name.substr(0, name.find('.'));
    });

TEST(Refusals, ShortLowerCasePaletteIsNamedAsFound) {
    ScratchDirectory dir;
    WriteScreenFile(dir.Path("girl.sc7"), NoiseBytes(64160, 1));
    WriteBytes(dir.Path("girl.pl7"), NoiseBytes(20, 2));
    RunResult run = RunConverter({dir.Path("girl.sc7"), "-o", dir.Path("girl.bmp")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(dir.Path("girl.pl7") + ": too short: a palette file holds 16 colours in 32 bytes but "
                                                     "this one has 20"),
              std::string::npos)
        << run.errors;
    EXPECT_FALSE(Exists(dir.Path("girl.bmp")));
}

TEST(Refusals, InterlacedShortSecondScreenIsNamed) {
    ScratchDirectory dir;
    WriteScreenFile(dir.Path("A.SC7"), NoiseBytes(64160, 1));
    Bytes second = NoiseBytes(60000, 2);
    WriteScreenFile(dir.Path("B.SC7"), second);
    RunResult run = RunConverter({"-m", "sc7int", dir.Path("A.SC7"), dir.Path("B.SC7"), "-o", dir.Path("AB.BMP")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(dir.Path("B.SC7") + ": no palette"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find(dir.Path("A.SC7") + ":"), std::string::npos) << run.errors;
    EXPECT_FALSE(Exists(dir.Path("AB.BMP")));
}

TEST(Refusals, FileShorterThanItsHeader) {
    ScratchDirectory dir;
    WriteBytes(dir.Path("STUB.SC8"), Bytes{0xFE, 0, 0});
    RunResult run = RunConverter({"-f", dir.Path("STUB.SC8"), "-o", dir.Path("STUB.BMP")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(dir.Path("STUB.SC8") + ": not a screen dump"), std::string::npos) << run.errors;
    EXPECT_FALSE(Exists(dir.Path("STUB.BMP")));
}

TEST(Refusals, FileTooLargeToMeasure) {
    ScratchDirectory dir;
    WriteScreenFile(dir.Path("HUGE.SC8"), NoiseBytes(100, 1), 0xD3FF);
    // Sparse: 3 GiB of size, next to no disk.
    std::filesystem::resize_file(dir.Path("HUGE.SC8"), 3ull << 30);
    RunResult run = RunConverter({"-f", dir.Path("HUGE.SC8"), "-o", dir.Path("HUGE.BMP")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(dir.Path("HUGE.SC8") + ": cannot read: it is far too large"), std::string::npos)
        << run.errors;
    EXPECT_FALSE(Exists(dir.Path("HUGE.BMP")));
}

TEST(Refusals, MissingScreenOrPaletteCannotBeOpened) {
    ScratchDirectory dir;
    WriteScreenFile(dir.Path("A.SC7"), NoiseBytes(64160, 1));
    struct {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{dir.Path("NONE.SC7"), "-o", dir.Path("X.BMP")}, dir.Path("NONE.SC7")},
        {{"-m", "sc7int", dir.Path("A.SC7"), dir.Path("NONE.SC7"), "-o", dir.Path("X.BMP")}, dir.Path("NONE.SC7")},
        {{"-p", dir.Path("NONE.PL7"), dir.Path("A.SC7"), "-o", dir.Path("X.BMP")}, dir.Path("NONE.PL7")},
    };
    for (const auto& c : cases) {
        RunResult run = RunConverter(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find(c.named + ": cannot open: No such file or directory"), std::string::npos)
            << run.errors;
        EXPECT_EQ(DirectoryEntries(dir.path()), std::vector<std::string>{"A.SC7"});
    }
}

TEST(Refusals, ExistingBitmapIsRefusedUntouchedAndReplacedWithOverwrite) {
    ScratchDirectory dir;
    Bytes data = NoiseBytes(54272, 3);
    WriteScreenFile(dir.Path("A.SC8"), data, 0xD3FF);
    Bytes precious = {'k', 'e', 'e', 'p', ' ', 'm', 'e'};
    WriteBytes(dir.Path("A.BMP"), precious);

    RunResult refused = RunConverter({dir.Path("A.SC8"), "-o", dir.Path("A.BMP")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.errors.find(dir.Path("A.BMP") + ": already exists; use -y"), std::string::npos)
        << refused.errors;
    EXPECT_EQ(ReadBytes(dir.Path("A.BMP")), precious);

    RunResult replaced = RunConverter({"-y", dir.Path("A.SC8"), "-o", dir.Path("A.BMP")});
    ASSERT_EQ(replaced.status, 0) << replaced.errors;
    EXPECT_EQ(ReadBytes(dir.Path("A.BMP")), ExpectedBitmap(Mode::Sc8, data, nullptr, nullptr));
    EXPECT_EQ(DirectoryEntries(dir.path()), (std::vector<std::string>{"A.BMP", "A.SC8"}));
}

TEST(Refusals, FailedConversionLeavesAnExistingBitmapAsItWas) {
    ScratchDirectory dir;
    WriteScreenFile(dir.Path("SHORT.SC8"), NoiseBytes(1000, 4), 0xD3FF);
    Bytes precious = NoiseBytes(500, 5);
    WriteBytes(dir.Path("SHORT.BMP"), precious);
    RunResult run = RunConverter({"-y", dir.Path("SHORT.SC8"), "-o", dir.Path("SHORT.BMP")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ReadBytes(dir.Path("SHORT.BMP")), precious);
    EXPECT_EQ(DirectoryEntries(dir.path()), (std::vector<std::string>{"SHORT.BMP", "SHORT.SC8"}));
}

TEST(Refusals, MissingOutputDirectoryCannotBeWritten) {
    ScratchDirectory dir;
    WriteScreenFile(dir.Path("A.SC8"), NoiseBytes(54272, 6), 0xD3FF);
    RunResult run = RunConverter({dir.Path("A.SC8"), "-o", dir.Path("nowhere/A.BMP")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(dir.Path("nowhere/A.BMP") + ": cannot write: No such file or directory"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(DirectoryEntries(dir.path()), std::vector<std::string>{"A.SC8"});
}

TEST(Refusals, OutputOntoADirectoryCannotBeWrittenAndLeavesNoTemporaryFile) {
    ScratchDirectory dir;
    WriteScreenFile(dir.Path("A.SC8"), NoiseBytes(54272, 6), 0xD3FF);
    std::filesystem::create_directory(dir.Path("A.BMP"));
    RunResult run = RunConverter({"-y", dir.Path("A.SC8"), "-o", dir.Path("A.BMP")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(dir.Path("A.BMP") + ": cannot write: "), std::string::npos) << run.errors;
    EXPECT_EQ(DirectoryEntries(dir.path()), (std::vector<std::string>{"A.BMP", "A.SC8"}));
    EXPECT_TRUE(DirectoryEntries(dir.Path("A.BMP")).empty());
}

TEST(Refusals, ReadOnlyDirectoryCannotBeWritten) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write into any directory";
    ScratchDirectory dir;
    WriteScreenFile(dir.Path("A.SC8"), NoiseBytes(54272, 6), 0xD3FF);
    std::filesystem::create_directory(dir.Path("locked"));
    std::filesystem::permissions(dir.Path("locked"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    RunResult run = RunConverter({dir.Path("A.SC8"), "-o", dir.Path("locked/A.BMP")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(dir.Path("locked/A.BMP") + ": cannot write: Permission denied"), std::string::npos)
        << run.errors;
    EXPECT_TRUE(DirectoryEntries(dir.Path("locked")).empty());
}

TEST(Refusals, BatchConvertsTheGoodFilesAndExits1ForTheBadOnes) {
    ScratchDirectory dir;
    Bytes good1 = NoiseBytes(54272, 7), good2 = NoiseBytes(64160, 8);
    WriteScreenFile(dir.Path("GOOD.SC8"), good1, 0xD3FF);
    WriteScreenFile(dir.Path("BAD.SCC"), NoiseBytes(20000, 9), 0xD3FF);
    WriteScreenFile(dir.Path("ALSO.SC7"), good2);
    WriteScreenFile(dir.Path("WHAT.XYZ"), good1, 0xD3FF);
    std::filesystem::create_directory(dir.Path("out"));
    RunResult run = RunConverter({dir.Path("GOOD.SC8"), dir.Path("BAD.SCC"), dir.Path("MISSING.SC8"),
                                  dir.Path("WHAT.XYZ"), dir.Path("ALSO.SC7"), "-d", dir.Path("out")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(dir.Path("BAD.SCC") + ": too short"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(dir.Path("MISSING.SC8") + ": cannot open"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(dir.Path("WHAT.XYZ") + ": cannot tell the screen mode"), std::string::npos)
        << run.errors;
    EXPECT_EQ(DirectoryEntries(dir.Path("out")), (std::vector<std::string>{"ALSO.BMP", "GOOD.BMP"}));
    EXPECT_EQ(ReadBytes(dir.Path("out/GOOD.BMP")), ExpectedBitmap(Mode::Sc8, good1, nullptr, nullptr));
    EXPECT_EQ(ReadBytes(dir.Path("out/ALSO.BMP")), ExpectedBitmap(Mode::Sc7, good2, nullptr, nullptr));
}

TEST(Refusals, BatchNeverWritesOneBitmapTwice) {
    ScratchDirectory dir;
    Bytes first = NoiseBytes(54272, 11);
    std::filesystem::create_directory(dir.Path("a"));
    std::filesystem::create_directory(dir.Path("b"));
    std::filesystem::create_directory(dir.Path("out"));
    WriteScreenFile(dir.Path("a/X.SC8"), first, 0xD3FF);
    WriteScreenFile(dir.Path("b/X.SC8"), NoiseBytes(54272, 12), 0xD3FF);
    RunResult run = RunConverter({"-y", dir.Path("a/X.SC8"), dir.Path("b/X.SC8"), "-d", dir.Path("out")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find(dir.Path("b/X.SC8") + ": not converted: " + dir.Path("out") + "/X.BMP was already written"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(ReadBytes(dir.Path("out/X.BMP")), ExpectedBitmap(Mode::Sc8, first, nullptr, nullptr));
}

TEST(Refusals, SuccessLeavesOnlyTheBitmapInTheOutputDirectory) {
    ScratchDirectory dir;
    WriteScreenFile(dir.Path("A.SCC"), NoiseBytes(54272, 10), 0xD3FF);
    std::filesystem::create_directory(dir.Path("out"));
    RunResult run = RunConverter({"-q", dir.Path("A.SCC"), "-o", dir.Path("out/picture.bmp")});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");  // no bar when stderr is not a terminal, nothing said on success
    EXPECT_EQ(DirectoryEntries(dir.Path("out")), std::vector<std::string>{"picture.bmp"});
}

}  // namespace
}  // namespace cli_test
