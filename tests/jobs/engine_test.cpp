// The conversion engine through a recording host: for inputs on disk and the
// host's answers, the questions asked and failures told, the progress reports, and
// the files left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "jobs/engine.h"
#include "tests/support/bsave.h"
#include "tests/support/classic_bitmap.h"
#include "tests/support/graph_saurus.h"
#include "tests/support/job_failures.h"
#include "tests/support/noise.h"
#include "tests/support/temp_dir.h"
#include "win16/kernel_faults.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A file that is not there; a length from -7 to -1 is a file shorter than its header.
constexpr long kNone = -1000;

// Every report of a whole run: 0 after each chunk read, then the emission's, one
// after each of the picture's `lines`.
std::vector<int> Reports(int chunks, JobKind kind, int lines = 212) {
    // The zeros stand for the reading phase. `chunks` covers the files together, so a screen read
    // in two chunks with a palette file read in one gives 3 zeros at the front.
    std::vector<int> reports(static_cast<size_t>(chunks), 0);
    reports.insert(reports.end(), {3, 5});
    if (kind == JOB_VIEW) reports.push_back(10);
    int percent = 10;
    // Lines count down from the last to 0, and the percentage rises by 2 on those divisible by 5.
    // With 212 lines, 211 reports 10, 210 reports 12, and the 43 multiples of 5 from 210 to 0
    // bring the end to 96. With fewer lines the run ends lower, since the step is fixed rather
    // than scaled.
    for (int line = lines - 1; line >= 0; --line) {
        if (line % 5 == 0) percent += 2;
        reports.push_back(percent);
    }
    return reports;
}

// One row of the table below: the files to lay out, the host's answers, the fault to inject, and
// what must come out. Rows are filled by position, so a field added or moved here shifts the
// meaning of the values after it in every row.
struct EngineCase {
    const char* what;
    ScreenMode mode;
    JobKind kind;
    // A negative length other than kNone still makes a file, cut to length + 7 bytes: -5 leaves 2
    // bytes of the header. Zero or more is the data that follows a whole header.
    long length1, length2;  // the screens' data after the header (kNone: no file)
    // The file is written under the mode's own palette extension, and .PL7 is used where the mode
    // has none. 0 makes an empty file, which is a different case from kNone.
    long paletteBeside;     // A.PL7 beside the screen
    // A name inside the test's folder. It may be the file that `paletteBeside` wrote or one that
    // does not exist; nothing is created for it.
    const char* named;      // the palette file named, or nullptr
    bool bitmapThere;       // OUT.BMP is there before
    bool goOn, replace;     // the host's answers
    // Counted from 0, so 0 fails the first allocation the job makes and 2 the third. The
    // allocations before and after the failing one succeed.
    int failAllocation;     // the n-th allocation fails (-1: none)
    bool failWrites;        // every write to the disk fails
    // A count of reports, not a percentage: 1 cancels as soon as the first chunk has been
    // reported. It must not exceed the length of the full run, because the expected reports are
    // cut from that run at this position.
    size_t cancelAt;        // the host asks to cancel at this report (0: never)
    // What must come out
    std::vector<std::string> told;
    JobResult result;
    // Includes the chunk of a palette file as well as those of the screens. It is compared for
    // jobs that finish and, through the expected prefix, for cancelled ones; for jobs that end
    // otherwise the value has no effect.
    int chunks;  // read before the emission (reports of 0)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EngineCase. Without it a failing case would be printed as a dump of the struct's bytes.
void PrintTo(const EngineCase& c, std::ostream* out) { *out << c.what; }

// Turns the condition bits into text the table can compare. The order comes from kNames, not from
// the host: SHORT_TABLE1 and SHORT_IMAGE1 together give "image1+table1". No bits give an empty
// string, and a bit missing from the table would vanish silently, so a new condition needs an
// entry here.
std::string Conditions(unsigned conditions) {
    static const struct {
        unsigned bit;
        const char* name;
    } kNames[] = {{SHORT_IMAGE1, "image1"}, {SHORT_IMAGE2, "image2"}, {SHORT_TABLE1, "table1"},
                  {SHORT_TABLE2, "table2"}, {SHORT_PALETTE, "palette"}};
    std::string text;
    for (const auto& name : kNames) {
        // The plus sign goes in only once something has been written, so a single condition has no
        // separator in front.
        if (conditions & name.bit) text += std::string(text.empty() ? "" : "+") + name.name;
    }
    return text;
}

// Notes every question and failure, as "short image1+table1 (palette A.PL7)",
// "replace OUT.BMP", "cannot open B.SC7", and answers from the case.
struct RecordingHost {
    // Borrowed: the case must outlive the recording, since the callbacks read their answers
    // through this pointer during the run.
    const EngineCase* answers;
    std::vector<std::string> told;
    std::vector<int> reports;

    // The callbacks are plain function pointers made from lambdas without captures, so the object
    // reaches them as the `void*` context. It is handed over twice, once for the questions and
    // once for the progress sink. The recording therefore has to stay at the same address while
    // the returned host is in use. The members of JobHost are given by position.
    JobHost Host() {
        return JobHost{this,
                       ProgressSink{this,
                                    [](void* c, int percent) { static_cast<RecordingHost*>(c)->reports.push_back(percent); },
                                    [](void* c) -> BOOL {
                                        auto* host = static_cast<RecordingHost*>(c);
                                        // The test for 0 is needed because any count is at least
                                        // 0, which would cancel every job at once. Using >= keeps
                                        // the answer at yes if the engine asks again after the
                                        // first time.
                                        return host->answers->cancelAt != 0 && host->reports.size() >= host->answers->cancelAt;
                                    }},
                       [](void* c, const ShortDataFound* found) -> BOOL {
                           auto* host = static_cast<RecordingHost*>(c);
                           // Names are cut to their last part, so the expected texts do not depend
                           // on where the temporary folder lies. A mode without a palette file
                           // gives an empty name, which the table expects as "(palette )".
                           host->told.push_back("short " + Conditions(found->conditions) + " (palette " +
                                                BaseName(found->paletteName) + ")");
                           return host->answers->goOn;
                       },
                       [](void* c, LPCSTR bitmap) -> BOOL {
                           // The question is noted before it is answered, so a No still leaves
                           // "replace OUT.BMP" in the list.
                           auto* host = static_cast<RecordingHost*>(c);
                           host->told.push_back("replace " + BaseName(bitmap));
                           return host->answers->replace;
                       },
                       [](void* c, JobFailure failure, LPCSTR file, int error) {
                           std::string text = std::string(FailureName(failure)) + " " + BaseName(file);
                           // Four error numbers are turned into words so that the expectations do
                           // not depend on the system's own messages. Another value adds nothing:
                           // a read that merely comes up short is expected as plain "cannot read
                           // A.SC7".
                           if (error == ENOENT) text += " (no such file)";
                           if (error == ENOSPC) text += " (disk full)";
                           if (error == EIO) text += " (i/o error)";
                           if (error == ELOOP) text += " (a loop of links)";
                           static_cast<RecordingHost*>(c)->told.push_back(text);
                       },
                       [](void* c, LPCSTR screen, LPCSTR paletteName) {
                           static_cast<RecordingHost*>(c)->told.push_back("power-on colours for " + BaseName(screen) +
                                                                          " (no " + BaseName(paletteName) + ")");
                       },
                       [](void* c, JobFailure failure, LPCSTR file, LPCSTR reason) {
                           static_cast<RecordingHost*>(c)->told.push_back(std::string(FailureName(failure)) + " " +
                                                                          BaseName(file) + ": " + reason);
                       }};
    }
};

// The .BMP file the writers make of the screens on their own, written through
// `scratch` (removed again).
Bytes ClassicFile(ScreenMode mode, const ScreenData& first, const ScreenData* second, const PaletteData* palette,
                  const std::string& scratch) {
    // A sink that ignores the reports and never asks to cancel, so the reference emission runs to
    // its end.
    ProgressSink quiet{nullptr, [](void*, int) {}, [](void*) -> BOOL { return FALSE; }};
    OFSTRUCT info;
    HFILE file = OpenFile(scratch.c_str(), &info, OF_CREATE);
    // This has to be EXPECT rather than ASSERT: the fatal form returns without a value, which a
    // function returning Bytes does not allow.
    EXPECT_EQ(EmitClassicFile(file, mode, first, second, palette, &quiet), EMIT_COMPLETED);
    // Closed before the file is read back and removed. A handle left open would also fail the
    // open-file count in the fixtures' TearDown.
    _lclose(file);
    Bytes bytes = ReadWholeFile(scratch);
    // The scratch file lies in the test's own folder, and the table's test lists that folder
    // afterwards. Left there, it would be reported as a stray output.
    std::remove(scratch.c_str());
    return bytes;
}

// The fixture of the table's runs. It makes the input bytes, builds the reference output directly
// from the writers, and checks after each case that the job gave back its files and memory,
// whether it finished, failed or was cancelled.
class Engine : public ::testing::TestWithParam<EngineCase> {
protected:
    void TearDown() override {
        // The hooks are set through free functions, not through the fixture, so one left in place
        // would carry over into the next test.
        win16::SetAllocationFailure({});
        win16::SetWriteFailure({});
        EXPECT_EQ(win16::OpenFileCount(), 0) << "every file is closed";
        EXPECT_EQ(win16::LiveGlobalBlockCount(), 0) << "every block is released";
    }

    // Byte k of screen `which`: every value, different per file.
    static Bytes Data(long length, int which) {
        // The length must not be negative: converted to size_t it would ask for an enormous
        // vector. The caller turns the negative codes into 0 first.
        Bytes data(static_cast<size_t>(length));
        // The factor is odd (7, 9 and 11 for files 1, 2 and 3), so each aligned block of 256 bytes
        // holds every value once. The k / 256 term shifts each block by one: in file 1 byte 0 is
        // 0, byte 1 is 7 and byte 256 is 1. A chunk put down at a wrong multiple of 256 therefore
        // shows up in the comparison.
        for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<unsigned char>(k * (5 + 2 * which) + k / 256);
        return data;
    }

    // The bitmap the emission makes of the same data on its own; the engine may
    // differ from it in nothing.
    static Bytes Expected(const EngineCase& c, const Bytes& first, const Bytes& second, const Bytes* palette,
                          const std::string& scratch) {
        // These structs point into the vectors and copy nothing, so the vectors must live until
        // the emission has returned. Short data is passed at its short length, without padding
        // added here.
        ScreenData a{first.data(), static_cast<DWORD>(first.size())};
        ScreenData b{second.data(), static_cast<DWORD>(second.size())};
        // Built even without a palette so that it has an address to take. What tells the writers
        // that there is none is the nullptr passed in its place further down, not the zero length;
        // an empty palette file is passed as a palette of length 0.
        PaletteData p{palette != nullptr ? palette->data() : nullptr,
                      palette != nullptr ? static_cast<DWORD>(palette->size()) : 0};
        ProgressSink quiet{nullptr, [](void*, int) {}, [](void*) -> BOOL { return FALSE; }};
        if (c.kind == JOB_VIEW) {
            // Zeroed like the GMEM_ZEROINIT block given to the engine, so bytes the emission
            // leaves alone compare equal too.
            Bytes image(VIEW_IMAGE_BYTES, 0);
            EXPECT_EQ(EmitClassicView(image.data(), VIEW_IMAGE_BYTES, c.mode, a, palette != nullptr ? &p : nullptr, &quiet),
                      EMIT_COMPLETED);
            return image;
        }
        // The second screen is passed on only for modes of two fields. A View takes the first
        // screen alone even in those modes, which is why it has returned before this point.
        bool pair = ModeRow(c.mode).fields == 2;
        return ClassicFile(c.mode, a, pair ? &b : nullptr, palette != nullptr ? &p : nullptr, scratch);
    }

    TempDir dir;
};

// Lays out the files of one case, sets its fault, runs the job once and then compares four things:
// the questions and failures in order, the progress reports, the contents of the folder, and the
// bytes of the bitmap or view image.
TEST_P(Engine, AsksTellsReportsAndLeaves) {
    const EngineCase& c = GetParam();
    // Both negative codes, a missing file and a cut header, become empty data here. The difference
    // between them is made when the files are written.
    Bytes first = Data(c.length1 < 0 ? 0 : c.length1, 1), second = Data(c.length2 < 0 ? 0 : c.length2, 2);
    Bytes palette = Data(c.paletteBeside < 0 ? 0 : c.paletteBeside, 3);
    Bytes dump1 = BsaveDump(first);
    // With no data the dump is just its 7-byte header, which is cut here: -5 keeps 2 bytes and -7
    // leaves an empty file. kNone would give a negative size, hence the clamp to 0, though that
    // file is not written.
    if (c.length1 < 0) dump1.resize(static_cast<size_t>(c.length1 + 7 < 0 ? 0 : c.length1 + 7));
    if (c.length1 != kNone) dir.Write("A.SC7", dump1);
    if (c.length2 != kNone) dir.Write("B.SC7", BsaveDump(second));
    // The palette file beside is named for the mode (A.PL7 for those without).
    const char* extension = ModeRow(c.mode).paletteExtension;
    if (c.paletteBeside != kNone) dir.Write(std::string("A") + (extension != nullptr ? extension : ".PL7"), palette);
    const Bytes old = {'o', 'l', 'd'};
    if (c.bitmapThere) dir.Write("OUT.BMP", old);
    // Taken after the inputs are in place and before the job runs. It is the baseline for the
    // folder check, and it already contains OUT.BMP when the case puts one there.
    std::vector<std::string> inputs = dir.Names();
    std::string named = c.named != nullptr ? dir.File(c.named) : "";

    // Allocated before the allocation hook is set, so it does not use up a number: allocation 0 of
    // a case is the job's own first one, for a View as well.
    HGLOBAL image = c.kind == JOB_VIEW ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, VIEW_IMAGE_BYTES) : 0;
    BOOL ready = FALSE;
    // The request below holds bare pointers into these strings, so they are named variables that
    // last beyond RunJob rather than temporaries. The second path is filled in for modes of one
    // field too; their runs expect no complaint about the absent B.SC7.
    std::string screen1 = dir.File("A.SC7"), screen2 = dir.File("B.SC7"), bitmap = dir.File("OUT.BMP");
    JobRequest request{.mode = c.mode,
                       .kind = c.kind,
                       .screen1 = screen1.c_str(),
                       .screen2 = screen2.c_str(),
                       .palette = c.named != nullptr ? named.c_str() : nullptr,
                       .bitmap = bitmap.c_str(),
                       .viewImage = image,
                       .imageReady = &ready};
    RecordingHost recording{&c, {}, {}};
    JobHost host = recording.Host();
    int allocations = 0;
    if (c.failAllocation >= 0) {
        // The counter rises with each call and matches once. With failAllocation 1 the calls
        // compare 0, 1, 2, and only the second is refused, so the job's handling of memory it
        // already holds is exercised.
        win16::SetAllocationFailure([&](DWORD) { return allocations++ == c.failAllocation; });
    }
    if (c.failWrites) win16::SetWriteFailure([] { return true; });

    EXPECT_EQ(RunJob(&request, &host), c.result);
    // Cleared before any check, because the reference bitmap is written through the same file
    // functions and would fail as well. The allocation hook also refers to local variables of this
    // test.
    win16::SetAllocationFailure({});
    win16::SetWriteFailure({});
    EXPECT_EQ(recording.told, c.told);

    std::vector<int> whole = Reports(c.chunks, c.kind, ModeRow(c.mode).lines);
    if (c.result == JOB_DONE) {
        // Equality of the whole list fixes both the number of reports and their order, so a report
        // that is skipped, doubled or early fails the case.
        EXPECT_EQ(recording.reports, whole);
    } else if (c.cancelAt != 0) {
        // The host says yes once it holds cancelAt reports, so exactly that many may arrive; one
        // more would mean that the engine went on without asking. For 2 + 2 + 100 these are two
        // chunks, the 3 and the 5, and 100 lines.
        EXPECT_EQ(recording.reports, std::vector<int>(whole.begin(), whole.begin() + c.cancelAt));
    } else if (!c.failWrites) {
        // Questions and failures to open or allocate must come before the first chunk is read. A
        // case with failing writes is left out of this check because its files have been read by
        // then.
        EXPECT_TRUE(recording.reports.empty()) << "nothing is read after a question answered No or a failure";
    }

    // A named palette file uses the same bytes, since the one finished case that names a file
    // names the one beside the screen. The case naming an absent file ends early and never reaches
    // the comparison.
    const Bytes* usedPalette = c.named != nullptr || c.paletteBeside != kNone ? &palette : nullptr;
    // For a mode without a palette extension the file was still written, but the reference is made
    // without it. If the engine looked at that file, the bitmaps would differ.
    if (ModeRow(c.mode).paletteExtension == nullptr) usedPalette = nullptr;
    std::vector<std::string> left = inputs;
    if (c.kind == JOB_CONVERT && c.result == JOB_DONE) {
        // A bitmap that was there before is already in the baseline; adding it again would make
        // the lists unequal.
        if (!c.bitmapThere) left.push_back("OUT.BMP");
        EXPECT_EQ(ReadWholeFile(bitmap), Expected(c, first, second, usedPalette, dir.File("expected")));
    } else if (c.bitmapThere) {
        // Reached when the job was refused, failed or was cancelled. It shows that an existing
        // bitmap is not touched until a complete one can take its place.
        EXPECT_EQ(ReadWholeFile(bitmap), old) << "the bitmap that was there is as it was";
    }
    std::vector<std::string> names = dir.Names();
    // Both lists are sorted so that the comparison depends on which names are present and not on
    // the order of the listing.
    std::sort(names.begin(), names.end());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(names, left) << "no output but a complete bitmap, and no temporary file";

    if (c.kind == JOB_VIEW) {
        // The flag must stay FALSE after a cancelled View, even though part of the image may have
        // been drawn by then.
        EXPECT_EQ(ready, c.result == JOB_DONE ? TRUE : FALSE);
        if (c.result == JOB_DONE) {
            const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(image));
            // This form of std::equal reads as many bytes from the second range as the first has;
            // the reference view is made at VIEW_IMAGE_BYTES, so it is long enough. The temporary
            // vector lives until the end of the whole expression.
            EXPECT_TRUE(std::equal(bytes, bytes + VIEW_IMAGE_BYTES,
                                   Expected(c, first, second, usedPalette, "").begin()));
            GlobalUnlock(image);
        }
        // The block belongs to the test, not to the job, and has to be freed here on every
        // outcome, or TearDown would count it as leaked.
        GlobalFree(image);
    }
}

// Lengths of data after the header: the picture of 54,272 bytes and SCREEN 7's
// palette table to 64,160; SCREEN 5's and 6's picture of 27,136 bytes and their
// palette table to 0x76A0.
constexpr long kPicture = 54272, kWhole7 = 64160, kHalf = 27136, kWhole5 = 0x76A0;
// SCREEN 2 and 4: the patterns, names and colours to 0x37FF; SCREEN 3: its patterns.
constexpr long kPatterns = 0x3800, kMulticolour = 0x0600;

// The last number of a row is written as a sum by file, so 2 + 2 + 1 is two screens and a palette
// file; an empty palette file adds nothing. The rows for failing memory rely on the order of the
// job's allocations: first screen, second screen, palette file, and for short data the enlarged
// copy after the screen. Cases are named by index because GoogleTest names may not contain the
// spaces and commas of `what`.
INSTANTIATE_TEST_SUITE_P(
    Runs, Engine,
    ::testing::Values(
        // Typical runs of every mode
        EngineCase{"SC7 with its palette file", SC7, JOB_CONVERT, kWhole7, kNone, 32, nullptr, false, false, false, -1,
                   false, 0, {}, JOB_DONE, 2 + 1},
        EngineCase{"SC7 with the dump's palette", SC7, JOB_CONVERT, kWhole7, kNone, kNone, nullptr, false, false, false,
                   -1, false, 0, {}, JOB_DONE, 2},
        EngineCase{"SC7 pair", SC7INT, JOB_CONVERT, kWhole7, kWhole7, kNone, nullptr, false, false, false, -1, false, 0,
                   {}, JOB_DONE, 2 + 2},
        EngineCase{"SC8, a palette file beside is not looked at", SC8, JOB_CONVERT, kPicture, kNone, 5, nullptr, false,
                   false, false, -1, false, 0, {}, JOB_DONE, 2},
        EngineCase{"SC12", SC12, JOB_CONVERT, kPicture, kNone, kNone, nullptr, false, false, false, -1, false, 0, {},
                   JOB_DONE, 2},
        EngineCase{"SC7 palette file named", SC7, JOB_CONVERT, kPicture, kNone, 32, "A.PL7", false, false, false, -1,
                   false, 0, {}, JOB_DONE, 2 + 1},
        EngineCase{"View of SC7 with its palette file", SC7, JOB_VIEW, kWhole7, kNone, 32, nullptr, false, false, false,
                   -1, false, 0, {}, JOB_DONE, 2 + 1},
        EngineCase{"View of SC12", SC12, JOB_VIEW, kPicture, kNone, kNone, nullptr, false, false, false, -1, false, 0, {},
                   JOB_DONE, 2},
        EngineCase{"View of SC7INT takes one file", SC7INT, JOB_VIEW, kWhole7, kNone, kNone, nullptr, false, false,
                   false, -1, false, 0, {}, JOB_DONE, 2},
        EngineCase{"SC5 with its palette file", SC5, JOB_CONVERT, kHalf, kNone, 32, nullptr, false, false, false, -1,
                   false, 0, {}, JOB_DONE, 1 + 1},
        EngineCase{"SC5 with the dump's palette", SC5, JOB_CONVERT, kWhole5, kNone, kNone, nullptr, false, false,
                   false, -1, false, 0, {}, JOB_DONE, 1},
        EngineCase{"SC5 saved without its palette", SC5, JOB_CONVERT, kHalf, kNone, kNone, nullptr, false, false,
                   false, -1, false, 0, {"power-on colours for A.SC7 (no A.PL5)"}, JOB_DONE, 1},
        EngineCase{"SC6", SC6, JOB_CONVERT, kWhole5, kNone, kNone, nullptr, false, false, false, -1, false, 0, {},
                   JOB_DONE, 1},
        EngineCase{"SC10 with its palette file", SC10, JOB_CONVERT, kPicture, kNone, 32, nullptr, false, false, false,
                   -1, false, 0, {}, JOB_DONE, 2 + 1},
        EngineCase{"SC11 saved without its palette", SC11, JOB_CONVERT, kPicture, kNone, kNone, nullptr, false, false,
                   false, -1, false, 0, {"power-on colours for A.SC7 (no A.PLB)"}, JOB_DONE, 2},
        EngineCase{"SC5 pair, the palette in the second field", SC5INT, JOB_CONVERT, kHalf, kWhole5, kNone, nullptr,
                   false, false, false, -1, false, 0, {}, JOB_DONE, 1 + 1},
        EngineCase{"SC8 pair", SC8INT, JOB_CONVERT, kPicture, kPicture, kNone, nullptr, false, false, false, -1, false,
                   0, {}, JOB_DONE, 2 + 2},
        EngineCase{"SC12 pair", SC12INT, JOB_CONVERT, kPicture, kPicture, kNone, nullptr, false, false, false, -1,
                   false, 0, {}, JOB_DONE, 2 + 2},
        EngineCase{"View of SC10 saved without its palette", SC10, JOB_VIEW, kPicture, kNone, kNone, nullptr, false,
                   false, false, -1, false, 0, {"power-on colours for A.SC7 (no A.PLA)"}, JOB_DONE, 2},
        EngineCase{"View of SC6 with its palette file", SC6, JOB_VIEW, kHalf, kNone, 32, nullptr, false, false, false,
                   -1, false, 0, {}, JOB_DONE, 1 + 1},
        EngineCase{"SC2 with its palette file", SC2, JOB_CONVERT, kPatterns, kNone, 32, nullptr, false, false, false, -1,
                   false, 0, {}, JOB_DONE, 1 + 1},
        EngineCase{"SC2 saved on an MSX1, its table no palette", SC2, JOB_CONVERT, kPatterns, kNone, kNone, nullptr,
                   false, false, false, -1, false, 0, {"power-on colours for A.SC7 (no A.PL2)"}, JOB_DONE, 1},
        EngineCase{"SC3 saved as its patterns alone", SC3, JOB_CONVERT, kMulticolour, kNone, kNone, nullptr, false,
                   false, false, -1, false, 0, {"power-on colours for A.SC7 (no A.PL3)"}, JOB_DONE, 1},
        EngineCase{"View of SC4 with its palette file", SC4, JOB_VIEW, kPatterns, kNone, 32, nullptr, false, false,
                   false, -1, false, 0, {}, JOB_DONE, 1 + 1},
        EngineCase{"View of SC3 with its palette file", SC3, JOB_VIEW, kMulticolour, kNone, 32, nullptr, false, false,
                   false, -1, false, 0, {}, JOB_DONE, 1 + 1},
        // Each short-data condition, No and Yes
        EngineCase{"SC5 picture short: every byte counts", SC5, JOB_CONVERT, kHalf - 1, kNone, 32, nullptr, false,
                   false, false, -1, false, 0, {"short image1 (palette A.PL5)"}, JOB_ENDED, 0},
        EngineCase{"SC10 second field short, Yes", SC10INT, JOB_CONVERT, kPicture, kPicture - 1, kNone, nullptr, false,
                   true, false, -1, false, 0, {"short image2 (palette A.PLA)", "power-on colours for A.SC7 (no A.PLA)"},
                   JOB_DONE, 2 + 2},
        EngineCase{"SC6 palette file short, No", SC6, JOB_CONVERT, kHalf, kNone, 31, nullptr, false, false, false, -1,
                   false, 0, {"short palette (palette A.PL6)"}, JOB_ENDED, 0},
        EngineCase{"SC2 without the end of its colour table, No", SC2, JOB_CONVERT, kPatterns - 1, kNone, 32, nullptr,
                   false, false, false, -1, false, 0, {"short image1 (palette A.PL2)"}, JOB_ENDED, 0},
        EngineCase{"SC4 patterns alone, Yes", SC4, JOB_CONVERT, 0x1800, kNone, 32, nullptr, false, true, false, -1,
                   false, 0, {"short image1 (palette A.PL4)"}, JOB_DONE, 1 + 1},
        EngineCase{"SC3 short, Yes", SC3, JOB_VIEW, kMulticolour - 1, kNone, kNone, nullptr, false, true, false, -1,
                   false, 0, {"short image1 (palette A.PL3)", "power-on colours for A.SC7 (no A.PL3)"}, JOB_DONE, 1},
        EngineCase{"SC3 palette file short, No", SC3, JOB_CONVERT, kMulticolour, kNone, 31, nullptr, false, false,
                   false, -1, false, 0, {"short palette (palette A.PL3)"}, JOB_ENDED, 0},
        EngineCase{"picture short, No", SC8, JOB_CONVERT, 54270, kNone, kNone, nullptr, false, false, false, -1, false,
                   0, {"short image1 (palette )"}, JOB_ENDED, 0},
        EngineCase{"picture short, Yes", SC12, JOB_CONVERT, 50000, kNone, kNone, nullptr, false, true, false, -1, false,
                   0, {"short image1 (palette )"}, JOB_DONE, 2},
        EngineCase{"second picture short, Yes", SC7INT, JOB_CONVERT, kWhole7, 54270, 32, nullptr, false, true, false,
                   -1, false, 0, {"short image2 (palette A.PL7)"}, JOB_DONE, 2 + 2 + 1},
        EngineCase{"no table, no palette file, No", SC7, JOB_CONVERT, 64158, kNone, kNone, nullptr, false, false, false,
                   -1, false, 0, {"short table1 (palette A.PL7)"}, JOB_ENDED, 0},
        EngineCase{"second screen without its table, Yes", SC7INT, JOB_CONVERT, kWhole7, 60000, kNone, nullptr, false,
                   true, false, -1, false, 0, {"short table2 (palette A.PL7)"}, JOB_DONE, 2 + 2},
        EngineCase{"palette file short, Yes", SC7, JOB_CONVERT, kWhole7, kNone, 31, nullptr, false, true, false, -1,
                   false, 0, {"short palette (palette A.PL7)"}, JOB_DONE, 2 + 1},
        EngineCase{"empty palette file, View, Yes", SC7, JOB_VIEW, kWhole7, kNone, 0, nullptr, false, true, false, -1,
                   false, 0, {"short palette (palette A.PL7)"}, JOB_DONE, 2},
        EngineCase{"everything short at once", SC7INT, JOB_CONVERT, 100, 200, kNone, nullptr, false, false, false, -1,
                   false, 0, {"short image1+image2+table1+table2 (palette A.PL7)"}, JOB_ENDED, 0},
        EngineCase{"View: the second screen never counts", SC7, JOB_VIEW, 64158, kNone, kNone, nullptr, false, true,
                   false, -1, false, 0, {"short table1 (palette A.PL7)"}, JOB_DONE, 2},
        // The overwrite question
        EngineCase{"bitmap there, No", SC8, JOB_CONVERT, kPicture, kNone, kNone, nullptr, true, false, false, -1, false,
                   0, {"replace OUT.BMP"}, JOB_ENDED, 0},
        EngineCase{"bitmap there, Yes", SC8, JOB_CONVERT, kPicture, kNone, kNone, nullptr, true, false, true, -1, false,
                   0, {"replace OUT.BMP"}, JOB_DONE, 2},
        EngineCase{"short, Yes, then bitmap there, Yes", SC8, JOB_CONVERT, 100, kNone, kNone, nullptr, true, true, true,
                   -1, false, 0, {"short image1 (palette )", "replace OUT.BMP"}, JOB_DONE, 1},
        // Every failure
        EngineCase{"no screen file", SC8, JOB_CONVERT, kNone, kNone, kNone, nullptr, false, false, false, -1, false, 0,
                   {"cannot open A.SC7 (no such file)"}, JOB_ENDED, 0},
        EngineCase{"no second screen file", SC7INT, JOB_CONVERT, kWhole7, kNone, kNone, nullptr, false, false, false, -1,
                   false, 0, {"cannot open B.SC7 (no such file)"}, JOB_ENDED, 0},
        EngineCase{"the palette file named is not there", SC7, JOB_CONVERT, kWhole7, kNone, kNone, "NONE.PL7", false,
                   false, false, -1, false, 0, {"cannot open NONE.PL7 (no such file)"}, JOB_ENDED, 0},
        EngineCase{"a screen shorter than its header", SC8, JOB_CONVERT, -5, kNone, kNone, nullptr, false, false, false,
                   -1, false, 0, {"no size A.SC7"}, JOB_ENDED, 0},
        EngineCase{"no memory for the first screen", SC7INT, JOB_CONVERT, kWhole7, kWhole7, 32, nullptr, false, false,
                   false, 0, false, 0, {"no memory A.SC7"}, JOB_ENDED, 0},
        EngineCase{"no memory for the second screen", SC7INT, JOB_CONVERT, kWhole7, kWhole7, 32, nullptr, false, false,
                   false, 1, false, 0, {"no memory B.SC7"}, JOB_ENDED, 0},
        EngineCase{"no memory for the palette file", SC7INT, JOB_CONVERT, kWhole7, kWhole7, 32, nullptr, false, false,
                   false, 2, false, 0, {"no memory A.PL7"}, JOB_ENDED, 0},
        EngineCase{"enlarging short data fails, after Yes", SC8, JOB_CONVERT, 30000, kNone, kNone, nullptr, false, true,
                   false, 1, false, 0, {"short image1 (palette )", "no memory A.SC7"}, JOB_ENDED, 0},
        EngineCase{"the disk is full", SC7, JOB_CONVERT, kWhole7, kNone, kNone, nullptr, true, false, true, -1, true, 0,
                   {"replace OUT.BMP", "cannot write OUT.BMP (disk full)"}, JOB_ENDED, 2},
        // Cancelling while reading and while emitting
        EngineCase{"cancelled while reading", SC7, JOB_CONVERT, kWhole7, kNone, 32, nullptr, true, false, true, -1,
                   false, 1, {"replace OUT.BMP"}, JOB_CANCELLED, 3},
        EngineCase{"cancelled while emitting", SC12, JOB_CONVERT, kPicture, kNone, kNone, nullptr, false, false, false,
                   -1, false, 2 + 2 + 100, {}, JOB_CANCELLED, 2},
        EngineCase{"View cancelled while emitting", SC8, JOB_VIEW, kPicture, kNone, kNone, nullptr, false, false, false,
                   -1, false, 2 + 3, {}, JOB_CANCELLED, 2}),
    [](const ::testing::TestParamInfo<EngineCase>& info) { return std::to_string(info.index); });

// Files that change or cannot be had while a job runs.
class EngineFiles : public ::testing::Test {
protected:
    // The read limit is dropped here rather than in the tests, so it is also removed when a test
    // stops at a failure.
    void TearDown() override {
        win16::SetReadLimit({});
        EXPECT_EQ(win16::OpenFileCount(), 0) << "every file is closed";
        EXPECT_EQ(win16::LiveGlobalBlockCount(), 0) << "every block is released";
    }

    // A Convert of A.SC7 into OUT.BMP in `mode` with the host's answers all Yes.
    std::vector<std::string> Convert(ScreenMode mode, BOOL unreadablePaletteFails = FALSE) {
        // Locals that outlive the call to RunJob, as the request only points at them.
        std::string screen = dir.File("A.SC7"), bitmap = dir.File("OUT.BMP");
        // Members not named here are zero or take their defaults. No palette file is named, so one
        // is looked for beside the screen, and no second screen is given, which limits this helper
        // to modes of one field.
        JobRequest request{.mode = mode,
                           .kind = JOB_CONVERT,
                           .screen1 = screen.c_str(),
                           .bitmap = bitmap.c_str(),
                           .unreadablePaletteFails = unreadablePaletteFails};
        // Empty braces zero the case, so cancelAt is 0 and the run is not cancelled. Of the other
        // fields the recording reads just the two answers set next.
        EngineCase answers{};
        answers.goOn = true;
        answers.replace = true;
        RecordingHost recording{&answers, {}, {}};
        JobHost host = recording.Host();
        // The return value is what was told, so the result and the reports go into the fixture.
        // Each call overwrites them, and a test that converts twice has to check them before the
        // second call.
        result = RunJob(&request, &host);
        reports = recording.reports;
        return recording.told;
    }

    TempDir dir;
    JobResult result = JOB_DONE;
    std::vector<int> reports;
};

TEST_F(EngineFiles, AScreenThatShrinksWhileItIsReadIsToldAndNothingIsWritten) {
    dir.Write("A.SC7", BsaveDump(Bytes(kPicture, 0x5A)));
    // The second chunk gives 1,000 bytes of its 21,505: the file was cut meanwhile.
    // (The first read is the header's first byte, which tells the file's kind.)
    int reads = 0;
    // The counter makes just the third read come up short: the header byte and the first chunk
    // pass in full, the next read returns 1000, and later ones would pass again.
    win16::SetReadLimit([&](UINT count) { return ++reads == 3 ? 1000L : static_cast<long>(count); });
    // No words in brackets: a read that returns fewer bytes than asked is no system error, unlike
    // the -1 tried further down.
    EXPECT_EQ(Convert(SC8), std::vector<std::string>{"cannot read A.SC7"});
    EXPECT_EQ(result, JOB_ENDED);
    EXPECT_EQ(reports, std::vector<int>{0}) << "the first chunk came, then the job ended";
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"A.SC7"}) << "no bitmap, no temporary file";

    // Replaces the limit above, so now the very first read fails. This time the system's error is
    // expected in the message.
    win16::SetReadLimit([](UINT) { return -1L; });
    EXPECT_EQ(Convert(SC8), std::vector<std::string>{"cannot read A.SC7 (i/o error)"});
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"A.SC7"});
}

TEST_F(EngineFiles, APaletteFileLargerThanAnyBlockIsToldSo) {
    dir.Write("A.SC7", BsaveDump(Bytes(kWhole7, 1)));
    dir.Write("A.PL7", Bytes(32, 2));
    // Sparse: 17 MiB of size, next to no disk.
    std::filesystem::resize_file(dir.File("A.PL7"), 17u << 20);
    // The file's size alone decides this: 17 MiB is 17,825,792 bytes, and the job says "too large"
    // instead of trying the allocation and reporting "no memory".
    EXPECT_EQ(Convert(SC7), std::vector<std::string>{"too large A.PL7"});
    EXPECT_EQ(result, JOB_ENDED);
}

TEST_F(EngineFiles, APaletteFileBesideThatCannotBeOpenedFailsOnlyWhenAsked) {
    // The dump is long enough to hold its palette table. That matters for the second run, which
    // must tell nothing at all; a shorter dump without a palette file would raise the short-data
    // question.
    dir.Write("A.SC7", BsaveDump(Bytes(kWhole7, 1)));
    // A link to itself: there, but no file can be opened through it.
    std::filesystem::create_symlink(dir.File("A.PL7"), dir.File("A.PL7"));
    // The same folder is used for both runs, and only the flag differs. Here the job ends without
    // writing OUT.BMP, so the second run starts without a bitmap to replace.
    EXPECT_EQ(Convert(SC7, TRUE), std::vector<std::string>{"cannot open A.PL7 (a loop of links)"});
    EXPECT_EQ(result, JOB_ENDED);
    // The window takes it as no palette file: the dump's own table.
    EXPECT_EQ(Convert(SC7, FALSE), std::vector<std::string>{});
    EXPECT_EQ(result, JOB_DONE);
}

// ---- Files told by their content ------------------------------------------------------

// A Convert of `screen` into OUT.BMP (or a View), its content taken by `content`, with
// every answer Yes; what was told, the reports and the result.
struct ContentRun {
    std::vector<std::string> told;
    std::vector<int> reports;
    JobResult result;
    // Empty when there was nothing to show: no bitmap was written, or the view image was never
    // marked ready. Tests of refused and cancelled jobs rely on that.
    Bytes bitmap;  // OUT.BMP, or the view image
    // -1 means that the question was never asked. It cannot be 0, because a packed file holding
    // only a header is truly reported with length 0.
    LONG shortLength = -1;  // what the short-data question was told of the screen
    ScreenFileKind shortKind = SCREEN_FILE_OTHER;
};

class EngineContent : public ::testing::Test {
protected:
    void TearDown() override {
        win16::SetReadLimit({});
        EXPECT_EQ(win16::OpenFileCount(), 0) << "every file is closed";
        EXPECT_EQ(win16::LiveGlobalBlockCount(), 0) << "every block is released";
    }

    // Runs one job on a file already in the folder and gathers everything a test may compare. It
    // can be called repeatedly in one test, as each call starts with its own recording and an
    // empty place for the bitmap.
    ContentRun Run(ScreenMode mode, const std::string& screen, ScreenContent content, JobKind kind = JOB_CONVERT,
                   size_t cancelAt = 0) {
        // A bitmap from an earlier call would bring up the replace question and, if this job
        // failed, would be read back as its output. Removing a file that is not there is no error.
        std::filesystem::remove(dir.File("OUT.BMP"));
        std::string name = dir.File(screen), bitmap = dir.File("OUT.BMP");
        HGLOBAL image = kind == JOB_VIEW ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, VIEW_IMAGE_BYTES) : 0;
        BOOL ready = FALSE;
        JobRequest request{.mode = mode,
                           .kind = kind,
                           .screen1 = name.c_str(),
                           .bitmap = bitmap.c_str(),
                           .viewImage = image,
                           .imageReady = &ready};
        // Entry 0 belongs to screen1; the second screen's entry keeps its default, as these runs
        // have one screen.
        request.content[0] = content;
        EngineCase answers{};
        answers.goOn = true;
        answers.replace = true;
        answers.cancelAt = cancelAt;
        // Adds a way back to the ContentRun for the one callback replaced below. The other
        // callbacks still cast the context to RecordingHost, so that base has to stay at the start
        // of the object.
        struct Recording : RecordingHost {
            ContentRun* run;
        } recording{{&answers, {}, {}}, nullptr};
        ContentRun run{};
        // Set before the job starts, since the short-data callback writes its length and kind
        // through this pointer while RunJob is under way.
        recording.run = &run;
        JobHost host = recording.Host();
        // The short-data question also notes what it was told of the screen.
        host.context = &recording;
        // This replaces the recording's own version, so the text here lacks the palette name:
        // tests of this fixture expect "short image1" and no brackets. It always answers Yes,
        // whatever goOn says.
        host.GoOnWithShortData = [](void* c, const ShortDataFound* found) -> BOOL {
            auto* r = static_cast<Recording*>(c);
            r->told.push_back("short " + Conditions(found->conditions));
            r->run->shortLength = found->length1;
            r->run->shortKind = found->kind1;
            return TRUE;
        };
        run.result = RunJob(&request, &host);
        run.told = recording.told;
        run.reports = recording.reports;
        if (kind == JOB_VIEW) {
            const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(image));
            // Copied only when the job marked the image complete, so a cancelled View gives an
            // empty result and not a zeroed or half-drawn one. The copy has to be made before the
            // block is unlocked and freed.
            if (ready) run.bitmap.assign(bytes, bytes + VIEW_IMAGE_BYTES);
            GlobalUnlock(image);
            GlobalFree(image);
        } else {
            run.bitmap = ReadWholeFile(bitmap);
        }
        return run;
    }

    // The .BMP the writers make of `data` in `mode` on their own.
    Bytes Expected(ScreenMode mode, const Bytes& data) {
        // Neither a second screen nor a palette is passed, so this reference fits modes of one
        // field whose colours do not come from a palette file.
        ScreenData first{data.data(), static_cast<DWORD>(data.size())};
        return ClassicFile(mode, first, nullptr, nullptr, dir.File("expected"));
    }

    TempDir dir;
};

// A PNG, a program or text under a screen's name: refused before anything is read,
// unless the request takes any content (read as a dump, its first 7 bytes skipped)
// or every file as raw video memory from byte 0.
TEST_F(EngineContent, AFileThatIsNoMsxScreenIsRefusedUnlessAsked) {
    // 7 bytes longer than the picture, so the file has a full picture's length whether 7 bytes are
    // skipped or not. Neither forced run can then raise the short-data question.
    Bytes png = NoiseBytes(kPicture + 7, 61);
    const BYTE signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::copy(signature, signature + 8, png.begin());
    // The text is 9 bytes long, more than a header, so it is refused for its content. The two-byte
    // file at the end of the test is refused for its size instead. The block of zeros has the
    // right length for a screen and is still refused.
    for (const Bytes& other : {png, Bytes{'t', 'e', 'x', 't', '\n', 'm', 'o', 'r', 'e'}, Bytes(kPicture + 7, 0x00)}) {
        dir.Write("A.SC8", other);
        ContentRun refused = Run(SC8, "A.SC8", CONTENT_MSX_SCREEN);
        EXPECT_EQ(refused.told, std::vector<std::string>{"not a screen A.SC8"});
        EXPECT_EQ(refused.result, JOB_ENDED);
        EXPECT_TRUE(refused.reports.empty()) << "nothing is read";
        EXPECT_TRUE(refused.bitmap.empty());
    }
    dir.Write("A.SC8", png);
    ContentRun forced = Run(SC8, "A.SC8", CONTENT_ANY);
    EXPECT_EQ(forced.result, JOB_DONE);
    // Skipping 7 of the 54,279 bytes leaves exactly the 54,272 of the picture, without the start
    // of the PNG signature.
    EXPECT_EQ(forced.bitmap, Expected(SC8, Bytes(png.begin() + 7, png.end())));
    ContentRun raw = Run(SC8, "A.SC8", CONTENT_HEADERLESS);
    EXPECT_EQ(raw.result, JOB_DONE);
    // Read from byte 0, the picture ends 7 bytes before the end of the file, so the reference
    // leaves those last bytes out.
    EXPECT_EQ(raw.bitmap, Expected(SC8, Bytes(png.begin(), png.end() - 7)));
    // Raw video memory is read from byte 0 even when that byte is a header's.
    Bytes dump = BsaveDump(NoiseBytes(kPicture, 62));
    dir.Write("B.SC8", dump);
    // The same file is read under both rules: here the header's 7 bytes become the first bytes of
    // the picture and everything after them moves along by 7.
    EXPECT_EQ(Run(SC8, "B.SC8", CONTENT_HEADERLESS).bitmap, Expected(SC8, Bytes(dump.begin(), dump.end() - 7)));
    EXPECT_EQ(Run(SC8, "B.SC8", CONTENT_MSX_SCREEN).bitmap, Expected(SC8, Bytes(dump.begin() + 7, dump.end())));
    // A file shorter than a header is told as it always was, whatever it holds.
    dir.Write("C.SC8", Bytes{'a', 'b'});
    EXPECT_EQ(Run(SC8, "C.SC8", CONTENT_MSX_SCREEN).told, std::vector<std::string>{"no size C.SC8"});
}

// A compressed Graph Saurus file (0xFD) is its unpacked video memory: the same
// bitmap as the raw file it was packed from, converted and viewed, its chunks read
// and reported before anything is asked.
TEST_F(EngineContent, APackedFileIsTheBitmapOfItsRawFile) {
    struct Case {
        ScreenMode mode;
        long length;
    } cases[] = {{SC5, kWhole5}, {SC7, kWhole7}, {SC8, kPicture}, {SC12, kPicture}, {SC2, kPatterns}, {SC3, kMulticolour}};
    for (const Case& c : cases) {
        // Adds the mode to any failure inside the loop, which would otherwise not say which of the
        // six cases broke.
        SCOPED_TRACE(ModeRow(c.mode).optionName);
        Bytes data = NoiseBytes(static_cast<size_t>(c.length), 63);
        // Noise alone would give the packer almost no repeats. The length i % 40 is 0 at 0, 20 at
        // 700, 0 at 1400 and 20 at 2100, so every second step writes a run of 20 equal bytes. The
        // end is held to data.size() in case a run would pass the end of a short picture.
        for (size_t i = 0; i < data.size(); i += 700) std::fill(data.begin() + static_cast<long>(i),
                                                                 data.begin() + static_cast<long>(std::min(data.size(), i + i % 40)), data[i]);
        Bytes packed = graph_saurus::PackedFile(data);
        // One name in two folders, so that the messages name the same file.
        std::filesystem::create_directories(dir.File("raw"));
        std::filesystem::create_directories(dir.File("packed"));
        // The name ends in .SR5 for every mode tried here; the mode comes from the request and the
        // packing from the content, so the extension does not decide either.
        dir.Write("raw/PIC.SR5", BsaveDump(data));
        dir.Write("packed/PIC.SR5", packed);
        ContentRun raw = Run(c.mode, "raw/PIC.SR5", CONTENT_MSX_SCREEN);
        ContentRun unpacked = Run(c.mode, "packed/PIC.SR5", CONTENT_MSX_SCREEN);
        EXPECT_EQ(unpacked.result, JOB_DONE);
        EXPECT_EQ(unpacked.told, raw.told);
        // Two failed jobs would both give empty bitmaps, which compare equal. This stops the test
        // before that could pass for a match.
        ASSERT_FALSE(raw.bitmap.empty());
        EXPECT_EQ(unpacked.bitmap, raw.bitmap);
        // A division rounded up, over the packed size without its 7-byte header: one byte left
        // over still counts as a chunk. The packed length decides, not the unpacked one, so the
        // reports are held against a computed list and not against those of the raw file.
        int chunks = static_cast<int>((packed.size() - 7 + READ_CHUNK_BYTES - 1) / READ_CHUNK_BYTES);
        EXPECT_EQ(unpacked.reports, Reports(chunks, JOB_CONVERT, ModeRow(c.mode).lines));
        EXPECT_EQ(Run(c.mode, "packed/PIC.SR5", CONTENT_ANY).bitmap, raw.bitmap) << "packed whatever the rule";
        EXPECT_EQ(Run(c.mode, "packed/PIC.SR5", CONTENT_MSX_SCREEN, JOB_VIEW).bitmap,
                  Run(c.mode, "raw/PIC.SR5", CONTENT_MSX_SCREEN, JOB_VIEW).bitmap);
    }
}

// A packed file that unpacks to less than the picture (its last code cut short, or
// its data ending early) is a short save of that length.
TEST_F(EngineContent, APackedFileThatUnpacksShortIsAShortSave) {
    // 0x3000 bytes are 12,288, while SCREEN 2 needs 0x3800, or 14,336: the picture is 2,048 bytes
    // short and the question must come up.
    Bytes data = NoiseBytes(0x3000, 64);
    Bytes codes = graph_saurus::PackCodes(data);
    codes.insert(codes.end(), {0x00, 0x40});  // a long run without its byte
    dir.Write("CUT.SC2", graph_saurus::File(codes));
    ContentRun run = Run(SC2, "CUT.SC2", CONTENT_MSX_SCREEN);
    EXPECT_EQ(run.told, (std::vector<std::string>{"short image1", "power-on colours for CUT.SC2 (no CUT.PL2)"}));
    // The unfinished code at the end adds no bytes, so the length is that of the data before it.
    // It is counted in unpacked bytes, not in the size of the file.
    EXPECT_EQ(run.shortLength, 0x3000);
    EXPECT_EQ(run.shortKind, SCREEN_FILE_PACKED);
    // After the Yes the job finishes, and the bitmap equals the one the writers make when handed
    // the same 12,288 bytes directly.
    EXPECT_EQ(run.bitmap, Expected(SC2, data));
    // Only a header: no video memory at all.
    dir.Write("EMPTY.SC2", graph_saurus::File({}));
    // The question is asked with a length of 0, which differs from the -1 that would mean it was
    // never asked.
    EXPECT_EQ(Run(SC2, "EMPTY.SC2", CONTENT_MSX_SCREEN).shortLength, 0);
}

TEST_F(EngineContent, UnpackingIsCancelledAndItsReadsFail) {
    Bytes data = NoiseBytes(kWhole7, 65);
    dir.Write("BIG.SR7", graph_saurus::PackedFile(data));
    // The last argument asks for a cancel at the first report, which falls in the unpacking and
    // well before the emission.
    ContentRun cancelled = Run(SC7, "BIG.SR7", CONTENT_MSX_SCREEN, JOB_CONVERT, 1);
    EXPECT_EQ(cancelled.result, JOB_CANCELLED);
    EXPECT_EQ(cancelled.reports, std::vector<int>{0}) << "stopped after the first chunk";
    EXPECT_TRUE(cancelled.told.empty());
    EXPECT_TRUE(cancelled.bitmap.empty());
    // The second read (the first chunk of packed data) gives less than asked.
    int reads = 0;
    // The counter makes just the second read short, at 100 bytes. The job must end there and not
    // take the bytes it got for a packed file that unpacks short, which would bring a question
    // instead of a failure.
    win16::SetReadLimit([&](UINT count) { return ++reads == 2 ? 100L : static_cast<long>(count); });
    ContentRun failed = Run(SC7, "BIG.SR7", CONTENT_MSX_SCREEN);
    EXPECT_EQ(failed.told, std::vector<std::string>{"cannot read BIG.SR7"});
    EXPECT_EQ(failed.result, JOB_ENDED);
    EXPECT_TRUE(failed.bitmap.empty());
}

}  // namespace
