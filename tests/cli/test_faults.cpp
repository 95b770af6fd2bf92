// The conversion called in-process, where memory and disk can be made to fail and
// the user can cancel: each failure is told, nothing is left behind, an existing
// bitmap is untouched, and every file and block is released.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "cli/convert.h"
#include "jobs/outfile.h"
#include "tests/cli/expected_bitmap.h"
#include "tests/cli/captured_output.h"
#include "tests/cli/fixtures.h"
#include "win16/kernel_faults.h"

namespace cli_test {
namespace {

using CapturedMessages = CapturedOutput;

// Counts the progress reports of one conversion and can ask for it to be cancelled at a chosen
// count. Both callbacks made by SinkFor work on this one object, which is how a test sees how far
// the conversion got. A fresh one is needed for each conversion, since nothing sets the count
// back.
struct CountingSink {
    int reports = 0;
    int cancelAfter = -1;  // cancel once this many reports were made; -1 never
};

// The lambdas capture nothing, so the count reaches them only through the context pointer. The
// sink keeps that pointer, so `counting` must live as long as the sink is used.
ProgressSink SinkFor(CountingSink* counting) {
    return ProgressSink{counting,
                        [](void* context, int) { ++static_cast<CountingSink*>(context)->reports; },
                        [](void* context) -> BOOL {
                            auto* c = static_cast<CountingSink*>(context);
                            // Once the count is reached, the answer stays yes however often it is
                            // asked. The first test keeps -1 from cancelling at once.
                            return c->cancelAfter >= 0 && c->reports >= c->cancelAfter;
                        }};
}

// Gives each test two screens, a palette beside the first and an existing bitmap under the output
// name. It notes the open files and live blocks before the test and compares them afterwards, so a
// path that forgets to release something fails even if the test itself checks only the message.
class Faults : public ::testing::Test {
protected:
    void SetUp() override {
        // The counts are a baseline, not assumed to be zero, so the test answers only for what it
        // opened itself.
        openFiles_ = win16::OpenFileCount();
        blocks_ = win16::LiveGlobalBlockCount();
        WriteScreenFile(dir_.Path("A.SC7"), first_);
        WriteScreenFile(dir_.Path("B.SC7"), second_);
        WriteBytes(dir_.Path("A.PL7"), palette_);
        WriteBytes(dir_.Path("A.BMP"), precious_);
    }
    void TearDown() override {
        // The hooks outlast the test body, while the lambdas given to them refer to its local
        // variables. Clearing them here also keeps a fault from reaching the next test.
        win16::SetAllocationFailure({});
        win16::SetWriteFailure({});
        win16::SetReadLimit({});
        EXPECT_EQ(win16::OpenFileCount(), openFiles_) << "a file was left open";
        EXPECT_EQ(win16::LiveGlobalBlockCount(), blocks_) << "a block was not released";
    }
    ConvertRequest Request(ScreenMode mode) {
        // The request holds only pointers to characters, so the strings are kept in the fixture,
        // where they outlive this call. Calling it again assigns them anew, so an earlier request
        // should not be used after that.
        names_[0] = dir_.Path("A.SC7");
        names_[1] = dir_.Path("B.SC7");
        names_[2] = dir_.Path("A.BMP");
        // No palette is named, so A.PL7 is found by lying beside A.SC7. The last value lets the
        // existing A.BMP be replaced; without it the conversion would refuse the name.
        return ConvertRequest{mode, names_[0].c_str(), names_[1].c_str(), nullptr, names_[2].c_str(), false, true};
    }
    // Only the inputs and the untouched bitmap: no temporary file, nothing new.
    void ExpectNothingWritten() {
        EXPECT_EQ(DirectoryEntries(dir_.path()), (std::vector<std::string>{"A.BMP", "A.PL7", "A.SC7", "B.SC7"}));
        EXPECT_EQ(ReadBytes(dir_.Path("A.BMP")), precious_);
    }

    ScratchDirectory dir_;
    Bytes first_ = NoiseBytes(64160, 21), second_ = NoiseBytes(64160, 22), palette_ = NoiseBytes(32, 23);
    Bytes precious_ = NoiseBytes(99, 24);
    std::string names_[3];
    int openFiles_ = 0, blocks_ = 0;
};

TEST_F(Faults, CompletedConversionIsExactAndReleasesEverything) {
    CountingSink counting;
    ProgressSink progress = SinkFor(&counting);
    CapturedMessages messages;
    EXPECT_EQ(ConvertScreenToBitmap(Request(SC7INT), &progress, messages.stream()), CONVERT_DONE);
    EXPECT_EQ(messages.Text(), "");
    // The colours expected are those of A.PL7, which wins over the table in the first dump.
    EXPECT_EQ(ReadBytes(dir_.Path("A.BMP")), ExpectedBitmap(Mode::Sc7Interlaced, first_, &second_, &palette_));
    // reads: 2 chunks per screen and 1 for the palette; emission: 3, 5, then 212 rows
    EXPECT_EQ(counting.reports, 2 + 2 + 1 + 2 + 212);
}

TEST_F(Faults, EachAllocationFailingIsNotEnoughMemory) {
    // The allocations of an interlaced conversion with a palette: screen 1,
    // screen 2, palette. Each one failing in turn must stop the conversion.
    for (int failing = 0; failing < 3; ++failing) {
        int allocation = 0;
        // Exactly one allocation fails in each round, and those after it would succeed. The
        // counter is declared inside the loop, so each round starts from the first allocation
        // again.
        win16::SetAllocationFailure([&](DWORD) { return allocation++ == failing; });
        CountingSink counting;
        ProgressSink progress = SinkFor(&counting);
        CapturedMessages messages;
        EXPECT_EQ(ConvertScreenToBitmap(Request(SC7INT), &progress, messages.stream()), CONVERT_FAILED) << failing;
        EXPECT_NE(messages.Text().find(": not enough memory to read the file"), std::string::npos) << messages.Text();
        // Listed in the order of the allocations, so that the failing number picks the file the
        // message must name.
        const std::string named[] = {dir_.Path("A.SC7"), dir_.Path("B.SC7"), dir_.Path("A.PL7")};
        EXPECT_NE(messages.Text().find(named[failing] + ":"), std::string::npos) << messages.Text();
        ExpectNothingWritten();
        // Checked in each round as well as in TearDown, so a leak is seen in the round that made
        // it.
        EXPECT_EQ(win16::OpenFileCount(), openFiles_);
        EXPECT_EQ(win16::LiveGlobalBlockCount(), blocks_);
    }
}

TEST_F(Faults, EnlargingShortDataFailingIsNotEnoughMemory) {
    WriteScreenFile(dir_.Path("S.SC8"), NoiseBytes(30000, 25), 0xD3FF);
    std::string screen = dir_.Path("S.SC8"), bitmap = dir_.Path("A.BMP");
    ConvertRequest request{SC8, screen.c_str(), nullptr, nullptr, bitmap.c_str(), true, true};
    // Only a request for exactly 64,159 bytes fails. The block for the 30,000 bytes read is
    // granted, so the failure falls on the enlarging and not on the read. If that size changes in
    // the converter, this number has to follow, or nothing fails here.
    win16::SetAllocationFailure([](DWORD bytes) { return bytes == 64159; });
    CountingSink counting;
    ProgressSink progress = SinkFor(&counting);
    CapturedMessages messages;
    EXPECT_EQ(ConvertScreenToBitmap(request, &progress, messages.stream()), CONVERT_FAILED);
    EXPECT_NE(messages.Text().find(screen + ": not enough memory"), std::string::npos) << messages.Text();
    EXPECT_EQ(ReadBytes(dir_.Path("A.BMP")), precious_);
    EXPECT_EQ(DirectoryEntries(dir_.path()).size(), 5u);  // the four files and S.SC8
}

TEST_F(Faults, WriteFailureAtAnyPointIsReportedAndTheTargetStaysAsItWas) {
    // The emission's 108,662 bytes reach the disk in a few buffered writes, the
    // last at the close. Count them in a good run, then fail each one in turn.
    int total = 0;
    {
        // The comma expression counts the write and then lets it go through.
        win16::SetWriteFailure([&] { return ++total, false; });
        CountingSink counting;
        ProgressSink progress = SinkFor(&counting);
        CapturedMessages messages;
        ASSERT_EQ(ConvertScreenToBitmap(Request(SC7), &progress, messages.stream()), CONVERT_DONE);
        // The good run has replaced A.BMP, so the old bytes are put back for the rounds below to
        // compare with.
        WriteBytes(dir_.Path("A.BMP"), precious_);
    }
    // With two writes or more, the loop covers a failure while rows are still being written as
    // well as one at the close.
    ASSERT_GE(total, 2);
    for (int failing = 0; failing < total; ++failing) {
        int writes = 0;
        // From the chosen write on, all writes fail, as on a disk that stays full. With `failing`
        // at 1, the first write succeeds and the second and later ones do not.
        win16::SetWriteFailure([&] { return writes++ >= failing; });
        CountingSink counting;
        ProgressSink progress = SinkFor(&counting);
        CapturedMessages messages;
        EXPECT_EQ(ConvertScreenToBitmap(Request(SC7), &progress, messages.stream()), CONVERT_FAILED) << failing;
        EXPECT_NE(messages.Text().find(dir_.Path("A.BMP") + ": cannot write: No space left on device"),
                  std::string::npos)
            << messages.Text();
        ExpectNothingWritten();
    }
}

TEST_F(Faults, CancellingAfterAnyReportWritesNothing) {
    // During the reads (1), at the first emission report (3), mid-rows, and at the last row.
    for (int cancelAfter : {1, 3, 100, 2 + 1 + 2 + 212}) {
        CountingSink counting;
        counting.cancelAfter = cancelAfter;
        ProgressSink progress = SinkFor(&counting);
        CapturedMessages messages;
        EXPECT_EQ(ConvertScreenToBitmap(Request(SC7), &progress, messages.stream()), CONVERT_CANCELLED)
            << cancelAfter;
        // The count stops exactly where the cancel was asked for, so the converter has to ask
        // after each report and before it makes the next.
        EXPECT_EQ(counting.reports, cancelAfter);
        EXPECT_NE(messages.Text().find("interrupted"), std::string::npos);
        ExpectNothingWritten();
    }
}

TEST_F(Faults, ABitmapThatAppearsWhileConvertingIsKeptWithoutOverwrite) {
    // Another run's file lands on the name between the check at the start and the
    // end of this run's writing, with unnamed and with named temporary files.
    for (BOOL unnamed : {TRUE, FALSE}) {
        // This setting is not one that TearDown puts back, which is why it is restored after the
        // loop.
        UseUnnamedTemporaryFiles(unnamed);
        std::string screen = dir_.Path("A.SC7"), bitmap = dir_.Path("NEW.BMP");
        ConvertRequest request{SC7, screen.c_str(), nullptr, nullptr, bitmap.c_str(), false, false};
        Bytes intruder = NoiseBytes(77, 25);
        bool landed = false;
        // The write hook serves here as a moment in the middle of the conversion, not as a fault.
        // On the first write it puts the other file under the name, and it returns false each time
        // so that the writing itself goes on.
        win16::SetWriteFailure([&] {
            if (!landed) WriteBytes(bitmap, intruder);
            landed = true;
            return false;
        });
        CountingSink counting;
        ProgressSink progress = SinkFor(&counting);
        CapturedMessages messages;
        EXPECT_EQ(ConvertScreenToBitmap(request, &progress, messages.stream()), CONVERT_FAILED) << unnamed;
        EXPECT_NE(messages.Text().find(bitmap + ": already exists; use -y"), std::string::npos) << messages.Text();
        EXPECT_EQ(ReadBytes(bitmap), intruder) << "the intruder is intact";
        // The check that follows expects just the four files of the fixture, and the next round
        // needs the name free at its start.
        std::filesystem::remove(bitmap);
        ExpectNothingWritten();
    }
    UseUnnamedTemporaryFiles(TRUE);
}

TEST_F(Faults, AReadThatGivesLessOrFailsIsToldAndWritesNothing) {
    struct {
        long (*limit)(UINT count);
        const char* saying;
    } cases[] = {
        {[](UINT count) { return count > 2 ? 2L : static_cast<long>(count); },
         "A.SC7: cannot read: it ended early (did it change while it was read?)"},
        {[](UINT) { return -1L; }, "A.SC7: cannot read: Input/output error"},
    };
    for (const auto& c : cases) {
        win16::SetReadLimit(c.limit);
        CountingSink counting;
        ProgressSink progress = SinkFor(&counting);
        CapturedMessages messages;
        EXPECT_EQ(ConvertScreenToBitmap(Request(SC7), &progress, messages.stream()), CONVERT_FAILED);
        EXPECT_NE(messages.Text().find(c.saying), std::string::npos) << messages.Text();
        ExpectNothingWritten();
    }
}

TEST_F(Faults, APaletteFileBesideThatCannotBeOpenedIsToldWithItsReason) {
    std::filesystem::remove(dir_.Path("A.PL7"));
    // The link points to itself, so opening it fails although the name is there. That must stop
    // the conversion, unlike a palette that is simply absent, where the dump's own table is used.
    std::filesystem::create_symlink(dir_.Path("A.PL7"), dir_.Path("A.PL7"));  // a loop
    CountingSink counting;
    ProgressSink progress = SinkFor(&counting);
    CapturedMessages messages;
    EXPECT_EQ(ConvertScreenToBitmap(Request(SC7), &progress, messages.stream()), CONVERT_FAILED);
    EXPECT_NE(messages.Text().find(dir_.Path("A.PL7") + ": cannot open: Too many levels of symbolic links"),
              std::string::npos)
        << messages.Text();
    EXPECT_EQ(ReadBytes(dir_.Path("A.BMP")), precious_);
}

TEST_F(Faults, APaletteFileOfMegabytesIsTooLargeNotShortOfMemory) {
    // The file grows from its 32 bytes to 20,000,000. No allocation hook is set, so the size alone
    // has to be the reason for the refusal.
    std::filesystem::resize_file(dir_.Path("A.PL7"), 20'000'000);
    CountingSink counting;
    ProgressSink progress = SinkFor(&counting);
    CapturedMessages messages;
    EXPECT_EQ(ConvertScreenToBitmap(Request(SC7), &progress, messages.stream()), CONVERT_FAILED);
    EXPECT_NE(messages.Text().find(dir_.Path("A.PL7") +
                                   ": too large for a palette file (it has 20,000,000 bytes; 16 colours take 32)"),
              std::string::npos)
        << messages.Text();
    ExpectNothingWritten();
}

}  // namespace
}  // namespace cli_test
