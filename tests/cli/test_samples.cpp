// The committed samples: exactly what make-samples writes, proper BSAVE dumps of
// full length, and every one converts without --force.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/cli/expected_bitmap.h"
#include "tests/cli/fixtures.h"

#ifdef PIXADOR_MAKE_SAMPLES

namespace cli_test {
namespace {

struct SampleCase {
    const char* name;
    Mode mode;            // for the modes ExpectedBitmap knows; the others by their size
    uint16_t endAddress;  // of its BSAVE header; 0 for the .PL7
    size_t dataLength;
    long bitmapSize = 0;  // of the modes ExpectedBitmap does not know
    bool packed = false;  // a compressed Graph Saurus file; dataLength is what it unpacks to
};

const SampleCase kSamples[] = {
    {"BARS.SC8", Mode::Sc8, 0xD3FF, 54272},     {"GRADIENT.SC7", Mode::Sc7, 0xFA9F, 64160},
    {"CARD.SCC", Mode::Sc12, 0xD3FF, 54272},    {"SUNSET.SC7", Mode::Sc7, 0xFA9F, 64160},
    {"SUNSET.PL7", Mode::Sc7, 0, 32},           {"LACE.S07", Mode::Sc7, 0xFA9F, 64160},
    {"LACE.S17", Mode::Sc7, 0xFA9F, 64160},
    {"CASTLE.SC5", Mode::Sc7, 0x769F, 0x76A0, 27254},
    {"MOON.SC6", Mode::Sc7, 0x769F, 0x76A0, 108662},
    {"RAINBOW.SCA", Mode::Sc7, 0xFA9F, 0xFAA0, 162870},
    {"TILES.SC2", Mode::Sc7, 0x37FF, 0x3800, 24694},
    {"BLOCKS.SC3", Mode::Sc7, 0x05FF, 0x0600, 24694},
    {"BLOCKS.PL3", Mode::Sc7, 0, 32},
    {"BADGE.SC4", Mode::Sc7, 0x37FF, 0x3800, 24694},
    {"TOWER.SR5", Mode::Sc7, 0x769F, 0x76A0, 27254, true},
};

std::string Committed(const std::string& name) { return std::string(PIXADOR_SOURCE_DIR) + "/samples/" + name; }

TEST(Samples, CommittedFilesAreWhatTheGeneratorWrites) {
    ScratchDirectory dir;
    std::string command = std::string(PIXADOR_MAKE_SAMPLES) + " '" + dir.path() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> generated;
    for (const SampleCase& sample : kSamples) {
        generated.push_back(sample.name);
        Bytes fresh = ReadBytes(dir.Path(sample.name));
        ASSERT_FALSE(fresh.empty()) << sample.name;
        EXPECT_EQ(fresh, ReadBytes(Committed(sample.name))) << sample.name << " differs: run the update-samples target";
    }
    std::sort(generated.begin(), generated.end());
    EXPECT_EQ(DirectoryEntries(dir.path()), generated);
}

TEST(Samples, DumpsHaveAProperHeaderAndTheFullLength) {
    for (const SampleCase& sample : kSamples) {
        Bytes file = ReadBytes(Committed(sample.name));
        if (sample.endAddress == 0) {
            EXPECT_EQ(file.size(), sample.dataLength) << sample.name;
            continue;
        }
        if (sample.packed) {
            // The castle's video memory packed: shorter than it, and the same bitmap.
            ASSERT_GT(file.size(), 7u) << sample.name;
            EXPECT_EQ(file[0], 0xFD) << sample.name;
            EXPECT_LT(file.size(), sample.dataLength) << sample.name;
            continue;
        }
        ASSERT_EQ(file.size(), 7 + sample.dataLength) << sample.name;
        EXPECT_EQ(file[0], 0xFE) << sample.name;
        EXPECT_EQ(Word(file, 1), 0x0000) << sample.name;
        EXPECT_EQ(Word(file, 3), sample.endAddress) << sample.name;
        EXPECT_EQ(Word(file, 5), 0x0000) << sample.name;
        EXPECT_EQ(Word(file, 3) + 1u, sample.dataLength) << sample.name;
    }
}

TEST(Samples, EachConvertsWithoutForce) {
    ScratchDirectory dir;
    for (const SampleCase& sample : kSamples) {
        if (sample.endAddress == 0) continue;
        std::string bitmap = dir.Path(std::string(sample.name) + ".BMP");
        RunResult run = RunConverter({Committed(sample.name), "-o", bitmap});
        ASSERT_EQ(run.status, 0) << sample.name << ": " << run.errors;
        EXPECT_EQ(run.errors, "") << sample.name << " has its palette: no note";
        if (sample.bitmapSize != 0) {
            EXPECT_EQ(static_cast<long>(ReadBytes(bitmap).size()), sample.bitmapSize) << sample.name;
            continue;
        }
        Bytes data = ReadBytes(Committed(sample.name));
        data.erase(data.begin(), data.begin() + 7);
        Bytes palette = ReadBytes(Committed("SUNSET.PL7"));
        bool withPalette = std::string(sample.name) == "SUNSET.SC7";
        EXPECT_EQ(ReadBytes(bitmap), ExpectedBitmap(sample.mode, data, nullptr, withPalette ? &palette : nullptr))
            << sample.name;
    }
    RunResult pair = RunConverter(
        {"-m", "sc7int", Committed("LACE.S07"), Committed("LACE.S17"), "-o", dir.Path("LACE.BMP")});
    EXPECT_EQ(pair.status, 0) << pair.errors;
    // The compressed castle is the castle.
    EXPECT_EQ(ReadBytes(dir.Path("TOWER.SR5.BMP")), ReadBytes(dir.Path("CASTLE.SC5.BMP")));
}

}  // namespace
}  // namespace cli_test

#endif
