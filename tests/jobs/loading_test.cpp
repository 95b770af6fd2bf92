// Loading screen and palette files: measuring, the short-data rule, enlarging,
// chunked reading with progress and cancellation.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "jobs/filename.h"
#include "jobs/loading.h"
#include "tests/support/bsave.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/temp_dir.h"
#include "win16/kernel_faults.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A BSAVE dump of `dataLength` bytes whose value follows the offset.
Bytes Dump(long dataLength) {
    Bytes data;
    // 31 is odd, so the bytes run through all 256 values before they repeat: 1, 32, 63 and so on.
    // A block filled from 7 bytes too early would therefore not compare equal.
    for (long i = 0; i < dataLength; ++i) data.push_back(static_cast<unsigned char>(i * 31 + 1));
    return BsaveDump(data, 0xFA9F);
}

using Recorder = ProgressRecorder;

// Where the reads and lookups put what these tests do not look at.
int readError = 0;
int unreadable = 0;

HFILE OpenForReading(const std::string& name) {
    OFSTRUCT info;
    return OpenFile(name.c_str(), &info, OF_READ);
}

class Loading : public ::testing::Test {
protected:
    void TearDown() override {
        // The failure hook outlives a test, so it is cleared here, even after an ASSERT ended the
        // test early; otherwise the next test's allocations would fail too.
        win16::SetAllocationFailure({});
        EXPECT_EQ(win16::OpenFileCount(), 0) << "every file is closed";
        EXPECT_EQ(win16::LiveGlobalBlockCount(), 0) << "every block is released";
    }
    TempDir dir;
};

TEST_F(Loading, MeasuresAllocatesAndLeavesTheFileAfterTheHeader) {
    LoadedFile screen = NO_FILE;
    LoadScreenFile(OpenForReading(dir.Write("A.SC8", Dump(54272))), &screen);
    EXPECT_EQ(screen.length, 54272);
    ASSERT_NE(screen.block, 0);
    EXPECT_EQ(GlobalSize(screen.block), 54272u);
    unsigned char first = 0;
    // Reading straight from the handle shows where the load left the file: data byte 0 is 0 * 31 +
    // 1 = 1. ReadBlockWithProgress relies on this position, since it is given no offset.
    EXPECT_EQ(_lread(screen.handle, &first, 1), 1u);
    EXPECT_EQ(first, 1) << "the first data byte follows the 7-byte header";
    ReleaseLoadedFile(&screen);
}

TEST_F(Loading, FileShorterThanItsHeaderHasNoBlock) {
    LoadedFile screen = NO_FILE;
    LoadScreenFile(OpenForReading(dir.Write("TINY.SC8", {1, 2, 3})), &screen);
    // 3 bytes minus the 7 of the header gives -4, which is kept and not raised to 0. No block is
    // made, yet the file is open and still has to be released.
    EXPECT_EQ(screen.length, -4);
    EXPECT_EQ(screen.block, 0);
    EXPECT_EQ(CheckScreenSizes(JOB_CONVERT, SC8, screen.length, 0, nullptr), SIZES_OK) << "never short";
    ReleaseLoadedFile(&screen);
}

TEST_F(Loading, DataBeyondOneSegmentIsNotRead) {
    LoadedFile screen = NO_FILE;
    LoadScreenFile(OpenForReading(dir.Write("BIG.SC7", Dump(70000))), &screen);
    // The two sizes part here: length keeps the 70000 bytes of the file, while the block stops at
    // 65536. ScreenBytesToRead turns the first into the count to read, leaving 4464 bytes in the
    // file.
    EXPECT_EQ(screen.length, 70000);
    EXPECT_EQ(GlobalSize(screen.block), 65536u);
    Recorder recorder;
    ProgressSink progress = recorder.Sink();
    EXPECT_EQ(ReadBlockWithProgress(screen.handle, screen.block, ScreenBytesToRead(screen.length), &progress, &readError), 1);
    ScreenData data = LockScreenData(screen.block);
    EXPECT_EQ(data.length, 65536u);
    EXPECT_EQ(data.bytes[65535], static_cast<BYTE>(65535 * 31 + 1));
    UnlockScreenData(screen.block);
    ReleaseLoadedFile(&screen);
}

TEST_F(Loading, ReadsInChunksReportingZeroAfterEach) {
    LoadedFile screen = NO_FILE;
    Bytes file = Dump(65536);
    LoadScreenFile(OpenForReading(dir.Write("FULL.SC7", file)), &screen);
    Recorder recorder;
    ProgressSink progress = recorder.Sink();
    EXPECT_EQ(ReadBlockWithProgress(screen.handle, screen.block, screen.length, &progress, &readError), 1);
    EXPECT_EQ(recorder.reports, (std::vector<int>{0, 0, 0})) << "32,767 + 32,767 + 2 bytes";
    ScreenData data = LockScreenData(screen.block);
    EXPECT_TRUE(std::equal(data.bytes, data.bytes + 65536, file.begin() + 7));
    UnlockScreenData(screen.block);
    ReleaseLoadedFile(&screen);
}

TEST_F(Loading, CancelStopsAfterTheCurrentChunk) {
    LoadedFile screen = NO_FILE;
    LoadScreenFile(OpenForReading(dir.Write("FULL.SC7", Dump(65536))), &screen);
    Recorder recorder;
    // The first report comes once bytes 0 to 32766 are in. In the file, byte 32766 is 195 and byte
    // 32767 is 226, so a 0 at the latter means unread, not data that happens to be 0.
    recorder.cancelAt = 1;
    ProgressSink progress = recorder.Sink();
    EXPECT_EQ(ReadBlockWithProgress(screen.handle, screen.block, screen.length, &progress, &readError), 0);
    EXPECT_EQ(recorder.reports.size(), 1u);
    ScreenData data = LockScreenData(screen.block);
    EXPECT_NE(data.bytes[32766], 0);
    EXPECT_EQ(data.bytes[32767], 0) << "the second chunk was never read";
    UnlockScreenData(screen.block);
    ReleaseLoadedFile(&screen);
}

// The block is not zeroed when it is made, since the read fills it: a read that
// stops early leaves zeros, never what the memory held before, from the chunk that
// was not read whole.
TEST_F(Loading, AReadThatStopsEarlyLeavesZerosWhereItDidNotReach) {
    struct Case {
        const char* what;
        long secondRead;  // what the read limit lets the second chunk's read give
        int cancelAt;     // the report at which the user cancels (0: never)
        ReadResult result;
        // The first byte that must be 0, at a chunk's start. When the second read gives 1000
        // bytes, the zeros still begin at 32767 and not at 33767: a chunk that comes short is
        // cleared whole.
        DWORD zeroFrom;
    } cases[] = {
        {"the second chunk comes short", 1000, 0, READ_FAILED, 32767},
        {"the second chunk fails", -1, 0, READ_FAILED, 32767},
        {"cancelled after the first chunk", 32767, 1, READ_CANCELLED, 32767},
        {"cancelled after the second chunk", 32767, 2, READ_CANCELLED, 65534},
    };
    // 0xA5 marks data read, 0 cleared bytes and 0x5A leftovers, so the two counts below tell the
    // three apart.
    Bytes file(7 + 65536, 0xA5);
    file[0] = 0xFE;
    std::string name = dir.Write("FULL.SC7", file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The memory a block is made of held something else before.
        HGLOBAL earlier = GlobalAlloc(GMEM_MOVEABLE, 65536);
        // Freeing a block of the same size just before the load makes it likely that the new block
        // gets this memory, 0x5A bytes included. Zeros from fresh memory would prove nothing.
        std::memset(GlobalLock(earlier), 0x5A, 65536);
        GlobalUnlock(earlier);
        GlobalFree(earlier);
        LoadedFile screen = NO_FILE;
        LoadScreenFile(OpenForReading(name), &screen);
        ASSERT_NE(screen.block, 0);
        int reads = 0;
        // Set after LoadScreenFile, so the load's own reads are not counted and call 2 is the
        // second chunk. The lambda holds reads and c by reference, so it must be removed before
        // this round of the loop ends.
        win16::SetReadLimit([&](UINT count) { return ++reads == 2 ? c.secondRead : static_cast<long>(count); });
        Recorder recorder;
        recorder.cancelAt = c.cancelAt;
        ProgressSink progress = recorder.Sink();
        EXPECT_EQ(ReadLoadedFile(&screen, &progress, &readError), c.result);
        win16::SetReadLimit({});
        ScreenData data = LockScreenData(screen.block);
        ASSERT_EQ(data.length, 65536u);
        EXPECT_EQ(std::count(data.bytes, data.bytes + c.zeroFrom, 0xA5), static_cast<long>(c.zeroFrom)) << "what was read";
        EXPECT_EQ(std::count(data.bytes + c.zeroFrom, data.bytes + 65536, 0), static_cast<long>(65536 - c.zeroFrom))
            << "zero after it";
        UnlockScreenData(screen.block);
        ReleaseLoadedFile(&screen);
    }
}

TEST_F(Loading, ReadNeverGoesPastTheBlock) {
    LoadedFile screen = NO_FILE;
    LoadScreenFile(OpenForReading(dir.Write("A.SC8", Dump(1000))), &screen);
    Recorder recorder;
    ProgressSink progress = recorder.Sink();
    // The file has only 1000 data bytes, so 5000 could not be read from it. The 1 shows that the
    // count is cut to the block's size and that this is no failure.
    EXPECT_EQ(ReadBlockWithProgress(screen.handle, screen.block, 5000, &progress, &readError), 1);
    ReleaseLoadedFile(&screen);
}

struct SizeCase {
    JobKind job;
    ScreenMode mode;
    LONG length1, length2;
    LONG paletteLength;  // -1: no palette file; -2: a palette file whose block failed
    SizeCheck expected;
    const char* why;
};

TEST_F(Loading, ShortDataRule) {
    // Rows sit on either side of each limit. An image is short at 54270 bytes and passes at 54271;
    // SC7 without a palette file needs 64159, the table included; a palette file needs 32. With a
    // good .PL7 only the image limit is left, so 54272 passes.
    const SizeCase cases[] = {
        {JOB_CONVERT, SC8, 54272, 0, -1, SIZES_OK, "the whole image"},
        {JOB_CONVERT, SC8, 54270, 0, -1, SIZES_SHORT, "two bytes of the image missing"},
        {JOB_CONVERT, SC8, 54271, 0, -1, SIZES_OK, "one byte missing is let through"},
        {JOB_CONVERT, SC12, 50000, 0, -1, SIZES_SHORT, "SCREEN 12 too"},
        {JOB_CONVERT, SC8, -4, 0, -1, SIZES_OK, "a negative length is never short"},
        {JOB_CONVERT, SC7, 64159, 0, -1, SIZES_OK, "image and palette table"},
        {JOB_CONVERT, SC7, 64158, 0, -1, SIZES_SHORT, "last palette byte missing, no .PL7"},
        {JOB_CONVERT, SC7, 54272, 0, 32, SIZES_OK, "the .PL7 stands in for the table"},
        {JOB_CONVERT, SC7, 65536, 0, 31, SIZES_SHORT, "a 31-byte .PL7"},
        {JOB_CONVERT, SC7, 65536, 0, 0, SIZES_SHORT, "an empty .PL7"},
        {JOB_CONVERT, SC7, 54272, 0, -2, SIZES_SHORT, "a .PL7 without a block counts as none"},
        {JOB_CONVERT, SC8, 54272, 0, 10, SIZES_SHORT, "a short .PL7 counts whatever the mode"},
        {JOB_CONVERT, SC7INT, 64159, 54270, -1, SIZES_SHORT, "second screen's image incomplete"},
        {JOB_CONVERT, SC7INT, 64159, 64158, -1, SIZES_SHORT, "second screen's table incomplete"},
        {JOB_CONVERT, SC7INT, 64159, 54272, 32, SIZES_OK, "the .PL7 serves both screens"},
        {JOB_CONVERT, SC7INT, 64159, 64159, -1, SIZES_OK, "both complete"},
        {JOB_VIEW, SC7INT, 64159, 100, -1, SIZES_OK, "View has one file only"},
        {JOB_VIEW, SC7, 64158, 0, -1, SIZES_SHORT, "View applies the table rule"},
        {JOB_VIEW, SC8, 54270, 0, -1, SIZES_SHORT, "and the image rule"},
        {JOB_VIEW, SC12, 54272, 0, 31, SIZES_SHORT, "and the palette rule"},
    };
    for (const SizeCase& c : cases) {
        // Handle 1 is no real block: the rows need only a block that is there or not, and this
        // test never releases it. A paletteLength of -2 gives a palette with block 0; -1 passes no
        // pointer at all.
        LoadedFile palette{HFILE_ERROR, c.paletteLength, c.paletteLength >= 0 ? HGLOBAL(1) : HGLOBAL(0)};
        const LoadedFile* given = c.paletteLength == -1 ? nullptr : &palette;
        EXPECT_EQ(CheckScreenSizes(c.job, c.mode, c.length1, c.length2, given), c.expected) << c.why;
    }
}

TEST_F(Loading, EnlargingShortDataZeroFillsToTheFullDataSize) {
    LoadedFile screen = NO_FILE;
    LoadScreenFile(OpenForReading(dir.Write("S.SC7", Dump(54272))), &screen);
    // Enlarging comes before the read, which still asks for screen.length, the 54272 bytes the
    // file has. The block grows by 64159 - 54272 = 9887 bytes that the read does not reach, so
    // they keep their zeros.
    EXPECT_EQ(EnlargeShortData(&screen.block, screen.length), 1);
    EXPECT_EQ(GlobalSize(screen.block), 64159u);
    Recorder recorder;
    ProgressSink progress = recorder.Sink();
    ReadBlockWithProgress(screen.handle, screen.block, screen.length, &progress, &readError);
    ScreenData data = LockScreenData(screen.block);
    EXPECT_EQ(data.bytes[54271], static_cast<BYTE>(54271 * 31 + 1));
    // 0xFA9E is 64158, the last byte of the enlarged block.
    EXPECT_EQ(data.bytes[0xFA9E], 0);
    UnlockScreenData(screen.block);
    ReleaseLoadedFile(&screen);
}

TEST_F(Loading, LongEnoughDataKeepsItsSize) {
    HGLOBAL block = GlobalAlloc(GHND, 65536);
    EXPECT_EQ(EnlargeShortData(&block, 65536), 1);
    EXPECT_EQ(GlobalSize(block), 65536u);
    GlobalFree(block);
}

TEST_F(Loading, FailedEnlargementReleasesTheBlock) {
    HGLOBAL block = GlobalAlloc(GHND, 100);
    // Set after GlobalAlloc, which would otherwise fail itself. No GlobalFree follows the call: a
    // 0 from EnlargeShortData means the block is already gone, and TearDown's count proves it.
    win16::SetAllocationFailure([](DWORD) { return true; });
    EXPECT_EQ(EnlargeShortData(&block, 100), 0);
    EXPECT_EQ(block, 0);
}

struct PaletteNameCase {
    const char* screen;
    const char* palette;
};

TEST_F(Loading, PaletteNameReplacesTheExtensionOfTheFileNamePart) {
    // Only dots after the last separator count, be it a slash or a backslash, and the name is cut
    // at its first dot: GIRL.TAR.SC7 gives GIRL.PL7, not GIRL.TAR.PL7. Without a dot the extension
    // is added.
    const PaletteNameCase cases[] = {
        {"A:\\PICS\\GIRL.SC7", "A:\\PICS\\GIRL.PL7"},
        {"GIRL.S07", "GIRL.PL7"},
        {"C:\\MY.DIR\\GIRL.S07", "C:\\MY.DIR\\GIRL.PL7"},
        {"/home/a.b/pics/GIRL.SC7", "/home/a.b/pics/GIRL.PL7"},
        {"/home/a.b/pics/GIRL", "/home/a.b/pics/GIRL.PL7"},
        {"GIRL.TAR.SC7", "GIRL.PL7"},
    };
    for (const PaletteNameCase& c : cases) {
        char name[FILE_NAME_BYTES];
        EXPECT_EQ(ReplaceExtension(name, sizeof name, c.screen, ".PL7"), 1);
        EXPECT_STREQ(name, c.palette) << c.screen;
    }
    // ABCDEFGH.PL7 is 12 characters and the terminator makes 13, one more than fits. On failure
    // the buffer holds an empty string, not part of a name.
    char small[12];
    EXPECT_EQ(ReplaceExtension(small, sizeof small, "ABCDEFGH", ".PL7"), 0) << "12 bytes needed, never cut";
    EXPECT_STREQ(small, "");
}

TEST_F(Loading, FindsThePaletteFileBesideTheScreen) {
    Bytes palette(32, 0x77);
    dir.Write("GIRL.PL7", palette);
    LoadedFile found = NO_FILE;
    char foundName[FILE_NAME_BYTES];
    ASSERT_EQ(FindPaletteFile(dir.File("GIRL.SC7").c_str(), ".PL7", &found, foundName, sizeof foundName, &unreadable), 1);
    EXPECT_EQ(found.length, 32);
    ASSERT_NE(found.block, 0);
    // A palette file has no header to skip: its length is the whole 32 bytes and the position
    // stays at 0.
    EXPECT_EQ(_llseek(found.handle, 0, FILE_CURRENT), 0) << "left at its start";
    ReleaseLoadedFile(&found);

    // The screen file need not exist, as only its name is used. On a miss foundName is still
    // filled, so the caller can name the file.
    EXPECT_EQ(FindPaletteFile(dir.File("OTHER.SC7").c_str(), ".PL7", &found, foundName, sizeof foundName, &unreadable), 0);
    EXPECT_EQ(std::string(foundName), dir.File("OTHER.PL7")) << "the name looked for first";
    EXPECT_EQ(found.handle, HFILE_ERROR);
    EXPECT_EQ(found.block, 0);
}

TEST_F(Loading, FindsALowerCasePaletteFile) {
    dir.Write("girl.pl7", Bytes(32, 1));
    LoadedFile found = NO_FILE;
    char foundName[FILE_NAME_BYTES];
    // The extension asked for is .PL7, yet the lower-case file is found. foundName is needed
    // because the caller cannot tell which spelling was there.
    ASSERT_EQ(FindPaletteFile(dir.File("girl.sc7").c_str(), ".PL7", &found, foundName, sizeof foundName, &unreadable), 1);
    EXPECT_EQ(std::string(foundName), dir.File("girl.pl7")) << "the name found comes back";
    ReleaseLoadedFile(&found);
}

// A screen's name of 254 or 255 bytes whose extension is shorter than the
// palette's: the palette file's name would be longer than any file's, so there is
// none, rather than one that cannot be opened.
TEST_F(Loading, APaletteNameTooLongToExistIsNoPaletteFile) {
    // File names usually have 255 bytes at most. Changing .5 to .PL5 adds two, so 254 becomes 256
    // and 255 becomes 257.
    for (size_t length : {254, 255}) {
        std::string name(length - 2, 'P');
        std::string screen = dir.Write(name + ".5", Bytes(27143, 1));
        LoadedFile found = NO_FILE;
        char foundName[FILE_NAME_BYTES];
        unreadable = -1;
        EXPECT_EQ(FindPaletteFile(screen.c_str(), ".PL5", &found, foundName, sizeof foundName, &unreadable), 0) << length;
        EXPECT_EQ(unreadable, 0) << length;
        EXPECT_EQ(std::string(foundName), dir.File(name + ".PL5")) << "the name looked for first";
        EXPECT_EQ(found.handle, HFILE_ERROR);
    }
}

TEST_F(Loading, EmptyPaletteFileHasAnEmptyBlock) {
    dir.Write("E.PL7", {});
    LoadedFile found = NO_FILE;
    char foundName[FILE_NAME_BYTES];
    ASSERT_EQ(FindPaletteFile(dir.File("E.SC7").c_str(), ".PL7", &found, foundName, sizeof foundName, &unreadable), 1);
    EXPECT_EQ(found.length, 0);
    EXPECT_NE(found.block, 0) << "a block of 0 bytes is still a block";
    // Length 0 is below the 32 bytes needed, so the result is short although the screen's 65536
    // bytes include the table. With block 0 it would count as no palette file.
    EXPECT_EQ(CheckScreenSizes(JOB_CONVERT, SC7, 65536, 0, &found), SIZES_SHORT);
    ReleaseLoadedFile(&found);
}

TEST_F(Loading, PaletteFileWhoseBlockFailsIsStillOpen) {
    dir.Write("F.PL7", Bytes(32, 1));
    // A failed block does not make the lookup fail: it still gives 1 with an open handle, so the
    // caller has to release found even when its block is 0.
    win16::SetAllocationFailure([](DWORD) { return true; });
    LoadedFile found = NO_FILE;
    char foundName[FILE_NAME_BYTES];
    ASSERT_EQ(FindPaletteFile(dir.File("F.SC7").c_str(), ".PL7", &found, foundName, sizeof foundName, &unreadable), 1);
    EXPECT_NE(found.handle, HFILE_ERROR) << "the job closes it";
    EXPECT_EQ(found.block, 0);
    ReleaseLoadedFile(&found);
}

}  // namespace

namespace {

class ReadingLoadedFiles : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(ReadingLoadedFiles, ReadsWhatTheBlockHoldsAndNothingWithoutOne) {
    LoadedFile screen = NO_FILE;
    OFSTRUCT info;
    Bytes file = Dump(70000);
    LoadScreenFile(OpenFile(dir.Write("BIG.SC8", file).c_str(), &info, OF_READ), &screen);
    ProgressRecorder recorder;
    ProgressSink progress = recorder.Sink();
    EXPECT_EQ(ReadLoadedFile(&screen, &progress, &readError), 1);
    EXPECT_EQ(recorder.reports.size(), 3u) << "one segment: 32,767 + 32,767 + 2 bytes";
    ScreenData data = LockScreenData(screen.block);
    EXPECT_TRUE(std::equal(data.bytes, data.bytes + 65536, file.begin() + 7));
    UnlockScreenData(screen.block);
    ReleaseLoadedFile(&screen);

    LoadedFile none = NO_FILE;
    // Nothing to read counts as success. The recorder still has the first read's three reports, so
    // 3 means none were added.
    EXPECT_EQ(ReadLoadedFile(&none, &progress, &readError), 1);
    EXPECT_EQ(recorder.reports.size(), 3u) << "no block, no read, no report";
}

TEST_F(Loading, APaletteNameThatIsNoRegularFileCountsAsNoPaletteFile) {
    // A pipe nobody writes, a device, a directory: none is waited on, none is a palette.
    ASSERT_EQ(::mkfifo(dir.File("PIPE.PL7").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.File("ZERO.PL7"));
    std::filesystem::create_directory(dir.File("DIR.PL7"));
    ::alarm(10);  // a wait in the open ends the test here, failed
    // Opening a pipe for reading normally waits for a writer, and /dev/zero never ends, so the
    // lookup has to tell the kind of file before it opens or reads one.
    for (const char* screen : {"PIPE.SC7", "ZERO.SC7", "DIR.SC7"}) {
        LoadedFile found = NO_FILE;
        char foundName[FILE_NAME_BYTES];
        EXPECT_EQ(FindPaletteFile(dir.File(screen).c_str(), ".PL7", &found, foundName, sizeof foundName, &unreadable), 0) << screen;
        EXPECT_EQ(found.handle, HFILE_ERROR) << screen;
    }
    ::alarm(0);
}

TEST_F(Loading, ALowerCasePaletteBesideAPipeIsFound) {
    ASSERT_EQ(::mkfifo(dir.File("GIRL.PL7").c_str(), 0600), 0);
    dir.Write("GIRL.pl7", Bytes(32, 5));
    ::alarm(10);
    LoadedFile found = NO_FILE;
    char foundName[FILE_NAME_BYTES];
    // GIRL.PL7, the spelling asked for, is the pipe. Refusing it must not end the lookup, which
    // goes on to GIRL.pl7: only the extension changes case.
    EXPECT_EQ(FindPaletteFile(dir.File("GIRL.SC7").c_str(), ".PL7", &found, foundName, sizeof foundName, &unreadable), 1);
    ::alarm(0);
    EXPECT_EQ(found.length, 32);
    ReleaseLoadedFile(&found);
}

}  // namespace
