// Pictures made into MSX screens by the built binary: every mode and option
// round-trips (the screen file written, converted back by pixador-convert, is
// exactly the preview it wrote), pictures that fit a mode come back unchanged, the
// files of one picture are written together or not at all, and every combination
// that makes no sense is refused with one line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/interrupt.h"
#include "core/modes.h"
#include "jobs/outfile.h"
#include "tests/cli/fixtures.h"
#include "win16/kernel_faults.h"
#include "tests/support/decoded_image.h"
#include "tests/support/picture_fixtures.h"

namespace cli_test {
namespace {

// A picture like a photograph, of no mode's size: gradients, hard edges, a dark
// corner and noise, as red, green, blue.
Bytes PhotoRgb(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 5);
    Bytes rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            double r = 255 * u, g = 255 * (0.5 + 0.5 * std::sin(6 * v + 2 * u)), b = 255 * v * v;
            if ((x / 23 + y / 17) % 5 == 0) r = 240, g = 40, b = 50;
            if (x * x + y * y < 400) r = g = b = 10;
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<uint8_t>(std::clamp(r + noise(random), 0.0, 255.0));
            p[1] = static_cast<uint8_t>(std::clamp(g + noise(random), 0.0, 255.0));
            p[2] = static_cast<uint8_t>(std::clamp(b + noise(random), 0.0, 255.0));
        }
    }
    return rgb;
}

// Every pixel of a decoded .BMP or PNG as red << 16 | green << 8 | blue.
std::vector<uint32_t> RgbOf(const DecodedImage& image) {
    std::vector<uint32_t> rgb = image.pixels;
    if (image.colourType == PNG_COLOR_TYPE_PALETTE) {
        for (uint32_t& pixel : rgb) {
            const auto& c = image.palette.at(pixel);
            pixel = static_cast<uint32_t>(c[0]) << 16 | c[1] << 8 | c[2];
        }
    }
    return rgb;
}

DecodedImage Decode(const std::string& name) {
    Bytes file = ReadBytes(name);
    return file.size() >= 2 && file[0] == 'B' ? DecodeBmp(file) : DecodePng(file);
}

// The files of a scratch directory, as a file manager lists them.
std::vector<std::string> Files(const ScratchDirectory& dir) { return DirectoryEntries(dir.path()); }

// ---- The round trip ---------------------------------------------------------------

struct RoundTrip {
    std::string mode;                 // -m
    std::vector<std::string> extra;   // further options of the making
    bool interlace = false;
    bool paletteFile = false;
    bool previewPng = true;
    std::string picture = "png";      // png, jpeg, bmp, or bsaved (a --palette of a BSAVE'd dump)
};

void PrintTo(const RoundTrip& c, std::ostream* out) {
    *out << "-m " << c.mode << (c.interlace ? " -i" : "") << (c.paletteFile ? " --palette-file" : "");
    for (const std::string& word : c.extra) *out << " " << word;
    *out << " from " << c.picture << ", preview " << (c.previewPng ? "png" : "bmp");
}

// What each mode's screen file is called, and the characters of its second field.
std::string Extension(const std::string& mode) {
    if (mode == "sc10") return "SCA";
    if (mode == "sc11") return "SCB";
    if (mode == "sc12") return "SCC";
    return "SC" + mode.substr(2);
}

std::vector<RoundTrip> RoundTrips() {
    std::vector<RoundTrip> cases;
    const std::vector<std::string> modes = {"sc5", "sc6", "sc7", "sc8", "sc10", "sc11", "sc12"};
    for (const std::string& mode : modes) {
        bool palette = mode != "sc8" && mode != "sc12";
        for (const char* dither : {"none", "floyd-steinberg", "atkinson", "ordered"}) {
            RoundTrip c;
            c.mode = mode;
            c.extra = {"--dither", dither};
            c.previewPng = std::string(dither) != "atkinson";
            cases.push_back(c);
        }
        RoundTrip pair;
        pair.mode = mode;
        pair.interlace = true;
        pair.paletteFile = palette;
        cases.push_back(pair);
        RoundTrip full;
        full.mode = mode;
        full.extra = {"--colours", "full", "--fit", "pad", "--background", "#30a0ff"};
        full.paletteFile = palette;
        cases.push_back(full);
        RoundTrip stretched;
        stretched.mode = mode;
        stretched.extra = {"--fit", "stretch", "--aspect", "50hz"};
        stretched.picture = "jpeg";
        stretched.previewPng = false;
        cases.push_back(stretched);
        RoundTrip sixty;
        sixty.mode = mode;
        sixty.extra = {"--aspect", "60hz"};
        sixty.picture = "bmp";
        cases.push_back(sixty);
        if (palette) {
            RoundTrip powerOn;
            powerOn.mode = mode;
            powerOn.extra = {"-p", "power-on", "--dither", "ordered"};
            powerOn.paletteFile = true;
            cases.push_back(powerOn);
            RoundTrip given;
            given.mode = mode;
            given.extra = {"--palette"};  // the palette file follows
            given.picture = "bsaved";
            cases.push_back(given);
        }
    }
    RoundTrip laceFull;
    laceFull.mode = "sc7";
    laceFull.interlace = true;
    laceFull.extra = {"--colours", "full", "--dither", "none", "--aspect", "60hz"};
    laceFull.previewPng = false;
    cases.push_back(laceFull);
    return cases;
}

class MakeRoundTrip : public ::testing::TestWithParam<RoundTrip> {};
INSTANTIATE_TEST_SUITE_P(EveryModeAndOption, MakeRoundTrip, ::testing::ValuesIn(RoundTrips()));

// The palette table a given palette comes from: 16 colours of every level.
Bytes GivenPaletteTable() {
    Bytes table(32);
    for (int i = 0; i < 16; ++i) {
        table[2 * i] = static_cast<uint8_t>((i / 2) << 4 | (7 - i % 8));
        table[2 * i + 1] = static_cast<uint8_t>((i * 3) % 8);
    }
    return table;
}

TEST_P(MakeRoundTrip, TheScreenDecodesToExactlyThePreview) {
    const RoundTrip& c = GetParam();
    ScratchDirectory dir;
    // Twice the lines for a pair, so that both fields have a picture of their own.
    const int width = 300, height = c.interlace ? 380 : 190;
    Bytes rgb = PhotoRgb(width, height, 7);
    std::string picture = dir.Path("picture.input");  // no name to tell its kind: its content does
    if (c.picture == "jpeg") {
        WriteBytes(picture, fixtures::MakeJpeg(width, height, rgb, 90));
    } else if (c.picture == "bmp") {
        fixtures::BmpFixture fixture;
        fixture.width = width;
        fixture.height = -height;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                fixture.pixels.insert(fixture.pixels.end(), {p[2], p[1], p[0]});
            }
            while (fixture.pixels.size() % 4 != 0) fixture.pixels.push_back(0);
        }
        WriteBytes(picture, fixtures::MakeBmp(fixture));
    } else {
        WriteBytes(picture, fixtures::RgbPng(width, height, rgb));
    }
    std::string screen = dir.Path("MADE." + Extension(c.mode));
    std::string preview = dir.Path(c.previewPng ? "preview.png" : "preview.bmp");
    std::vector<std::string> make = {picture, "-m", c.mode, "-o", screen, "--preview", preview};
    if (c.interlace) make.push_back("-i");
    if (c.paletteFile) make.push_back("--palette-file");
    for (const std::string& word : c.extra) make.push_back(word);
    if (c.picture == "bsaved") {
        // A palette saved with BSAVE from video memory: the header, then the table.
        Bytes saved = {0xFE, 0x80, 0x76, 0x9F, 0x76, 0x00, 0x00};
        Bytes table = GivenPaletteTable();
        saved.insert(saved.end(), table.begin(), table.end());
        WriteBytes(dir.Path("given.pal"), saved);
        make.push_back(dir.Path("given.pal"));
    }
    RunResult made = RunConverter(make);
    ASSERT_EQ(made.status, 0) << made.errors;
    EXPECT_EQ(made.errors, "");

    // Converted back by PIXADOR, as a user would, into a bitmap of the preview's kind.
    std::string back = dir.Path(c.previewPng ? "back.png" : "back.bmp");
    std::vector<std::string> convert;
    std::string ext = Extension(c.mode);
    std::string second = dir.Path("MADE.S1" + ext.substr(2));
    if (c.interlace) {
        ASSERT_TRUE(Exists(second)) << "the second field";
        convert = {"-i", screen, second};
    } else {
        EXPECT_FALSE(Exists(second));
        convert = {screen};
    }
    convert.insert(convert.end(), {"-o", back});
    for (size_t k = 0; k + 1 < c.extra.size(); ++k) {
        if (c.extra[k] == "--colours") convert.insert(convert.end(), {"--colours", c.extra[k + 1]});
    }
    RunResult converted = RunConverter(convert);
    ASSERT_EQ(converted.status, 0) << converted.errors;
    EXPECT_EQ(converted.errors, "") << "the screen has its palette";
    EXPECT_EQ(ReadBytes(back), ReadBytes(preview)) << "the preview is what PIXADOR makes of the screen file";

    std::string paletteFile = dir.Path("MADE.PL" + ext.substr(2));
    EXPECT_EQ(Exists(paletteFile), c.paletteFile);
    if (c.paletteFile) {
        // The palette file holds the dump's table: without it the screen shows the same.
        Bytes palette = ReadBytes(paletteFile);
        ASSERT_EQ(palette.size(), 32u);
        Bytes dump = ReadBytes(screen);
        size_t table = 7 + (c.mode == "sc5" || c.mode == "sc6" ? 0x7680 : 0xFA80);
        ASSERT_GE(dump.size(), table + 32);
        EXPECT_EQ(Bytes(dump.begin() + table, dump.begin() + table + 32), palette);
        std::filesystem::remove(paletteFile);
        std::filesystem::remove(back);
        ASSERT_EQ(RunConverter(convert).status, 0);
        EXPECT_EQ(ReadBytes(back), ReadBytes(preview)) << "from the dump's own table";
    }
    if (c.picture == "bsaved") {
        // The given colours, kept exactly.
        Bytes dump = ReadBytes(screen);
        size_t table = 7 + (c.mode == "sc5" || c.mode == "sc6" ? 0x7680 : 0xFA80);
        ASSERT_GE(dump.size(), table + 32);
        EXPECT_EQ(Bytes(dump.begin() + table, dump.begin() + table + 32), GivenPaletteTable());
    }
    for (const std::string& name : Files(dir)) EXPECT_NE(name.rfind(".pixador-", 0), 0u) << name;
}

// ---- Pictures that fit ------------------------------------------------------------

struct FitCase {
    std::string mode;
    int width, height;  // the mode's picture (SCREEN 6 and 7: each line once)
};

class MakeLossless : public ::testing::TestWithParam<FitCase> {};
INSTANTIATE_TEST_SUITE_P(EveryMode, MakeLossless,
                         ::testing::Values(FitCase{"sc5", 256, 212}, FitCase{"sc6", 512, 212}, FitCase{"sc7", 512, 212},
                                           FitCase{"sc8", 256, 212}, FitCase{"sc10", 256, 212},
                                           FitCase{"sc11", 256, 212}, FitCase{"sc12", 256, 212}),
                         [](const ::testing::TestParamInfo<FitCase>& info) { return info.param.mode; });

// A picture made of a screen's own colours at the screen's size comes back pixel
// for pixel, whatever the dithering: what an MSX shows, made again, is the same.
TEST_P(MakeLossless, APictureInTheScreensColoursComesBackUnchanged) {
    const FitCase& c = GetParam();
    ScratchDirectory dir;
    WriteBytes(dir.Path("photo.png"), fixtures::RgbPng(333, 250, PhotoRgb(333, 250, 11)));
    ASSERT_EQ(RunConverter({dir.Path("photo.png"), "-m", c.mode, "-o", dir.Path("FIRST.SCR"), "--preview",
                            dir.Path("first.png")})
                  .status,
              0);
    DecodedImage first = Decode(dir.Path("first.png"));
    ASSERT_TRUE(first.ok) << first.error;
    std::vector<uint32_t> shown = RgbOf(first);
    // SCREEN 6 and 7 show each line twice: the picture has each once.
    const int repeat = first.height / c.height;
    ASSERT_EQ(first.width, c.width);
    ASSERT_EQ(first.height, c.height * repeat);
    Bytes rgb;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            uint32_t p = shown[static_cast<size_t>(y * repeat) * c.width + x];
            rgb.insert(rgb.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)});
        }
    }
    WriteBytes(dir.Path("fits.png"), fixtures::RgbPng(c.width, c.height, rgb));
    for (const char* dither : {"none", "floyd-steinberg", "atkinson", "ordered"}) {
        SCOPED_TRACE(dither);
        RunResult again = RunConverter({dir.Path("fits.png"), "-m", c.mode, "--dither", dither, "-y", "-o",
                                        dir.Path("AGAIN.SCR"), "--preview", dir.Path("again.png")});
        ASSERT_EQ(again.status, 0) << again.errors;
        DecodedImage second = Decode(dir.Path("again.png"));
        ASSERT_TRUE(second.ok) << second.error;
        EXPECT_EQ(RgbOf(second), shown);
        std::filesystem::remove(dir.Path("again.png"));
    }
}

// ---- What goes with what ---------------------------------------------------------

struct Refusal {
    std::vector<std::string> words;  // "@" stands for the scratch directory
    int status;
    const char* says;
};

void PrintTo(const Refusal& c, std::ostream* out) {
    *out << "pixador-convert";
    for (const std::string& word : c.words) *out << " " << word;
}

class MakeRefusal : public ::testing::TestWithParam<Refusal> {};
INSTANTIATE_TEST_SUITE_P(
    Cases, MakeRefusal,
    ::testing::Values(
        Refusal{{"@/photo.png", "-o", "@/out.png"}, 1, "photo.png: is a picture, and @/out.png would be a picture again"},
        Refusal{{"@/photo.png", "-m", "sc5", "-o", "@/out.bmp"}, 1, "would be a picture again"},
        Refusal{{"@/GIRL.SC8", "-o", "@/OUT.SC5"}, 1, "GIRL.SC8: is an MSX screen, and @/OUT.SC5 would be one again"},
        Refusal{{"@/photo.png", "-d", "@/out"}, 1, "photo.png: is a picture: give the MSX screen to make with -m sc2|sc4|sc5|"},
        Refusal{{"@/photo.png", "-o", "@/OUT"}, 1, "give the MSX screen to make with -m"},
        Refusal{{"@/GIRL.SC8", "--dither", "none", "-m", "sc8", "-d", "@/out"}, 1,
                "GIRL.SC8: is an MSX screen, not a picture: --dither is for making screens of pictures"},
        Refusal{{"@/photo.png", "-p", "power-on", "-o", "@/OUT.SC8"}, 1, "SCREEN 8 has no palette"},
        Refusal{{"@/photo.png", "-m", "sc7", "-t", "png", "-d", "@/out"}, 1, "-t (--type) is for the bitmaps made of screens"},
        Refusal{{"@/photo.png", "-o", "@/OUT.SC5", "-s", "64"}, 2, "names an MSX screen, made of a picture; -s (--size)"},
        Refusal{{"@/photo.png", "-o", "@/OUT.SC5", "-y", "--in-place"}, 2, "--in-place is for the bitmaps"},
        Refusal{{"@/photo.png", "--fit", "pad", "-o", "@/out.png"}, 2, "--fit is for making an MSX screen of a picture"},
        Refusal{{"@/GIRL.SC8", "-s", "64", "--aspect", "60hz", "-o", "@/g.png"}, 2, "it takes no --aspect 60hz"},
        Refusal{{"@/photo.png", "--palette-file", "-o", "@/OUT.SC8"}, 2, "--palette-file: SCREEN 8 has no palette"},
        Refusal{{"@/photo.png", "--palette-file", "-m", "sc5", "-o", "-"}, 2, "not beside standard output"},
        Refusal{{"@/photo.png", "--preview", "@/p.gif", "-o", "@/OUT.SC5"}, 2, "--preview needs a name ending in .png"},
        Refusal{{"@/photo.png", "--preview", "@/p.png", "-m", "sc5", "-d", "@/out"}, 2, "use -o, not -d"},
        Refusal{{"@/photo.png", "--dither", "diffuse", "-o", "@/OUT.SC5"}, 2,
                "unknown dithering \"diffuse\": use none, floyd-steinberg, atkinson or ordered"},
        Refusal{{"@/photo.png", "--fit", "fill", "-o", "@/OUT.SC5"}, 2, "unknown fit \"fill\": use crop, pad or stretch"},
        Refusal{{"@/photo.png", "--aspect", "ntsc", "-o", "@/OUT.SC5"}, 2, "use square, 60hz or 50hz"},
        Refusal{{"@/photo.png", "--background", "red", "-o", "@/OUT.SC5"}, 2, "--background needs a colour as #RRGGBB"},
        Refusal{{"-i", "@/photo.png", "-m", "sc7", "-o", "-"}, 2, "or one picture and -o NAME.SC7"},
        Refusal{{"-i", "@/photo.png", "@/photo.png", "-o", "@/OUT.SC7"}, 1,
                "photo.png: is a picture: it makes both fields of an interlaced pair itself"},
        Refusal{{"-i", "@/GIRL.SC8", "-o", "@/OUT.SC8"}, 1, "GIRL.SC8: is an MSX screen, and"},
        Refusal{{"@/photo.png", "-p", "@/short.pl5", "-o", "@/OUT.SC5"}, 1,
                "short.pl5: not a palette file: it holds fewer than the 32 bytes of 16 colours"},
        Refusal{{"@/photo.png", "-p", "@/missing.pl5", "-o", "@/OUT.SC5"}, 1, "missing.pl5: cannot open:"},
        Refusal{{"@/broken.png", "-o", "@/OUT.SC5"}, 1, "broken.png: cannot read the picture: "},
        Refusal{{"@/cut.jpg", "-o", "@/OUT.SC8"}, 1, "cut.jpg: cannot read the picture: "},
        Refusal{{"@/photo.png", "-o", "@/GIRL.SC8"}, 1, "GIRL.SC8: already exists; use -y (--overwrite)"}));

TEST_P(MakeRefusal, IsToldInOneLineAndWritesNothing) {
    const Refusal& c = GetParam();
    ScratchDirectory dir;
    Bytes photo = fixtures::RgbPng(40, 30, PhotoRgb(40, 30, 3));
    WriteBytes(dir.Path("photo.png"), photo);
    Bytes broken = photo;
    broken.resize(broken.size() / 2);
    WriteBytes(dir.Path("broken.png"), broken);
    Bytes jpeg = fixtures::MakeJpeg(40, 30, PhotoRgb(40, 30, 3));
    jpeg.resize(jpeg.size() - 40);
    WriteBytes(dir.Path("cut.jpg"), jpeg);
    WriteScreenFile(dir.Path("GIRL.SC8"), NoiseBytes(54272, 1), 0xD3FF);
    WriteBytes(dir.Path("short.pl5"), Bytes(31, 0x11));
    std::vector<std::string> before = Files(dir);
    Bytes girl = ReadBytes(dir.Path("GIRL.SC8"));
    std::vector<std::string> words;
    for (std::string word : c.words) {
        if (word[0] == '@') word = dir.path() + word.substr(1);
        words.push_back(word);
    }
    RunResult run = RunConverter(words);
    EXPECT_EQ(run.status, c.status) << run.errors;
    std::string says = c.says;
    for (size_t at; (at = says.find('@')) != std::string::npos;) says.replace(at, 1, dir.path());
    EXPECT_NE(run.errors.find(says), std::string::npos) << run.errors;
    // One line, with the usage lines after it for a wrong command line.
    EXPECT_EQ(run.errors.rfind("pixador-convert: ", 0), 0u) << run.errors;
    if (c.status == 1) {
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    }
    std::vector<std::string> after = Files(dir);
    after.erase(std::remove(after.begin(), after.end(), "out"), after.end());  // -d makes its folder first
    EXPECT_EQ(after, before) << "nothing written";
    EXPECT_EQ(ReadBytes(dir.Path("GIRL.SC8")), girl);
    EXPECT_EQ(run.output, "");
}

// ---- Whole or not at all ----------------------------------------------------------

// The files of one picture go in place together: one of them there already
// (without -y) stops all of them, and with -y all of them are replaced.
TEST(MakeScreens, TheFilesOfOnePictureArePutInPlaceTogether) {
    for (const char* existing : {"LACE.SC7", "LACE.S17", "LACE.PL7", "lace.png"}) {
        SCOPED_TRACE(existing);
        ScratchDirectory dir;
        WriteBytes(dir.Path("photo.jpg"), fixtures::MakeJpeg(64, 64, PhotoRgb(64, 64, 5)));
        WriteBytes(dir.Path(existing), Bytes{'o', 'l', 'd'});
        std::vector<std::string> make = {"-i", dir.Path("photo.jpg"), "-o", dir.Path("LACE.SC7"), "--palette-file",
                                         "--preview", dir.Path("lace.png")};
        RunResult refused = RunConverter(make);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.errors, "pixador-convert: " + dir.Path(existing) + ": already exists; use -y (--overwrite) "
                                                                              "to replace it\n");
        EXPECT_EQ(Files(dir), (std::vector<std::string>{existing, "photo.jpg"})) << "none of the others written";
        EXPECT_EQ(ReadBytes(dir.Path(existing)), (Bytes{'o', 'l', 'd'}));

        make.push_back("-y");
        RunResult replaced = RunConverter(make);
        ASSERT_EQ(replaced.status, 0) << replaced.errors;
        EXPECT_EQ(Files(dir), (std::vector<std::string>{"LACE.PL7", "LACE.S17", "LACE.SC7", "lace.png", "photo.jpg"}));
        EXPECT_NE(ReadBytes(dir.Path(existing)), (Bytes{'o', 'l', 'd'}));
    }
}

// A preview that cannot be written (its folder is missing) leaves no screen either.
TEST(MakeScreens, AFailingFileWritesNoneOfTheOthers) {
    ScratchDirectory dir;
    WriteBytes(dir.Path("photo.png"), fixtures::RgbPng(50, 40, PhotoRgb(50, 40, 2)));
    RunResult run = RunConverter({dir.Path("photo.png"), "-o", dir.Path("OUT.SC5"), "--palette-file", "--preview",
                                  dir.Path("missing/preview.png")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("missing/preview.png: cannot write"), std::string::npos) << run.errors;
    EXPECT_EQ(Files(dir), std::vector<std::string>{"photo.png"});
    // A full disk (the size limit of the shell) while the files are written: none.
    RunSetup limited;
    limited.shellBefore = "ulimit -f 40";  // 20 KiB: the palette file fits, the screen does not
    RunResult full = RunConverter(limited, {dir.Path("photo.png"), "-o", dir.Path("OUT.SC5"), "--palette-file"});
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.errors.find("OUT.SC5: cannot write"), std::string::npos) << full.errors;
    EXPECT_EQ(Files(dir), std::vector<std::string>{"photo.png"});
}

// A stopping signal while a picture is read, its four files begun under names of
// their own (as on a file system without unnamed files): one signal stops the job
// at its next step, a second ends the program at once; either way none of the four
// temporary files is left, nor any of the files.
class MakeInterrupted : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Signals, MakeInterrupted, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "x" + std::to_string(info.param); });

TEST_P(MakeInterrupted, LeavesNoneOfItsFiles) {
    const int times = GetParam();
    ScratchDirectory dir;
    std::filesystem::create_directory(dir.Path("out"));
    WriteBytes(dir.Path("tall.png"), fixtures::RgbPng(120, 200, PhotoRgb(120, 200, 9)));
    std::string out = dir.Path("out"), picture = dir.Path("tall.png"), screen = out + "/LACE.SC7",
                preview = out + "/lace.png", messages = dir.Path("messages");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UseUnnamedTemporaryFiles(FALSE);
        CatchInterrupt();
        win16::SetReadLimit([&](UINT count) {
            for (int i = 0; i < times; ++i) ::raise(SIGINT);
            return static_cast<long>(count);
        });
        CliOptions options;
        options.output = screen.c_str();
        options.interlace = true;
        options.writePaletteFile = true;
        options.preview = preview.c_str();
        options.previewPng = true;
        options.quiet = true;
        options.screens.push_back(picture.c_str());
        FILE* told = std::fopen(messages.c_str(), "w");
        int status = ConvertAll(options, nullptr, told);
        std::fclose(told);
        ::_exit(status);
    }
    int raw = WaitForChild(child, 20);
    ASSERT_NE(raw, -1) << "the run did not end within 20 seconds of the signal";
    if (times == 1) {
        ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
        EXPECT_EQ(WEXITSTATUS(raw), EXIT_INTERRUPTED);
        Bytes told = ReadBytes(messages);
        EXPECT_EQ(std::string(told.begin(), told.end()), "pixador-convert: " + screen + ": interrupted; not written\n");
    } else {
        ASSERT_TRUE(WIFSIGNALED(raw)) << "a second signal ends the program at once";
        EXPECT_EQ(WTERMSIG(raw), SIGINT);
    }
    EXPECT_EQ(DirectoryEntries(out), std::vector<std::string>{}) << "no temporary file, no screen";
}

// ---- Batches, pipes and the pictures' own rules ---------------------------------

TEST(MakeScreens, ABatchMakesEachPictureIntoItsScreenInOrder) {
    ScratchDirectory dir;
    std::vector<std::string> words = {"-m", "sc8", "-j", "4", "-q"};
    for (int i = 0; i < 12; ++i) {
        std::string name = dir.Path("p" + std::to_string(i) + (i % 3 == 0 ? ".jpg" : ".png"));
        Bytes rgb = PhotoRgb(60 + i, 50, static_cast<unsigned>(i));
        WriteBytes(name, i % 3 == 0 ? fixtures::MakeJpeg(60 + i, 50, rgb) : fixtures::RgbPng(60 + i, 50, rgb));
        words.push_back(name);
        if (i == 4 || i == 9) {
            // A broken one between them, told in its turn.
            std::string bad = dir.Path("bad" + std::to_string(i) + ".png");
            WriteBytes(bad, Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0});
            words.push_back(bad);
        }
    }
    // A screen among them is converted as ever.
    WriteScreenFile(dir.Path("GIRL.SC8"), NoiseBytes(54272, 4), 0xD3FF);
    words.push_back(dir.Path("GIRL.SC8"));
    words.insert(words.end(), {"-d", dir.Path("out")});
    RunResult run = RunConverter(words);
    EXPECT_EQ(run.status, 1);
    size_t first = run.errors.find("bad4.png: cannot read the picture");
    size_t second = run.errors.find("bad9.png: cannot read the picture");
    EXPECT_NE(first, std::string::npos) << run.errors;
    EXPECT_NE(second, std::string::npos) << run.errors;
    EXPECT_LT(first, second) << "in the order of the command line";
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 2) << run.errors;
    std::vector<std::string> made = DirectoryEntries(dir.Path("out"));
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i) expected.push_back("p" + std::to_string(i) + ".SC8");
    expected.push_back("GIRL.BMP");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(made, expected);
    for (int i = 0; i < 12; ++i) {
        Bytes screen = ReadBytes(dir.Path("out/p" + std::to_string(i) + ".SC8"));
        ASSERT_EQ(screen.size(), 7u + 0xD400);
        EXPECT_EQ(Bytes(screen.begin(), screen.begin() + 7), (Bytes{0xFE, 0, 0, 0xFF, 0xD3, 0, 0}));
    }
    // The same from one thread: the same bytes.
    words[3] = "1";
    words.back() = dir.Path("one");
    ASSERT_EQ(RunConverter(words).status, 1);
    for (const std::string& name : made) EXPECT_EQ(ReadBytes(dir.Path("one/" + name)), ReadBytes(dir.Path("out/" + name))) << name;
}

TEST(MakeScreens, APictureFromStandardInputToStandardOutput) {
    ScratchDirectory dir;
    WriteBytes(dir.Path("photo.jpg"), fixtures::MakeJpeg(120, 90, PhotoRgb(120, 90, 8)));
    ASSERT_EQ(RunConverter({dir.Path("photo.jpg"), "-o", dir.Path("FILE.SC5")}).status, 0);
    RunSetup piped;
    piped.stdinFrom = dir.Path("photo.jpg");
    piped.stdoutTo = dir.Path("piped.SC5");
    RunResult run = RunConverter(piped, {"-m", "sc5", "-", "-o", "-", "--preview", dir.Path("p.png")});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(ReadBytes(dir.Path("piped.SC5")), ReadBytes(dir.Path("FILE.SC5")));
    EXPECT_TRUE(Exists(dir.Path("p.png")));
}

// A transparent picture shows the background, and a padded one has it around.
TEST(MakeScreens, TheBackgroundFillsWhatThePictureDoesNotCover) {
    ScratchDirectory dir;
    fixtures::PngFixture clear;
    clear.width = 256;
    clear.height = 212;
    clear.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    clear.rows.assign(static_cast<size_t>(256) * 212 * 4, 0);  // every pixel transparent
    WriteBytes(dir.Path("clear.png"), fixtures::MakePng(clear));
    WriteBytes(dir.Path("wide.png"), fixtures::RgbPng(200, 50, Bytes(200 * 50 * 3, 0)));
    struct Case {
        std::vector<std::string> words;
        uint32_t top, middle;  // the preview's colour at the top and in the middle
    } cases[] = {
        {{dir.Path("clear.png")}, 0x000000, 0x000000},
        {{dir.Path("clear.png"), "--background", "white"}, 0xFCFCFC, 0xFCFCFC},
        {{dir.Path("clear.png"), "--background", "#ff0000"}, 0xFC0000, 0xFC0000},
        {{dir.Path("wide.png"), "--fit", "pad", "--background", "#fff"}, 0xFCFCFC, 0x000000},
        {{dir.Path("wide.png"), "--fit", "stretch", "--background", "#fff"}, 0x000000, 0x000000},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = c.words;
        words.insert(words.end(), {"-m", "sc8", "--dither", "none", "-y", "-o", dir.Path("OUT.SC8"), "--preview",
                                   dir.Path("p.bmp")});
        RunResult run = RunConverter(words);
        ASSERT_EQ(run.status, 0) << run.errors;
        DecodedImage shown = Decode(dir.Path("p.bmp"));
        ASSERT_TRUE(shown.ok);
        std::vector<uint32_t> rgb = RgbOf(shown);
        EXPECT_EQ(rgb[0], c.top) << words[1];
        EXPECT_EQ(rgb[106 * 256 + 128], c.middle) << words[1];
        std::filesystem::remove(dir.Path("p.bmp"));
    }
}

// The pixel shape of a real MSX crops a wide picture less than square pixels do.
TEST(MakeScreens, TheAspectChangesWhatIsCropped) {
    ScratchDirectory dir;
    // Black with white lines 40 pixels from the left and right edges: square pixels
    // keep the middle 256 columns, the wider ones of a 50 Hz MSX the middle 352.
    Bytes rgb(400 * 212 * 3, 0);
    for (int y = 0; y < 212; ++y) {
        for (int x : {40, 359}) std::fill_n(&rgb[(static_cast<size_t>(y) * 400 + x) * 3], 3, 255);
    }
    WriteBytes(dir.Path("wide.png"), fixtures::RgbPng(400, 212, rgb));
    auto whiteColumns = [&](const char* aspect) {
        RunResult run = RunConverter({dir.Path("wide.png"), "-m", "sc8", "--dither", "none", "--aspect", aspect, "-y",
                                      "-o", dir.Path("OUT.SC8"), "--preview", dir.Path("p.bmp")});
        EXPECT_EQ(run.status, 0) << run.errors;
        std::vector<uint32_t> shown = RgbOf(Decode(dir.Path("p.bmp")));
        int white = 0;
        for (int x = 0; x < 256 && !shown.empty(); ++x) white += shown[100 * 256 + x] > 0x808080 ? 1 : 0;
        return white;
    };
    EXPECT_EQ(whiteColumns("square"), 0) << "square pixels: the frame is cut off";
    EXPECT_GT(whiteColumns("50hz"), 0) << "wide pixels take in more of the picture";
}

}  // namespace
}  // namespace cli_test
