// The job that makes a screen of a picture, through a recording host: its
// questions, failures and reports, stopping at any of them, failing at any write
// or read, always releasing what it took and leaving only whole files; and the
// names of a made screen's files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "jobs/make_screen.h"
#include "jobs/outfile.h"
#include "tests/support/job_failures.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/temp_dir.h"
#include "win16/kernel_faults.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A 24-bit top-down BMP of a few colours, 100 × 80 (no mode's size).
Bytes Picture() {
    fixtures::BmpFixture fixture;
    fixture.width = 100;
    // A negative height is how a BMP says its rows run from the top down. At 100 * 3 = 300 bytes a
    // row is a multiple of 4, so it needs no padding.
    fixture.height = -80;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 100; ++x) {
            // The largest values are 99 * 2 = 198 and 79 * 3 = 237, so no cast wraps; the third
            // byte changes in steps of 16.
            fixture.pixels.insert(fixture.pixels.end(), {static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 3),
                                                   static_cast<uint8_t>((x ^ y) & 0xF0)});
        }
    }
    return fixtures::MakeBmp(fixture);
}

// Notes every question and failure ("replace OUT.S15", "cannot write OUT.SC5") and
// every report, answering from its fields.
struct Recording {
    bool replace = true;
    // False leaves the host's last callback null, and the job then tells a failure through the
    // callback without a reason.
    bool withReasons = true;
    size_t cancelAt = 0;  // asks to stop at this report (0: never)
    std::vector<std::string> told;
    std::vector<int> reports;

    // The callbacks are plain function pointers, so they capture nothing and reach this object
    // through the context pointer. The host therefore holds the Recording's address and must not
    // be used after it is gone.
    JobHost Host() {
        return JobHost{this,
                       ProgressSink{this, [](void* c, int p) { static_cast<Recording*>(c)->reports.push_back(p); },
                                    [](void* c) -> BOOL {
                                        auto* r = static_cast<Recording*>(c);
                                        // Counts the reports already added, so cancelAt 1 stops at
                                        // the first. Once reached, the answer stays yes. The test
                                        // for 0 is needed because size() >= 0 holds from the
                                        // start.
                                        return r->cancelAt != 0 && r->reports.size() >= r->cancelAt;
                                    }},
                       [](void*, const ShortDataFound*) -> BOOL {
                           ADD_FAILURE() << "a picture has no short data";
                           return FALSE;
                       },
                       [](void* c, LPCSTR name) -> BOOL {
                           auto* r = static_cast<Recording*>(c);
                           r->told.push_back("replace " + BaseName(name));
                           return r->replace;
                       },
                       [](void* c, JobFailure failure, LPCSTR file, int) {
                           static_cast<Recording*>(c)->told.push_back(std::string(FailureName(failure)) + " " +
                                                                      BaseName(file));
                       },
                       nullptr,
                       withReasons ? [](void* c, JobFailure failure, LPCSTR file, LPCSTR reason) {
                           static_cast<Recording*>(c)->told.push_back(std::string(FailureName(failure)) + " " +
                                                                      BaseName(file) + ": " + reason);
                       } : static_cast<void (*)(void*, JobFailure, LPCSTR, LPCSTR)>(nullptr)};
    }
};

class MakeJob : public ::testing::Test {
protected:
    void SetUp() override {
        picture = dir.Write("picture.bmp", Picture());
        screens[0] = dir.File("OUT.SC5");
        screens[1] = dir.File("OUT.S15");
        paletteFile = dir.File("OUT.PL5");
        preview = dir.File("preview.png");
    }
    void TearDown() override {
        // The hooks outlive a test, so all three are removed before the next one, also when an
        // ASSERT ended this one early.
        win16::SetWriteFailure({});
        win16::SetReadLimit({});
        win16::SetAllocationFailure({});
        EXPECT_EQ(win16::OpenFileCount(), 0) << "every file is closed";
        EXPECT_EQ(win16::LiveGlobalBlockCount(), 0) << "every block is released";
    }
    // SCREEN 5 interlaced, with its palette file and a preview.
    MakeRequest Everything() {
        // The request only points at the fixture's strings, so they have to stay unchanged while a
        // job uses it. Tests start from this full request and change the part they are about.
        MakeRequest request;
        request.picture = picture.c_str();
        request.options = DefaultEncodeOptions(ENCODE_SC5);
        request.options.interlaced = TRUE;
        request.screens[0] = screens[0].c_str();
        request.screens[1] = screens[1].c_str();
        request.paletteFile = paletteFile.c_str();
        request.preview = preview.c_str();
        request.previewPng = TRUE;
        return request;
    }
    std::vector<std::string> Names() const {
        // Sorted because a directory lists its names in no fixed order. Capitals sort before small
        // letters, so the OUT files come before picture.bmp. Tests compare the whole list, so a
        // leftover working file would show too.
        std::vector<std::string> names = dir.Names();
        std::sort(names.begin(), names.end());
        return names;
    }
    TempDir dir;
    std::string picture, screens[2], paletteFile, preview;
};

TEST_F(MakeJob, WritesEveryFileAndReportsInOrder) {
    Recording recording;
    JobHost host = recording.Host();
    MakeRequest request = Everything();
    ASSERT_EQ(RunMakeScreenJob(&request, &host), JOB_DONE);
    EXPECT_TRUE(recording.told.empty());
    EXPECT_EQ(Names(), (std::vector<std::string>{"OUT.PL5", "OUT.S15", "OUT.SC5", "picture.bmp", "preview.png"}));
    // 7 header bytes and 0x76A0 = 30368 of data make 30375. The palette file has its 32 bytes
    // alone, with no header.
    EXPECT_EQ(ReadWholeFile(screens[0]).size(), 7u + 0x76A0);
    EXPECT_EQ(ReadWholeFile(paletteFile).size(), 32u);
    // 0 after the read, the picture read, the encoding's steps, the files, the preview's rows.
    const std::vector<int>& r = recording.reports;
    ASSERT_GE(r.size(), 8u);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(std::vector<int>(r.begin() + 1, r.begin() + 6), (std::vector<int>{10, 28, 40, 70, 80}));
    // Equal neighbours are allowed, but progress never goes back. With the last report from 94 to
    // 96, the job itself never reports 100.
    EXPECT_TRUE(std::is_sorted(r.begin(), r.end()));
    EXPECT_LE(r.back(), 96);
    EXPECT_GE(r.back(), 94);
}

// Stopped at any report: nothing is written, everything is released.
TEST_F(MakeJob, StopsAtEveryReportLeavingNothing) {
    // An unstopped run comes first, to learn how many reports there are. Its files are then
    // removed, since a later run would otherwise ask about replacing them and they would spoil the
    // list of names.
    Recording whole;
    JobHost wholeHost = whole.Host();
    MakeRequest request = Everything();
    ASSERT_EQ(RunMakeScreenJob(&request, &wholeHost), JOB_DONE);
    for (const std::string& name : {screens[0], screens[1], paletteFile, preview}) ::unlink(name.c_str());
    // Each of the first steps, then every fifth of the preview's rows, and the last.
    std::vector<size_t> stops;
    // Gives stops 1 to 8, then 13, 18 and on by five. The last report is added by itself as the
    // steps may miss it; if they hit it, that stop just runs twice.
    for (size_t at = 1; at <= whole.reports.size(); at += at < 8 ? 1 : 5) stops.push_back(at);
    stops.push_back(whole.reports.size());
    for (size_t at : stops) {
        SCOPED_TRACE(at);
        Recording recording;
        recording.cancelAt = at;
        JobHost host = recording.Host();
        EXPECT_EQ(RunMakeScreenJob(&request, &host), JOB_CANCELLED);
        EXPECT_EQ(recording.reports.size(), at) << "no report after the stop";
        // Even a stop at the last report, with the encoding done, leaves only the picture: nothing
        // the job has written by then stays in the directory.
        EXPECT_EQ(Names(), std::vector<std::string>{"picture.bmp"});
        EXPECT_EQ(win16::OpenFileCount(), 0);
        EXPECT_EQ(win16::LiveGlobalBlockCount(), 0);
    }
}

// A write that fails, whichever it is: told once, and no file is in place.
TEST_F(MakeJob, AFailedWriteAnywhereLeavesNoFile) {
    // The failing write moves on by one each round until the job makes fewer writes than that, and
    // then the break ends the loop; 12 is only an upper bound.
    for (int failing = 0; failing < 12; ++failing) {
        SCOPED_TRACE(failing);
        // True for one write alone: with failing 2, the third. Later writes would succeed, so a
        // job that overlooked the failure would go on and leave files. The counter lives in the
        // lambda and starts at 0 each round.
        win16::SetWriteFailure([failing, writes = 0]() mutable { return writes++ == failing; });
        Recording recording;
        JobHost host = recording.Host();
        MakeRequest request = Everything();
        JobResult result = RunMakeScreenJob(&request, &host);
        win16::SetWriteFailure({});
        if (result == JOB_DONE) {
            // Fewer writes than that: the whole group is there.
            EXPECT_EQ(Names().size(), 5u);
            break;
        }
        EXPECT_EQ(result, JOB_ENDED);
        ASSERT_EQ(recording.told.size(), 1u);
        EXPECT_EQ(recording.told[0].rfind("cannot write ", 0), 0u) << recording.told[0];
        EXPECT_EQ(Names(), std::vector<std::string>{"picture.bmp"});
    }
}

TEST_F(MakeJob, AskedAboutEachFileThatIsThere) {
    // Only two of the four files to be written exist, so a run answered Yes asks two questions,
    // the screen before the preview, and none about OUT.SC5 or OUT.PL5.
    dir.Write("OUT.S15", Bytes{'o', 'l', 'd'});
    dir.Write("preview.png", Bytes{'o', 'l', 'd'});
    Recording no;
    no.replace = false;
    JobHost noHost = no.Host();
    MakeRequest request = Everything();
    EXPECT_EQ(RunMakeScreenJob(&request, &noHost), JOB_ENDED);
    EXPECT_EQ(no.told, std::vector<std::string>{"replace OUT.S15"}) << "the first No ends the job";
    EXPECT_TRUE(no.reports.empty()) << "asked before anything is read";
    EXPECT_EQ(Names(), (std::vector<std::string>{"OUT.S15", "picture.bmp", "preview.png"}));
    EXPECT_EQ(ReadWholeFile(screens[1]), (Bytes{'o', 'l', 'd'}));

    Recording yes;
    JobHost yesHost = yes.Host();
    EXPECT_EQ(RunMakeScreenJob(&request, &yesHost), JOB_DONE);
    EXPECT_EQ(yes.told, (std::vector<std::string>{"replace OUT.S15", "replace preview.png"}));
    EXPECT_EQ(ReadWholeFile(screens[1]).size(), 7u + 0x76A0);
}

struct FailureCase {
    const char* what;
    Bytes picture;
    Bytes palette;  // a palette file to keep; empty: none
    bool withReasons;
    std::string told;
};

TEST_F(MakeJob, TellsWhatIsWrongWithItsInputs) {
    Bytes cut = Picture();
    // 60 bytes keep the start that marks a BMP but not its pixels, which take 100 * 80 * 3 = 24000
    // bytes. So the file looks like a BMP and still cannot be read as one.
    cut.resize(60);
    const FailureCase cases[] = {
        {"no picture at all", Bytes{'n', 'o', 'p', 'e'}, {}, true,
         "not a picture in: not a picture PIXADOR reads (PNG, JPEG or BMP)"},
        {"a BMP cut short", cut, {}, true, "not a picture in: "},
        {"told without the reason", cut, {}, false, "not a picture in"},
        {"a palette file of 31 bytes", Picture(), Bytes(31, 0x11), true, "not a palette given.pl5"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string in = dir.Write("in", c.picture);
        Recording recording;
        recording.withReasons = c.withReasons;
        JobHost host = recording.Host();
        MakeRequest request = Everything();
        request.picture = in.c_str();
        std::string given = dir.File("given.pl5");
        if (!c.palette.empty()) {
            dir.Write("given.pl5", c.palette);
            request.options.palette = PALETTE_KEEP_GIVEN;
            request.palette = given.c_str();
        }
        EXPECT_EQ(RunMakeScreenJob(&request, &host), JOB_ENDED);
        ASSERT_EQ(recording.told.size(), 1u);
        // With a reason only the start is compared, so a row may leave out the reason's words.
        // Without one the whole text must match, which shows that nothing was added after the file
        // name.
        EXPECT_EQ(recording.told[0].substr(0, c.told.size()), c.told);
        if (!c.withReasons) {
            EXPECT_EQ(recording.told[0], c.told);
        }
        std::vector<std::string> names = Names();
        names.erase(std::remove(names.begin(), names.end(), "given.pl5"), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"in", "picture.bmp"}));
        ::unlink(given.c_str());
    }
}

// A read that fails or comes short, of the picture or of the palette file.
TEST_F(MakeJob, AFailedReadIsToldAndWritesNothing) {
    std::string given = dir.Write("given.pl5", Bytes(32, 0x12));
    for (int failing = 0; failing < 2; ++failing) {
        SCOPED_TRACE(failing);
        // Read 0 is the picture and read 1 the palette file, so the picture comes first and is
        // fetched with one read. The -1 stands for a failed read; other reads get all they ask
        // for.
        win16::SetReadLimit([failing, reads = 0](UINT count) mutable { return reads++ == failing ? -1L : static_cast<long>(count); });
        Recording recording;
        JobHost host = recording.Host();
        MakeRequest request = Everything();
        request.options.palette = PALETTE_KEEP_GIVEN;
        request.palette = given.c_str();
        EXPECT_EQ(RunMakeScreenJob(&request, &host), JOB_ENDED);
        win16::SetReadLimit({});
        EXPECT_EQ(recording.told, std::vector<std::string>{failing == 0 ? "cannot read picture.bmp" : "cannot read given.pl5"});
        EXPECT_EQ(Names(), (std::vector<std::string>{"given.pl5", "picture.bmp"}));
    }
}

TEST_F(MakeJob, AMissingPictureOrPaletteIsToldBeforeAnyFileIsMade) {
    for (bool paletteMissing : {false, true}) {
        Recording recording;
        JobHost host = recording.Host();
        MakeRequest request = Everything();
        std::string missing = dir.File("missing");
        if (paletteMissing) {
            request.options.palette = PALETTE_KEEP_GIVEN;
            request.palette = missing.c_str();
        } else {
            request.picture = missing.c_str();
        }
        EXPECT_EQ(RunMakeScreenJob(&request, &host), JOB_ENDED);
        EXPECT_EQ(recording.told, std::vector<std::string>{"cannot open missing"});
        EXPECT_EQ(Names(), std::vector<std::string>{"picture.bmp"});
    }
}

// ---- Names ----

struct NameCase {
    ScreenMode mode;
    const char* first;
    const char* extension;  // ScreenExtension of the mode
    const char* second;     // "" when it does not fit
    const char* palette;    // "" for a mode without a palette
};

TEST(MadeScreenNames, FollowTheFirstFieldsName) {
    // The second field's name changes the last extension, with a 1 in place of the C: .SC5 gives
    // .S15, .SCC gives .S1C. An all-lower-case extension stays so, while Card.Scc gets capitals.
    // The palette name is cut at the first dot instead, so my.photo.SC7 gives my.photo.S17 but
    // my.PL7.
    const NameCase cases[] = {
        {SC5, "PHOTO.SC5", ".SC5", "PHOTO.S15", "PHOTO.PL5"},
        {SC5INT, "dir/photo.sc5", ".SC5", "dir/photo.s15", "dir/photo.pl5"},
        {SC7, "my.photo.SC7", ".SC7", "my.photo.S17", "my.PL7"},
        {SC8, "OUT", ".SC8", "OUT.S18", ""},
        {SC10, "a/b.c/X.SCA", ".SCA", "a/b.c/X.S1A", "a/b.c/X.PLA"},
        {SC11, "x.scb", ".SCB", "x.s1b", "x.plb"},
        {SC12, "CARD.S12", ".SCC", "CARD.S1C", ""},
        {SC12INT, "Card.Scc", ".SCC", "Card.S1C", ""},
        // The palette file is named as the decoder looks for it, from the name's first dot.
        {SC6, ".hidden", ".SC6", ".hidden.S16", ".PL6"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.first);
        char extension[8];
        ScreenExtension(c.mode, extension);
        EXPECT_STREQ(extension, c.extension);
        char name[FILE_NAME_BYTES];
        EXPECT_EQ(SecondFieldName(c.first, c.mode, name, sizeof name), 1);
        EXPECT_STREQ(name, c.second);
        // The buffer still holds the second field's name, so the empty string expected for a mode
        // without a palette must have been stored by this call.
        EXPECT_EQ(PaletteFileName(c.first, c.mode, name, sizeof name), c.palette[0] != '\0' ? 1 : 0);
        EXPECT_STREQ(name, c.palette);
    }
    // The decoder finds the palette file written, and View and pixador-convert read the
    // second field in the mode of the first.
    char name[16];
    EXPECT_EQ(SecondFieldName("PHOTO.SC5", SC5, name, 9), 0) << "PHOTO.S15 takes 10 bytes";
    EXPECT_STREQ(name, "");
    EXPECT_EQ(SecondFieldName("PHOTO.SC5", SC5, name, 10), 1);
    for (const char* second : {"PHOTO.S15", "x.s1b", "CARD.S1C"}) {
        EXPECT_GE(ModeFromName(second, NAMES_OF_COMMAND_LINE), 0) << second;
    }
}

TEST(MadeScreenNames, APictureIsToldByItsContent) {
    TempDir dir;
    std::string fifo = dir.File("pipe.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A writer waiting at the pipe: nothing is read of it.
    int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    // The pipe holds a PNG signature, so the FALSE expected for it comes from its being a pipe,
    // not from its bytes.
    ASSERT_EQ(::write(writer, "\x89PNG\r\n\x1a\n", 8), 8);
    // Names and contents are crossed: photo.SC5 holds a PNG signature and counts as a picture,
    // while empty.png has only the name and does not.
    const struct {
        std::string name;
        BOOL picture;
    } cases[] = {
        {dir.Write("a.SC5", Bytes{0xFE, 0, 0, 0x9F, 0x76, 0, 0}), FALSE},
        {dir.Write("photo.SC5", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0}), TRUE},
        {dir.Write("x", Bytes{0xFF, 0xD8, 0xFF, 0xE0}), TRUE},
        {dir.Write("y", Bytes{'B', 'M', 0, 0}), TRUE},
        {dir.Write("empty.png", Bytes{}), FALSE},
        {dir.File("missing.png"), FALSE},
        {dir.path().string(), FALSE},
        {fifo, FALSE},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPictureFile(c.name.c_str()), c.picture) << c.name;
    char left[16];
    // The pipe was opened without blocking, so if the bytes had been taken this read would give -1
    // at once instead of waiting.
    EXPECT_EQ(::read(writer, left, sizeof left), 8) << "the pipe's bytes are still there";
    ::close(writer);
}

}  // namespace
