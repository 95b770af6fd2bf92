// pixador-convert with every kind of MSX picture: SCREEN 2, 3 and 4 by their names,
// every pixel against the rules worked out on their own, BMP and PNG, both colour
// ranges; Graph Saurus's files raw and compressed; files told by their content
// (--force, --headerless) and --info.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>

#include "core/modes.h"
#include "tests/cli/expected_bitmap.h"
#include "tests/cli/fixtures.h"
#include "tests/support/decoded_image.h"
#include "tests/support/graph_saurus.h"
#include "tests/support/msx_reference.h"

namespace cli_test {
namespace {

constexpr size_t kPatterns = 0x3800, kMulticolour = 0x0600, kImage = 54272;

// Every pixel of a decoded bitmap or PNG against the rules, as red << 16 | green << 8 | blue.
void ExpectPixels(const DecodedImage& image, const reference::Dump& dump, const std::string& what) {
    ASSERT_TRUE(image.ok) << what << ": " << image.error;
    ASSERT_EQ(image.width, 256) << what;
    ASSERT_EQ(image.height, 192) << what;
    std::vector<reference::Rgb> palette = reference::Palette(dump);
    int wrong = 0;
    for (int y = 0; y < 192 && wrong < 3; ++y) {
        for (int x = 0; x < 256 && wrong < 3; ++x) {
            uint32_t index = image.At(x, y);
            ASSERT_LT(index, image.palette.size()) << what;
            const auto& have = image.palette[index];
            reference::Rgb want = reference::Pixel(dump, palette, x, y);
            if (have[0] != want.red || have[1] != want.green || have[2] != want.blue) {
                ADD_FAILURE() << what << " (" << x << "," << y << "): " << int(have[0]) << "," << int(have[1]) << ","
                              << int(have[2]) << " instead of " << want;
                ++wrong;
            }
        }
    }
}

struct PatternCase {
    const char* name;
    reference::Screen screen;
    size_t length;
    const char* palette;  // a palette file beside, or nullptr
    bool full;
    bool png;
};

// SCREEN 2, 3 and 4 by their names alone, in any case: a 4-bit bitmap of 256 × 192
// (24,694 bytes) or a PNG of 4-bit indices, every pixel the rules' colour.
TEST(PatternModes, EachByItsNameEveryPixel) {
    const PatternCase cases[] = {
        {"PIC.SC2", reference::Screen::S2, kPatterns, nullptr, false, false},
        {"pic.grp", reference::Screen::S2, kPatterns, "pic.pl2", false, true},
        {"PIC.Sc3", reference::Screen::S3, kMulticolour, "PIC.PL3", true, false},
        {"PIC.SC3", reference::Screen::S3, 0x0B00, nullptr, false, true},
        {"PIC.SC4", reference::Screen::S4, kPatterns, "PIC.PL4", true, true},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory dir;
        reference::Dump dump;
        dump.screen = c.screen;
        dump.full = c.full;
        dump.first = NoiseBytes(c.length, 71);
        Bytes palette = NoiseBytes(32, 72);
        if (c.palette != nullptr) {
            WriteBytes(dir.Path(c.palette), palette);
            dump.palette = &palette;
        }
        WriteScreenFile(dir.Path(c.name), dump.first, static_cast<uint16_t>(c.length - 1));
        std::string out = dir.Path(c.png ? "OUT.png" : "OUT.BMP");
        std::vector<std::string> arguments = {dir.Path(c.name), "-o", out};
        if (c.full) arguments.insert(arguments.begin(), {"--colours", "full"});
        RunResult run = RunConverter(arguments);
        ASSERT_EQ(run.status, 0) << run.errors;
        // A dump without a well-formed table (noise has none) takes the power-on colours.
        EXPECT_EQ(run.errors.find("power-on colours") != std::string::npos, c.palette == nullptr) << run.errors;
        Bytes written = ReadBytes(out);
        if (c.png) {
            DecodedImage image = DecodePng(written);
            EXPECT_EQ(image.colourType, PNG_COLOR_TYPE_PALETTE);
            EXPECT_EQ(image.bitDepth, 4);
            ExpectPixels(image, dump, c.name);
        } else {
            EXPECT_EQ(written.size(), 24694u);
            EXPECT_EQ(Dword(written, 18), 256u);
            EXPECT_EQ(Dword(written, 22), 192u);
            EXPECT_EQ(Word(written, 28), 4u);
            EXPECT_EQ(Dword(written, 46), 16u);
            ExpectPixels(DecodeBmp(written), dump, c.name);
        }
    }
}

// The dump's own table when whole, well formed and not all 0: no note of the
// power-on colours, and its colours in the bitmap's table.
TEST(PatternModes, TheDumpsOwnWellFormedTable) {
    ScratchDirectory dir;
    Bytes data = NoiseBytes(kPatterns, 73);
    for (size_t i = 0; i < 32; i += 2) {
        data[0x1B80 + i] = static_cast<uint8_t>(i * 8 + i / 2) & 0x77;
        data[0x1B80 + i + 1] = static_cast<uint8_t>(i / 2) & 0x07;
    }
    WriteScreenFile(dir.Path("OWN.SC4"), data, 0x37FF);
    RunResult run = RunConverter({dir.Path("OWN.SC4"), "-o", dir.Path("OUT.BMP")});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    reference::Dump dump;
    dump.screen = reference::Screen::S4;
    dump.first = data;
    ExpectPixels(DecodeBmp(ReadBytes(dir.Path("OUT.BMP"))), dump, "OWN.SC4");
    // All zero, as an MSX1 saves it: the power-on colours, told.
    std::fill(data.begin() + 0x1B80, data.begin() + 0x1BA0, 0);
    WriteScreenFile(dir.Path("ZERO.SC4"), data, 0x37FF);
    run = RunConverter({dir.Path("ZERO.SC4"), "-o", dir.Path("ZERO.BMP")});
    EXPECT_EQ(run.errors, "pixador-convert: " + dir.Path("ZERO.SC4") +
                              ": saved without its palette and there is no " + dir.Path("ZERO.PL4") +
                              ": using the MSX2's power-on colours\n");
}

// Short saves: SCREEN 2 and 4 lacking any of their colour table (to 0x37FF),
// SCREEN 3 any of its patterns (to 0x05FF), a palette file of fewer than 32 bytes;
// a missing palette is none. With --force the missing bytes are 0 and the names
// BASIC's.
TEST(PatternModes, ShortSavesAreToldAndForced) {
    struct Case {
        const char* name;
        size_t length;
        const char* message;
    } cases[] = {
        {"A.SC2", kPatterns - 1, "the picture needs 14,336 bytes of data after the header but the file has 14,335"},
        {"A.SC4", 0x1800, "the picture needs 14,336 bytes of data after the header but the file has 6,144"},
        {"A.SC3", kMulticolour - 1, "the picture needs 1,536 bytes of data after the header but the file has 1,535"},
    };
    for (const Case& c : cases) {
        ScratchDirectory dir;
        Bytes data = NoiseBytes(c.length, 74);
        WriteScreenFile(dir.Path(c.name), data, static_cast<uint16_t>(c.length - 1));
        RunResult run = RunConverter({dir.Path(c.name), "-o", dir.Path("OUT.BMP")});
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_NE(run.errors.find(std::string("too short: ") + c.message), std::string::npos) << run.errors;
        EXPECT_FALSE(Exists(dir.Path("OUT.BMP")));
        run = RunConverter({"-f", "-q", dir.Path(c.name), "-o", dir.Path("OUT.BMP")});
        ASSERT_EQ(run.status, 0) << run.errors;
        reference::Dump dump;
        dump.screen = c.name[4] == '2' ? reference::Screen::S2 : c.name[4] == '3' ? reference::Screen::S3
                                                                                  : reference::Screen::S4;
        dump.first = data;
        ExpectPixels(DecodeBmp(ReadBytes(dir.Path("OUT.BMP"))), dump, c.name);
    }
    ScratchDirectory dir;
    WriteScreenFile(dir.Path("B.SC2"), NoiseBytes(kPatterns, 75), 0x37FF);
    WriteBytes(dir.Path("B.PL2"), NoiseBytes(31, 76));
    RunResult run = RunConverter({dir.Path("B.SC2"), "-o", dir.Path("OUT.BMP")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("B.PL2: too short: a palette file holds 16 colours in 32 bytes but this one has 31"),
              std::string::npos)
        << run.errors;
}

// No interlaced form: -i of two SCREEN 2 dumps is told so, and in a batch NAME.SC2
// is no field of NAME.S12 (a SCREEN 12 dump).
TEST(PatternModes, NoInterlacedForm) {
    ScratchDirectory dir;
    WriteScreenFile(dir.Path("P.SC2"), NoiseBytes(kPatterns, 77), 0x37FF);
    WriteScreenFile(dir.Path("Q.SC2"), NoiseBytes(kPatterns, 78), 0x37FF);
    RunResult run = RunConverter({"-i", dir.Path("P.SC2"), dir.Path("Q.SC2"), "-o", dir.Path("OUT.BMP")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("SCREEN 2 has no interlaced form"), std::string::npos) << run.errors;
    WriteScreenFile(dir.Path("NAME.S12"), NoiseBytes(kImage, 79), 0xD3FF);
    std::filesystem::rename(dir.Path("P.SC2"), dir.Path("NAME.SC2"));
    run = RunConverter({"-q", dir.Path("NAME.SC2"), dir.Path("NAME.S12"), "-d", dir.Path("out")});
    EXPECT_EQ(ReadBytes(dir.Path("out/NAME.BMP")).size(), 24694u) << "the SCREEN 2 dump alone: " << run.errors;
    EXPECT_EQ(run.errors.find("interlaced"), std::string::npos) << run.errors;
}

// ---- Graph Saurus --------------------------------------------------------------------

// A compressed file converts to exactly the bytes of the raw file it was packed
// from, in every mode Graph Saurus names, BMP, PNG and thumbnail alike.
TEST(GraphSaurus, ACompressedFileIsItsRawFile) {
    struct Case {
        const char* name;
        size_t length;
    } cases[] = {{"PIC.SR5", 0x76A0}, {"PIC.GE5", 0x6A00}, {"PIC.SR7", 0xFAA0}, {"PIC.GE7", 0xFAA0},
                 {"PIC.SR8", kImage}, {"PIC.SRS", kImage}, {"PIC.SRA", 0xFAA0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory dir;
        std::filesystem::create_directory(dir.Path("raw"));
        std::filesystem::create_directory(dir.Path("packed"));
        Bytes data = NoiseBytes(c.length, 80);
        for (size_t i = 0; i < data.size(); i += 512) std::fill_n(data.begin() + static_cast<long>(i), (i / 512) % 60, 0x03);
        WriteScreenFile(dir.Path(std::string("raw/") + c.name), data, static_cast<uint16_t>(c.length - 1));
        WriteBytes(dir.Path(std::string("packed/") + c.name), graph_saurus::PackedFile(data));
        for (std::vector<std::string> how : {std::vector<std::string>{"-o", "OUT.BMP"},
                                              std::vector<std::string>{"-o", "OUT.png"},
                                              std::vector<std::string>{"-s", "100", "-o", "THUMB.png"}}) {
            Bytes outputs[2];
            std::string said[2];
            for (int i = 0; i < 2; ++i) {
                std::string folder = i == 0 ? "raw/" : "packed/";
                std::vector<std::string> arguments = {dir.Path(folder + c.name)};
                for (const std::string& word : how) arguments.push_back(word == "-o" || word == "-s" || word == "100" ? word : dir.Path(folder + word));
                RunResult run = RunConverter(arguments);
                ASSERT_EQ(run.status, 0) << run.errors;
                outputs[i] = ReadBytes(dir.Path(folder + how.back()));
                said[i] = run.errors;
                size_t at;
                while ((at = said[i].find(folder)) != std::string::npos) said[i].erase(at, folder.size());
            }
            EXPECT_FALSE(outputs[0].empty());
            EXPECT_EQ(outputs[1], outputs[0]) << how.back();
            EXPECT_EQ(said[1], said[0]);
        }
    }
}

// A compressed file that unpacks to less than the picture is a short save, told in
// what it unpacks to.
TEST(GraphSaurus, ACompressedShortSaveIsToldWhatItUnpacksTo) {
    ScratchDirectory dir;
    Bytes codes = graph_saurus::PackCodes(NoiseBytes(20000, 81));
    codes.push_back(0x05);  // a run without its byte, cut short by the end of the file
    WriteBytes(dir.Path("CUT.SR5"), graph_saurus::File(codes));
    RunResult run = RunConverter({dir.Path("CUT.SR5"), "-o", dir.Path("OUT.BMP")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "pixador-convert: " + dir.Path("CUT.SR5") +
                              ": too short: the picture needs 27,136 bytes of video memory but the file unpacks to "
                              "20,000; use --force to convert anyway (missing bytes become black)\n");
}

// ---- Files told by their content ----------------------------------------------------

// A program, a PNG or text named as a screen is refused in one line, nothing
// written (a picture is one to make a screen of, not to write as a bitmap);
// --force reads it as a dump (its first 7 bytes skipped), as before.
TEST(Content, AFileThatIsNoMsxScreenIsRefusedUnlessForced) {
    const struct {
        const char* what;
        Bytes start;
    } kinds[] = {
        {"an ELF program", {0x7F, 'E', 'L', 'F', 2, 1, 1, 0}},
        {"a PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
        {"a UTF-16 text", {0xFF, 0xFE, 'H', 0, 'i', 0}},
        {"zeros", Bytes(8, 0)},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        ScratchDirectory dir;
        Bytes file = NoiseBytes(kImage + 7, 82);
        std::copy(kind.start.begin(), kind.start.end(), file.begin());
        WriteBytes(dir.Path("elf.SC8"), file);
        RunResult run = RunConverter({dir.Path("elf.SC8"), "-o", dir.Path("OUT.BMP")});
        EXPECT_EQ(run.status, 1);
        std::string why = kind.start[0] == 0x89 ? "is a picture, and " + dir.Path("OUT.BMP") +
                                                      " would be a picture again: name the MSX screen to make (-o "
                                                      "NAME.SC5), and see it with --preview " + dir.Path("OUT.BMP")
                                                : std::string("not an MSX screen file (no BSAVE header)");
        EXPECT_EQ(run.errors, "pixador-convert: " + dir.Path("elf.SC8") + ": " + why + "\n");
        EXPECT_FALSE(Exists(dir.Path("OUT.BMP")));
        // The thumbnailer's command: no thumbnail.
        run = RunConverter({"--quiet", "--overwrite", "--size", "128", dir.Path("elf.SC8"), "--output", dir.Path("t.png")});
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(Exists(dir.Path("t.png")));
        run = RunConverter({"-f", dir.Path("elf.SC8"), "-o", dir.Path("OUT.BMP")});
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(ReadBytes(dir.Path("OUT.BMP")), ExpectedBitmap(Mode::Sc8, Bytes(file.begin() + 7, file.end()), nullptr, nullptr));
    }
}

// --headerless: raw video memory from byte 0, whatever that byte is.
TEST(Content, HeaderlessReadsFromTheFirstByte) {
    ScratchDirectory dir;
    Bytes raw = NoiseBytes(kImage, 83);
    raw[0] = 0xFE;  // even a header's first byte is video memory here
    WriteBytes(dir.Path("RAW.SC8"), raw);
    RunResult run = RunConverter({"--headerless", dir.Path("RAW.SC8"), "-o", dir.Path("OUT.BMP")});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(ReadBytes(dir.Path("OUT.BMP")), ExpectedBitmap(Mode::Sc8, raw, nullptr, nullptr));
    // Short without a header: the message says so.
    WriteBytes(dir.Path("HALF.SC8"), Bytes(1000, 0x42));
    run = RunConverter({"--headerless", dir.Path("HALF.SC8"), "-o", dir.Path("HALF.BMP")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("too short: the picture needs 54,272 bytes but the file has 1,000"), std::string::npos)
        << run.errors;
}

// ---- --info -----------------------------------------------------------------------------

TEST(Info, TellsWhatEachFileIs) {
    ScratchDirectory dir;
    WriteScreenFile(dir.Path("A.SC7"), NoiseBytes(0xFAA0, 84), 0xFA9F);
    WriteScreenFile(dir.Path("B.SR5"), NoiseBytes(100, 85), 0x0063);
    Bytes packedData(0x76A0, 0x22);  // 119 long runs of 255 and one of 23: 360 bytes
    WriteBytes(dir.Path("C.SR5"), graph_saurus::PackedFile(packedData));
    WriteBytes(dir.Path("D.SC8"), Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0});
    WriteBytes(dir.Path("E.txt"), Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
    WriteBytes(dir.Path("F.BIN"), Bytes(300, 0x42));
    RunResult run = RunConverter({"--info", dir.Path("A.SC7"), dir.Path("B.SR5"), dir.Path("C.SR5"), dir.Path("D.SC8"),
                                  dir.Path("E.txt"), dir.Path("F.BIN")});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output,
              dir.Path("A.SC7") + ": BSAVE dump\n"
              "  header: start 0x0000, end 0xFA9F, run 0x0000\n"
              "  data:   64,160 bytes after the header\n"
              "  mode:   SCREEN 7 (sc7), by the name\n" +
              dir.Path("B.SR5") + ": Graph Saurus file saved raw (a BSAVE dump)\n"
              "  header: start 0x0000, end 0x0063, run 0x0000\n"
              "  data:   100 bytes after the header (short: the picture needs 27,136)\n"
              "  mode:   SCREEN 5 (sc5), by the name\n" +
              dir.Path("C.SR5") + ": compressed Graph Saurus file\n"
              "  header: 0xFD, then 0x0000, 0x0168 (the packed size), 0x0000\n"
              "  data:   360 bytes packed, 30,368 bytes of video memory unpacked (at most 65,536)\n"
              "  mode:   SCREEN 5 (sc5), by the name\n" +
              dir.Path("D.SC8") + ": not an MSX screen file (no BSAVE header): a PNG picture, 10 bytes\n" +
              dir.Path("E.txt") + ": not an MSX screen file (no BSAVE header): text, 6 bytes\n" +
              dir.Path("F.BIN") + ": not an MSX screen file (no BSAVE header): text, 300 bytes\n");
    // With -m and --headerless; a missing file is told and exits 1.
    run = RunConverter({"--info", "-m", "sc2", "--headerless", dir.Path("F.BIN"), dir.Path("NONE.SC2")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, dir.Path("F.BIN") + ": raw video memory (read without a header, --headerless)\n"
                                                "  data:   300 bytes from the first (short: the picture needs 14,336)\n"
                                                "  mode:   SCREEN 2 (sc2), by -m\n");
    EXPECT_NE(run.errors.find(dir.Path("NONE.SC2") + ": cannot open: No such file or directory"), std::string::npos)
        << run.errors;
    // It writes nothing.
    run = RunConverter({"--info", dir.Path("A.SC7"), "-o", dir.Path("OUT.BMP")});
    EXPECT_EQ(run.status, 2);
    EXPECT_FALSE(Exists(dir.Path("OUT.BMP")));
}

}  // namespace
}  // namespace cli_test
