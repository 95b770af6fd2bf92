// Each mode converted by the built binary, compared byte for byte with a bitmap
// worked out independently, plus the hand-checked fields a reader looks at first.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "tests/cli/expected_bitmap.h"
#include "tests/cli/fixtures.h"

namespace cli_test {
namespace {

// Converts made-up screen dumps with the converter and compares each whole bitmap with what
// ExpectedBitmap works out from the same bytes. Patterned dumps let a few header fields, colours
// and rows be checked by hand as well, so a mistake shared with ExpectedBitmap would still show
// there. The noise dumps are each made with a number of their own, so taking bytes from the wrong
// file changes the result. Each test checks the exit status before it reads the bitmap.
constexpr size_t kFullSc7 = 64160;  // 0x0000-0xFA9F: picture and palette table
// 212 lines of 256 bytes, without the palette table that lies further up.
constexpr size_t kImage = 54272;    // 0x0000-0xD3FF

// Palette table of a dump: entry i has red i/2, blue 7 - i/2, green i % 8.
Bytes WithPaletteTable(Bytes data) {
    // The data must reach at least 0xFAA0 (64,160 bytes), since the sixteen two-byte entries start
    // at 0xFA80. Entry 11, for example, has red 5 and blue 2, so its bytes are 0x52 and 0x03.
    for (int i = 0; i < 16; ++i) {
        data[0xFA80 + 2 * i] = static_cast<uint8_t>((i / 2) << 4 | (7 - i / 2));
        data[0xFA80 + 2 * i + 1] = static_cast<uint8_t>(i % 8);
    }
    return data;
}

TEST(ConvertModes, Sc7LinesOf0x12GiveRowsOf0x12AndTheDumpsPalette) {
    ScratchDirectory dir;
    // Each byte holds two four-bit pixels, colours 1 and 2, the same on each line, so one value
    // can be expected of every pixel byte below.
    Bytes data = WithPaletteTable(LinesOf(kFullSc7, [](int) { return 0x12; }));
    WriteScreenFile(dir.Path("LINES.SC7"), data);
    RunResult run = RunConverter({dir.Path("LINES.SC7"), "-o", dir.Path("LINES.BMP")});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    Bytes bmp = ReadBytes(dir.Path("LINES.BMP"));
    // 14 + 40 bytes of headers and 16 × 4 of colours make 118; 424 rows of 256 bytes add 108,544.
    ASSERT_EQ(bmp.size(), 108662u);
    // The letters "BM", read as a little-endian word.
    EXPECT_EQ(Word(bmp, 0), 0x4D42);
    EXPECT_EQ(Dword(bmp, 2), 108662u);
    EXPECT_EQ(Dword(bmp, 10), 118u);
    EXPECT_EQ(Dword(bmp, 14), 40u);
    EXPECT_EQ(Dword(bmp, 18), 512u);
    EXPECT_EQ(Dword(bmp, 22), 424u);
    EXPECT_EQ(Word(bmp, 28), 4);
    EXPECT_EQ(Dword(bmp, 46), 16u);
    // A level from 0 to 7 is multiplied by 36, so 7 becomes 252. Colour 5 has red 2, green 5 and
    // blue 5 in the dump, and is stored blue first: 180, 180, 72.
    for (int i = 0; i < 16; ++i) {
        size_t at = 54 + 4 * i;
        EXPECT_EQ(bmp[at + 0], (7 - i / 2) * 36) << "blue of colour " << i;
        EXPECT_EQ(bmp[at + 1], (i % 8) * 36) << "green of colour " << i;
        EXPECT_EQ(bmp[at + 2], (i / 2) * 36) << "red of colour " << i;
        EXPECT_EQ(bmp[at + 3], 0);
    }
    for (size_t at = 118; at < bmp.size(); ++at) ASSERT_EQ(bmp[at], 0x12) << "pixel byte " << at;
    EXPECT_EQ(bmp, ExpectedBitmap(Mode::Sc7, data, nullptr, nullptr));
}

TEST(ConvertModes, Sc7InterlacedAlternatesTheTwoScreensBottomRowFromTheSecond) {
    ScratchDirectory dir;
    // Only the first screen gets the palette table. The second has 0xBB in that place, so colours
    // taken from it would differ from the expected ones.
    Bytes odd = WithPaletteTable(LinesOf(kFullSc7, [](int) { return 0xAA; }));
    Bytes even = LinesOf(kFullSc7, [](int) { return 0xBB; });
    WriteScreenFile(dir.Path("ODD.SC7"), odd);
    WriteScreenFile(dir.Path("EVEN.SC7"), even);
    RunResult run = RunConverter({"-m", "sc7int", dir.Path("ODD.SC7"), dir.Path("EVEN.SC7"), "-o", dir.Path("I.BMP")});
    ASSERT_EQ(run.status, 0) << run.errors;
    Bytes bmp = ReadBytes(dir.Path("I.BMP"));
    ASSERT_EQ(bmp.size(), 108662u);
    // File rows are bottom-up: 0xBB (image row 423), 0xAA (row 422), ...
    for (int row = 0; row < 424; ++row) {
        uint8_t expected = row % 2 == 0 ? 0xBB : 0xAA;
        for (int x = 0; x < 256; ++x) ASSERT_EQ(bmp[118 + 256 * row + x], expected) << "file row " << row;
    }
    EXPECT_EQ(bmp, ExpectedBitmap(Mode::Sc7Interlaced, odd, &even, nullptr));
}

TEST(ConvertModes, Sc7InterlacedNoiseMatchesAndTakesThePaletteOfTheFirstScreen) {
    ScratchDirectory dir;
    // Both dumps reach past 0xFA80, so each carries a palette table of noise, and only the first
    // one's may colour the bitmap.
    Bytes first = NoiseBytes(kFullSc7, 1), second = NoiseBytes(kFullSc7, 2);
    WriteScreenFile(dir.Path("A.SC7"), first);
    WriteScreenFile(dir.Path("B.SC7"), second);
    RunResult run = RunConverter({"--mode=sc7int", dir.Path("A.SC7"), dir.Path("B.SC7"), "-o", dir.Path("AB.BMP")});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(ReadBytes(dir.Path("AB.BMP")), ExpectedBitmap(Mode::Sc7Interlaced, first, &second, nullptr));
}

TEST(ConvertModes, Sc8Is55350BytesWithTheFixedColours) {
    ScratchDirectory dir;
    Bytes data = NoiseBytes(kImage, 3);
    WriteScreenFile(dir.Path("N.SC8"), data, 0xD3FF);
    RunResult run = RunConverter({dir.Path("N.SC8"), "-o", dir.Path("N.BMP")});
    ASSERT_EQ(run.status, 0) << run.errors;
    Bytes bmp = ReadBytes(dir.Path("N.BMP"));
    // 54 bytes of headers, 256 × 4 of colours and 212 rows of 256 bytes. The pixels therefore
    // start at 1078.
    ASSERT_EQ(bmp.size(), 55350u);
    EXPECT_EQ(Dword(bmp, 10), 1078u);
    EXPECT_EQ(Word(bmp, 28), 8);
    EXPECT_EQ(Dword(bmp, 46), 256u);
    // colour 0xFF is white-ish, 0x03 pure blue
    EXPECT_EQ((Bytes{bmp[54 + 4 * 0xFF], bmp[55 + 4 * 0xFF], bmp[56 + 4 * 0xFF]}), (Bytes{252, 252, 252}));
    // The low two bits of a SCREEN 8 byte are its blue, and a colour table entry starts with blue,
    // so 252 comes first.
    EXPECT_EQ((Bytes{bmp[54 + 4 * 0x03], bmp[55 + 4 * 0x03], bmp[56 + 4 * 0x03]}), (Bytes{252, 0, 0}));
    // The bottom file row is MSX line 211, unchanged.
    EXPECT_TRUE(std::equal(bmp.begin() + 1078, bmp.begin() + 1078 + 256, data.begin() + 211 * 256));
    EXPECT_EQ(bmp, ExpectedBitmap(Mode::Sc8, data, nullptr, nullptr));
}

TEST(ConvertModes, Sc12Is162870BytesWithoutColourTable) {
    ScratchDirectory dir;
    Bytes data = NoiseBytes(kImage, 4);
    // Line 0 starts with the group of four 0xF8: luminance 31, no chroma.
    for (int i = 0; i < 4; ++i) data[i] = 0xF8;
    WriteScreenFile(dir.Path("N.SCC"), data, 0xD3FF);
    RunResult run = RunConverter({dir.Path("N.SCC"), "-o", dir.Path("N.BMP")});
    ASSERT_EQ(run.status, 0) << run.errors;
    Bytes bmp = ReadBytes(dir.Path("N.BMP"));
    // 54 + 212 × 768. A row of 256 three-byte pixels is already a multiple of four, so it has no
    // padding.
    ASSERT_EQ(bmp.size(), 162870u);
    EXPECT_EQ(Dword(bmp, 10), 54u);
    EXPECT_EQ(Word(bmp, 28), 24);
    EXPECT_EQ(Dword(bmp, 46), 0u);
    // MSX line 0 is the last file row; its first pixel: blue 255 (clamped), green and red 248.
    size_t top = 54 + 211 * 768;
    // Luminance 31 is 248 in eight bits, which red and green take as it is when there is no
    // chroma. Blue is then five quarters of it, 310, which is more than a byte holds.
    EXPECT_EQ((Bytes{bmp[top], bmp[top + 1], bmp[top + 2]}), (Bytes{255, 248, 248}));
    EXPECT_EQ(bmp, ExpectedBitmap(Mode::Sc12, data, nullptr, nullptr));
}

// Where the 16 colours come from, in order of precedence.
struct PaletteCase {
    const char* what;
    bool besideFile;  // X.PL7 next to X.SC7
    bool givenFile;   // --palette OTHER.PL7
    int expectedSource;  // 0 the dump's table, 1 the file beside, 2 the given file
};

// GoogleTest finds this by its name and argument type, and shows the case by its words instead of
// as raw bytes.
void PrintTo(const PaletteCase& c, std::ostream* out) { *out << c.what; }

class PaletteSource : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteSource, ColoursComeFromTheRightPlace) {
    const PaletteCase& c = GetParam();
    ScratchDirectory dir;
    Bytes data = NoiseBytes(kFullSc7, 5);
    // The dump's own table and the two files hold different noise, so each source leads to a
    // different bitmap and a wrong choice cannot pass.
    Bytes beside = NoiseBytes(32, 6), given = NoiseBytes(32, 7);
    WriteScreenFile(dir.Path("X.SC7"), data);
    if (c.besideFile) WriteBytes(dir.Path("X.PL7"), beside);
    if (c.givenFile) WriteBytes(dir.Path("OTHER.PL7"), given);
    std::vector<std::string> args = {dir.Path("X.SC7"), "-o", dir.Path("X.BMP")};
    if (c.givenFile) args.insert(args.begin(), {"-p", dir.Path("OTHER.PL7")});
    RunResult run = RunConverter(args);
    ASSERT_EQ(run.status, 0) << run.errors;
    // A null palette makes ExpectedBitmap use the table in the dump.
    const Bytes* palette = c.expectedSource == 0 ? nullptr : c.expectedSource == 1 ? &beside : &given;
    EXPECT_EQ(ReadBytes(dir.Path("X.BMP")), ExpectedBitmap(Mode::Sc7, data, nullptr, palette)) << c.what;
}

// The four cases are all the combinations of the two files being there or not.
INSTANTIATE_TEST_SUITE_P(Cases, PaletteSource,
                         ::testing::Values(PaletteCase{"no palette file: the dump's table", false, false, 0},
                                           PaletteCase{"a .PL7 beside the screen", true, false, 1},
                                           PaletteCase{"--palette alone", false, true, 2},
                                           PaletteCase{"--palette wins over the file beside", true, true, 2}));

TEST(ConvertModes, Sc8IgnoresAPaletteFileWithItsName) {
    ScratchDirectory dir;
    Bytes data = NoiseBytes(kImage, 8);
    WriteScreenFile(dir.Path("P.SC8"), data, 0xD3FF);
    // 32 bytes is the right size for a palette file, so it is the mode, not a malformed file, that
    // keeps it out of the result.
    WriteBytes(dir.Path("P.PL7"), Bytes(32, 0x77));
    RunResult run = RunConverter({dir.Path("P.SC8"), "-o", dir.Path("P.BMP")});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(ReadBytes(dir.Path("P.BMP")), ExpectedBitmap(Mode::Sc8, data, nullptr, nullptr));
}

TEST(ConvertModes, DataBeyondOneSegmentIsNotUsed) {
    ScratchDirectory dir;
    // 70,000 bytes is more than the 65,536 of a segment. The surplus must neither fail the
    // conversion nor change the picture.
    Bytes data = NoiseBytes(70000, 9);
    WriteScreenFile(dir.Path("BIG.SC7"), data);
    RunResult run = RunConverter({dir.Path("BIG.SC7"), "-o", dir.Path("BIG.BMP")});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(ReadBytes(dir.Path("BIG.BMP")), ExpectedBitmap(Mode::Sc7, data, nullptr, nullptr));
}

TEST(ConvertModes, DirectoryOutputNamesEachBitmapAfterItsScreen) {
    ScratchDirectory dir;
    Bytes sc8 = NoiseBytes(kImage, 10), sc12 = NoiseBytes(kImage, 11), sc7 = NoiseBytes(kFullSc7, 12);
    WriteScreenFile(dir.Path("ONE.SC8"), sc8, 0xD3FF);
    WriteScreenFile(dir.Path("TWO.SCC"), sc12, 0xD3FF);
    WriteScreenFile(dir.Path("THREE.S17"), sc7);
    std::filesystem::create_directory(dir.Path("out"));
    RunResult run = RunConverter(
        {dir.Path("ONE.SC8"), dir.Path("TWO.SCC"), dir.Path("THREE.S17"), "-d", dir.Path("out")});
    ASSERT_EQ(run.status, 0) << run.errors;
    // The names are in alphabetical order, not that of the command line. Comparing the complete
    // list also shows that no other file was left in the folder.
    EXPECT_EQ(DirectoryEntries(dir.Path("out")), (std::vector<std::string>{"ONE.BMP", "THREE.BMP", "TWO.BMP"}));
    EXPECT_EQ(ReadBytes(dir.Path("out/ONE.BMP")), ExpectedBitmap(Mode::Sc8, sc8, nullptr, nullptr));
    EXPECT_EQ(ReadBytes(dir.Path("out/TWO.BMP")), ExpectedBitmap(Mode::Sc12, sc12, nullptr, nullptr));
    EXPECT_EQ(ReadBytes(dir.Path("out/THREE.BMP")), ExpectedBitmap(Mode::Sc7, sc7, nullptr, nullptr));
}

}  // namespace
}  // namespace cli_test
