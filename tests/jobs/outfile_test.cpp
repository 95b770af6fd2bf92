// Output files: whole or not at all, with the target untouched on every failure,
// an existing file replaced only when that is allowed, and pipes and devices
// written to in place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <linux/magic.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "jobs/outfile.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"
#include "win16/kernel_faults.h"
#include "win16/kernel_host.h"

namespace {

using Bytes = std::vector<unsigned char>;
using special_files::Node;
using special_files::NodeAt;

// The named temporary file a file system without unnamed ones gets, and the
// unnamed one: every behaviour must hold for both.
enum class Temporary { Unnamed, Named };

// The returned word ends the test's full name, as in
// "Temporaries/Output.AbandonedNewFileLeavesNothing/Named". GoogleTest takes only letters, digits
// and underscores there. Leftover's instantiation uses it too, so a new enumerator needs a word of
// its own here: two parameters with one name are refused.
std::string NameOf(const ::testing::TestParamInfo<Temporary>& info) {
    return info.param == Temporary::Unnamed ? "Unnamed" : "Named";
}

// The iterator leaves out "." and "..", and gives the entries in no fixed order. A caller that
// expects more than one name has to sort the result or compare its size. A directory that does not
// exist makes the iterator throw, which fails the test.
std::vector<std::string> DirectoryNames(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// What the watch was told, in order ("" for the end of a temporary file).
std::vector<std::string> watched;
// An end is stored without its name, so the ends can be counted or paired with the entry before
// them, but not matched to a particular file.
void RecordWatch(LPCSTR name, BOOL exists) { watched.push_back(exists ? name : ""); }

class Output : public ::testing::TestWithParam<Temporary> {
protected:
    // The skip comes before the switches are touched. GoogleTest still calls TearDown after a
    // skip, and that sets them to the same resting state as after a test that ran.
    void SetUp() override {
        if (GetParam() == Temporary::Unnamed && !special_files::UnnamedFilesIn(dir.path().string())) {
            GTEST_SKIP() << "this file system makes no unnamed files";
        }
        UseUnnamedTemporaryFiles(GetParam() == Temporary::Unnamed);
        // Names left by the test before would upset the counts, so the list is emptied before the
        // watch can add to it.
        watched.clear();
        WatchTemporaryFiles(RecordWatch);
    }
    // The write failure, the choice of temporary file and the watch belong to the process, not to
    // the fixture, so they are put back for the tests that follow. The count of open files catches
    // a handle that a commit, an abandon or a refused start did not close.
    void TearDown() override {
        win16::SetWriteFailure({});
        UseUnnamedTemporaryFiles(TRUE);
        WatchTemporaryFiles(nullptr);
        EXPECT_EQ(win16::OpenFileCount(), 0);
    }
    // Every named temporary file that was made is gone again.
    void ExpectWatchBalanced() {
        // With one output at a time the list goes name, end, name, end. An odd size means a name
        // without its end, and the ASSERT stops the loop before watched[i + 1] could run past the
        // last element. Two files open at once would put two names in a row and fail here;
        // ExpectEveryWatchedNameGone is for those.
        ASSERT_EQ(watched.size() % 2, 0u);
        for (size_t i = 0; i < watched.size(); i += 2) {
            EXPECT_NE(watched[i], "");
            EXPECT_EQ(watched[i + 1], "");
        }
    }
    TempDir dir;
};

// Each TEST_P of this fixture runs twice, once per kind of temporary file. A test that expects a
// difference between the two asks GetParam().
INSTANTIATE_TEST_SUITE_P(Temporaries, Output, ::testing::Values(Temporary::Unnamed, Temporary::Named), NameOf);

TEST_P(Output, CompletedFileTakesTheTargetsPlace) {
    // The old file is 5000 bytes and the new one 2, so a commit that wrote over the front of the
    // old file would leave 4998 old bytes behind and fail the comparison.
    std::string target = dir.Write("OUT.BMP", Bytes(5000, 9));
    OutputFile output;
    ASSERT_EQ(BeginOutputFile(&output, target.c_str(), OUTPUT_REPLACE), 1);
    EXPECT_EQ(ReadWholeFile(target), Bytes(5000, 9)) << "the old file stays until the end";
    EXPECT_EQ(_lwrite(output.handle, "BM", 2), 2u);
    EXPECT_EQ(CommitOutputFile(&output), 1);
    EXPECT_EQ(ReadWholeFile(target), (Bytes{'B', 'M'}));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"OUT.BMP"}) << "no temporary file is left";
    ExpectWatchBalanced();
}

TEST_P(Output, NewFileAppearsOnlyAtTheCommit) {
    std::string target = dir.File("NEW.BMP");
    OutputFile output;
    ASSERT_EQ(BeginOutputFile(&output, target.c_str(), OUTPUT_KEEP_EXISTING), 1);
    EXPECT_EQ(_lwrite(output.handle, "BM", 2), 2u);
    EXPECT_EQ(NodeAt(target), Node::Absent);
    if (GetParam() == Temporary::Unnamed) {
        EXPECT_TRUE(dir.Names().empty()) << "an unnamed file is seen by nobody, and nothing is left if killed";
        EXPECT_TRUE(watched.empty());
    } else {
        ASSERT_EQ(watched.size(), 1u) << "the named temporary file is told to the watch";
        // The watch gets a full path, while dir.Names() gives bare names. Dropping the directory's
        // length plus one for the slash leaves the name: with "/t/d" the first 5 characters go.
        EXPECT_EQ(dir.Names(), std::vector<std::string>{watched[0].substr(dir.path().string().size() + 1)});
    }
    EXPECT_EQ(CommitOutputFile(&output), 1);
    EXPECT_EQ(ReadWholeFile(target), (Bytes{'B', 'M'}));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"NEW.BMP"});
    ExpectWatchBalanced();
}

TEST_P(Output, AbandonedFileLeavesTheTargetByteForByte) {
    Bytes old(108662);
    // 13 is odd, so the pattern runs through all 256 byte values before it repeats. Lost, shifted
    // or overwritten bytes therefore show, which a file of one repeated value could hide.
    for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<unsigned char>(i * 13);
    std::string target = dir.Write("OLD.BMP", old);
    OutputFile output;
    ASSERT_EQ(BeginOutputFile(&output, target.c_str(), OUTPUT_REPLACE), 1);
    _lwrite(output.handle, "partial", 7);
    AbandonOutputFile(&output);
    EXPECT_EQ(ReadWholeFile(target), old);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"OLD.BMP"});
    ExpectWatchBalanced();
}

TEST_P(Output, AbandonedNewFileLeavesNothing) {
    OutputFile output;
    ASSERT_EQ(BeginOutputFile(&output, dir.File("NEW.BMP").c_str(), OUTPUT_KEEP_EXISTING), 1);
    // Nothing was written, so an output that was only begun has to clean up as well as one that
    // holds data.
    AbandonOutputFile(&output);
    EXPECT_TRUE(dir.Names().empty());
    ExpectWatchBalanced();
}

TEST_P(Output, WriteFailureIsReportedAndLeavesTheTarget) {
    std::string target = dir.Write("OLD.BMP", Bytes(10, 1));
    OutputFile output;
    ASSERT_EQ(BeginOutputFile(&output, target.c_str(), OUTPUT_REPLACE), 1);
    // Set after the start, so that the start succeeds and the error can come only from writing.
    // The ten bytes wait in the buffer, and the commit, which writes them out, has to notice the
    // failure before it touches the target.
    win16::SetWriteFailure([] { return true; });
    _lwrite(output.handle, "0123456789", 10);  // buffered: the failure shows at the commit
    EXPECT_EQ(CommitOutputFile(&output), 0);
    EXPECT_EQ(output.error, ENOSPC);
    EXPECT_EQ(ReadWholeFile(target), Bytes(10, 1));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"OLD.BMP"});
    ExpectWatchBalanced();
}

TEST_P(Output, MissingDirectoryIsReportedAtTheStart) {
    OutputFile output;
    EXPECT_EQ(BeginOutputFile(&output, dir.File("no/such/OUT.BMP").c_str(), OUTPUT_REPLACE), 0);
    EXPECT_EQ(output.error, ENOENT);
    // An empty name is refused too. Just the refusal is checked here, not which error it gives.
    EXPECT_EQ(BeginOutputFile(&output, "", OUTPUT_REPLACE), 0);
    // Abandoning an output whose start was refused has to be harmless, so a caller can use one
    // clean-up path for both cases.
    AbandonOutputFile(&output);
    EXPECT_TRUE(dir.Names().empty());
}

TEST_P(Output, WithoutReplacingAnExistingFileIsRefusedAtTheStart) {
    std::string target = dir.Write("OLD.BMP", Bytes(10, 1));
    OutputFile output;
    // The refusal comes before any temporary file is made, so there is nothing to commit or
    // abandon afterwards.
    EXPECT_EQ(BeginOutputFile(&output, target.c_str(), OUTPUT_KEEP_EXISTING), 0);
    EXPECT_EQ(output.error, EEXIST);
    EXPECT_EQ(ReadWholeFile(target), Bytes(10, 1));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"OLD.BMP"});
}

// The race of two runs on one name: the other one's file appears after this one
// found the name free and before it commits.
TEST_P(Output, WithoutReplacingAFileThatAppearedMeanwhileIsKept) {
    std::string target = dir.File("RACE.BMP");
    OutputFile output;
    ASSERT_EQ(BeginOutputFile(&output, target.c_str(), OUTPUT_KEEP_EXISTING), 1);
    EXPECT_EQ(_lwrite(output.handle, "mine", 4), 4u);
    // The name was free at the start, so the refusal can come only from the commit. It has to put
    // the file in place in a way that fails when the name exists; a check at the start alone would
    // lose the other run's file.
    dir.Write("RACE.BMP", Bytes{'t', 'h', 'e', 'i', 'r', 's'});
    EXPECT_EQ(CommitOutputFile(&output), 0);
    EXPECT_EQ(output.error, EEXIST);
    EXPECT_EQ(ReadWholeFile(target), (Bytes{'t', 'h', 'e', 'i', 'r', 's'})) << "the intruder is intact";
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"RACE.BMP"}) << "and no temporary file is left";
    ExpectWatchBalanced();
}

TEST_P(Output, WithoutReplacingALinkThatAppearedMeanwhileIsKept) {
    std::string target = dir.File("RACE.BMP");
    OutputFile output;
    ASSERT_EQ(BeginOutputFile(&output, target.c_str(), OUTPUT_KEEP_EXISTING), 1);
    // The link points to nothing. Following it would create "elsewhere", and renaming over it
    // would destroy the link; the checks below rule out both. A test for existence that follows
    // links would also call this name free.
    std::filesystem::create_symlink("elsewhere", target);
    EXPECT_EQ(CommitOutputFile(&output), 0);
    EXPECT_EQ(output.error, EEXIST);
    EXPECT_EQ(NodeAt(target), Node::Link);
    EXPECT_EQ(NodeAt(dir.File("elsewhere")), Node::Absent);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"RACE.BMP"});
}

TEST_P(Output, ReplacingAFileThatAppearedMeanwhileIsAllowed) {
    std::string target = dir.File("RACE.BMP");
    OutputFile output;
    ASSERT_EQ(BeginOutputFile(&output, target.c_str(), OUTPUT_REPLACE), 1);
    EXPECT_EQ(_lwrite(output.handle, "mine", 4), 4u);
    // The target was absent at the start and is there at the commit. The commit therefore cannot
    // go by what the start found: with OUTPUT_REPLACE it has to replace what is there now.
    dir.Write("RACE.BMP", Bytes{'t'});
    EXPECT_EQ(CommitOutputFile(&output), 1);
    EXPECT_EQ(ReadWholeFile(target), (Bytes{'m', 'i', 'n', 'e'}));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"RACE.BMP"});
    ExpectWatchBalanced();
}

// ---- The outputs of one job, put in place together ----

// Each watched name was told as gone after it was told as there, whatever the order
// of several at once.
void ExpectEveryWatchedNameGone() {
    // Names and ends are counted separately, because a group has several temporary files at once.
    // A list of a, b, end, end gives 2 names and 2 ends and passes, where ExpectWatchBalanced
    // would stumble over b in second place.
    std::vector<std::string> there;
    for (size_t i = 0; i < watched.size(); ++i) {
        if (watched[i] == "") continue;
        there.push_back(watched[i]);
    }
    size_t ends = static_cast<size_t>(std::count(watched.begin(), watched.end(), std::string()));
    EXPECT_EQ(ends, there.size()) << "as many ends as temporary files";
}

TEST_P(Output, AGroupGoesInPlaceWhole) {
    std::string old = dir.Write("B.SC7", Bytes{'o', 'l', 'd'});
    OutputFile outputs[3];
    // Each name is five characters long and is also what its file will hold, so contents that
    // ended up under the wrong name would be seen.
    const char* names[] = {"A.SC7", "B.SC7", "A.PL7"};
    for (int i = 0; i < 3; ++i) {
        // B.SC7 alone exists beforehand, so it alone needs permission to replace. The group thus
        // mixes a replacement with new files.
        ASSERT_EQ(BeginOutputFile(&outputs[i], dir.File(names[i]).c_str(), i == 1 ? OUTPUT_REPLACE : OUTPUT_KEEP_EXISTING), 1);
        EXPECT_EQ(_lwrite(outputs[i].handle, names[i], 5), 5u);
    }
    EXPECT_EQ(ReadWholeFile(old), (Bytes{'o', 'l', 'd'}));
    int failed = -1;
    ASSERT_EQ(CommitOutputFiles(outputs, 3, &failed), 1);
    // The index is written only for a failure: -1 goes in and is still there after a success. In
    // the failing groups below it names the output that stopped the commit.
    EXPECT_EQ(failed, -1);
    std::vector<std::string> names3 = dir.Names();
    // Directory order is not fixed, so the names are sorted before they are compared with a sorted
    // list.
    std::sort(names3.begin(), names3.end());
    EXPECT_EQ(names3, (std::vector<std::string>{"A.PL7", "A.SC7", "B.SC7"})) << "nothing else is left";
    for (const char* name : names) EXPECT_EQ(ReadWholeFile(dir.File(name)), Bytes(name, name + 5)) << name;
    ExpectEveryWatchedNameGone();
}

// Another run's file at one of the names, there before the commit: none of the group
// is put in place, and that file is kept.
TEST_P(Output, AGroupWhoseNameWasTakenMeanwhileIsNotPutInPlace) {
    std::string replaced = dir.Write("A.SC7", Bytes{'o', 'l', 'd'});
    OutputFile outputs[2];
    // The output that will succeed comes first and replaces a file, so a commit that simply went
    // through the list would have changed A.SC7 before it met the taken name.
    ASSERT_EQ(BeginOutputFile(&outputs[0], replaced.c_str(), OUTPUT_REPLACE), 1);
    ASSERT_EQ(BeginOutputFile(&outputs[1], dir.File("A.S17").c_str(), OUTPUT_KEEP_EXISTING), 1);
    for (OutputFile& output : outputs) EXPECT_EQ(_lwrite(output.handle, "new", 3), 3u);
    dir.Write("A.S17", Bytes{'t', 'h', 'e', 'i', 'r', 's'});
    int failed = -1;
    EXPECT_EQ(CommitOutputFiles(outputs, 2, &failed), 0);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(outputs[1].error, EEXIST);
    EXPECT_EQ(ReadWholeFile(replaced), (Bytes{'o', 'l', 'd'})) << "the replacement did not happen";
    EXPECT_EQ(ReadWholeFile(dir.File("A.S17")), (Bytes{'t', 'h', 'e', 'i', 'r', 's'}));
    EXPECT_EQ(dir.Names().size(), 2u) << "no temporary file is left";
    ExpectEveryWatchedNameGone();
}

// A write that fails (at the close) for one output stops the whole group.
TEST_P(Output, AGroupWithAFailedWriteIsNotPutInPlace) {
    OutputFile outputs[2];
    ASSERT_EQ(BeginOutputFile(&outputs[0], dir.File("A.SC7").c_str(), OUTPUT_KEEP_EXISTING), 1);
    ASSERT_EQ(BeginOutputFile(&outputs[1], dir.File("A.S17").c_str(), OUTPUT_KEEP_EXISTING), 1);
    EXPECT_EQ(_lwrite(outputs[0].handle, "first", 5), 5u);
    _lwrite(outputs[1].handle, "second", 6);
    // Both are written out at their close: the first's goes, the second's fails.
    win16::SetWriteFailure([writes = 0]() mutable { return writes++ >= 1; });
    int failed = -1;
    // The counter is 0 at the first output's write and 1 at the second's, so just the second
    // fails. The first is complete by then and still must not appear, which means the files are
    // written out before the first one gets its name.
    EXPECT_EQ(CommitOutputFiles(outputs, 2, &failed), 0);
    win16::SetWriteFailure({});
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(outputs[1].error, ENOSPC);
    EXPECT_TRUE(dir.Names().empty());
    ExpectEveryWatchedNameGone();
}

// One of the group cannot be put in place after another replaced its file (the
// folder of the second is gone): the first file's earlier content comes back, where
// the file system exchanges names.
TEST_P(Output, AReplacedFileOfAFailedGroupIsPutBack) {
    std::filesystem::create_directory(dir.File("second"));
    std::string first = dir.Write("A.SC7", Bytes{'o', 'l', 'd'});
    std::string second = dir.Write("second/A.S17", Bytes{'t', 'o', 'o'});
    OutputFile outputs[2];
    ASSERT_EQ(BeginOutputFile(&outputs[0], first.c_str(), OUTPUT_REPLACE), 1);
    ASSERT_EQ(BeginOutputFile(&outputs[1], second.c_str(), OUTPUT_REPLACE), 1);
    for (OutputFile& output : outputs) EXPECT_EQ(_lwrite(output.handle, "new", 3), 3u);
    // The folder goes with the old A.S17 and, in the named case, with the second output's
    // temporary file, since that lies beside its target. The bytes can still be written through
    // the open handle, so the failure comes when the file is to be put in place.
    std::filesystem::remove_all(dir.File("second"));
    int failed = -1;
    EXPECT_EQ(CommitOutputFiles(outputs, 2, &failed), 0);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(outputs[1].error, ENOENT);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"A.SC7"}) << "no temporary file is left";
    EXPECT_EQ(ReadWholeFile(first), (Bytes{'o', 'l', 'd'})) << "the replaced file is put back";
}

// Agreeing to replace costs a temporary name only where there is something to replace.
TEST_P(Output, ReplacingWhereNothingIsPutsTheFileStraightInPlace) {
    std::string target = dir.File("NEW.BMP");
    OutputFile output;
    ASSERT_EQ(BeginOutputFile(&output, target.c_str(), OUTPUT_REPLACE), 1);
    EXPECT_EQ(_lwrite(output.handle, "BM", 2), 2u);
    EXPECT_EQ(CommitOutputFile(&output), 1);
    EXPECT_EQ(ReadWholeFile(target), (Bytes{'B', 'M'}));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"NEW.BMP"});
    // An unnamed file can be given the free target name directly, so the watch hears nothing. A
    // named one is told twice, once when it is made and once when its temporary name is gone.
    EXPECT_EQ(watched.size(), GetParam() == Temporary::Unnamed ? 0u : 2u);
    ExpectWatchBalanced();
}

TEST_P(Output, AnyNameTheDirectoryTakesWorks) {
    // 250 letters and ".BMP" make 254 characters, one below the usual limit of 255 for a file
    // name. A temporary name made by adding even two characters to the target's would be too long.
    std::string target = dir.File(std::string(250, 'b') + ".BMP");
    OutputFile output;
    ASSERT_EQ(BeginOutputFile(&output, target.c_str(), OUTPUT_REPLACE), 1)
        << "the temporary name does not grow with the target's";
    ASSERT_EQ(CommitOutputFile(&output), 1);
    EXPECT_TRUE(std::filesystem::exists(target));
}

TEST_P(Output, RelativeNameInTheCurrentDirectory) {
    // The current directory belongs to the whole process. The results are kept in variables and
    // checked after it is restored, because a failed ASSERT returns at once and would leave later
    // tests in a directory that is about to go.
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    OutputFile output;
    // The name has no slash, so the folder for the temporary file cannot be cut from it and has to
    // be the current one.
    int begun = BeginOutputFile(&output, "HERE.BMP", OUTPUT_KEEP_EXISTING);
    if (begun) _lwrite(output.handle, "BM", 2);
    int committed = begun ? CommitOutputFile(&output) : 0;
    std::filesystem::current_path(before);
    ASSERT_EQ(begun, 1) << output.error;
    ASSERT_EQ(committed, 1) << output.error;
    EXPECT_EQ(ReadWholeFile(dir.File("HERE.BMP")), (Bytes{'B', 'M'}));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"HERE.BMP"});
}

TEST_P(Output, ReplacedFileKeepsItsPermissions) {
    std::string target = dir.Write("OLD.BMP", Bytes(4, 1));
    // Owner read and write is 0600, narrower than a new file gets under a common umask. The new
    // file would therefore come out more open than the old one if its permissions were not copied.
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    OutputFile output;
    ASSERT_EQ(BeginOutputFile(&output, target.c_str(), OUTPUT_REPLACE), 1);
    ASSERT_EQ(CommitOutputFile(&output), 1);
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_P(Output, ReplacedFileKeepsPermissionsTheUmaskWouldTakeAway) {
    std::string target = dir.Write("SHARED.BMP", Bytes(4, 1));
    ::chmod(target.c_str(), 0664);
    // Under this umask a file created with 0664 gets 0600, so passing the old mode when the file
    // is created is not enough: it has to be set afterwards. The umask is put back before the
    // first ASSERT, since it too belongs to the process.
    mode_t previous = ::umask(077);
    OutputFile output;
    int begun = BeginOutputFile(&output, target.c_str(), OUTPUT_REPLACE);
    int committed = begun ? CommitOutputFile(&output) : 0;
    ::umask(previous);
    ASSERT_EQ(committed, 1);
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0664u);
}

TEST_P(Output, NewFileGetsWhatTheUmaskAllows) {
    // A new file asks for 0666, and the umask 027 takes away the group's write and everything for
    // others: 0666 without 027 is 0640. An unnamed or private temporary file must not pass on a
    // narrower mode of its own.
    mode_t previous = ::umask(027);
    OutputFile output;
    int begun = BeginOutputFile(&output, dir.File("NEW.BMP").c_str(), OUTPUT_KEEP_EXISTING);
    int committed = begun ? CommitOutputFile(&output) : 0;
    ::umask(previous);
    ASSERT_EQ(committed, 1);
    struct stat status {};
    ASSERT_EQ(::stat(dir.File("NEW.BMP").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_P(Output, ALinkIsWrittenThrough) {
    // The real file lies in another folder than the link, so the test can tell where the work is
    // done. The new file has to replace PIC.BMP inside "real", with no temporary file left in
    // either folder.
    std::filesystem::create_directory(dir.File("real"));
    std::string real = dir.Write("real/PIC.BMP", Bytes(4, 1));
    std::string link = dir.File("PIC.BMP");
    std::filesystem::create_symlink(real, link);
    OutputFile output;
    // Permission is judged by what the link leads to. The same OutputFile is then begun again, so
    // a refused start must leave it fit for use.
    EXPECT_EQ(BeginOutputFile(&output, link.c_str(), OUTPUT_KEEP_EXISTING), 0) << "the file it points to exists";
    EXPECT_EQ(output.error, EEXIST);
    ASSERT_EQ(BeginOutputFile(&output, link.c_str(), OUTPUT_REPLACE), 1);
    _lwrite(output.handle, "BM", 2);
    ASSERT_EQ(CommitOutputFile(&output), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link stays";
    EXPECT_EQ(ReadWholeFile(real), (Bytes{'B', 'M'}));
    EXPECT_EQ(dir.Names().size(), 2u);
    EXPECT_EQ(DirectoryNames(dir.File("real")), std::vector<std::string>{"PIC.BMP"});
}

// What is at the target's name before, and what BeginOutputFile makes of it with
// and without permission to replace.
enum class Made { DanglingLink, SelfLink, Directory, Socket, PipeWithoutReader };

struct TargetCase {
    const char* what;
    Made made;   // at the target's name before
    int error;   // of BeginOutputFile, the same with and without OUTPUT_REPLACE
    Node after;  // the node at the name afterwards: the same as before
};

// GoogleTest finds this by argument type when it prints the parameter. Without it the struct would
// be shown as raw bytes.
void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.what; }

class OutputTarget : public ::testing::TestWithParam<TargetCase> {
protected:
    void TearDown() override { EXPECT_EQ(win16::OpenFileCount(), 0); }
    TempDir dir;
};

// The error field holds system errno values as well as codes of the output layer's own, so the two
// must not overlap. A new kind needs a row here, a value in Made and a branch in the switch below.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OutputTarget,
    ::testing::Values(TargetCase{"DanglingLink", Made::DanglingLink, OUTPUT_DANGLING_LINK, Node::Link},
                      TargetCase{"SelfLink", Made::SelfLink, ELOOP, Node::Link},
                      TargetCase{"Directory", Made::Directory, EISDIR, Node::Directory},
                      TargetCase{"Socket", Made::Socket, ERROR_NOT_REGULAR_FILE, Node::Socket},
                      TargetCase{"PipeWithoutReader", Made::PipeWithoutReader, OUTPUT_NO_READER, Node::Fifo}),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.what); });

TEST_P(OutputTarget, IsRefusedAtOnceAndLeftAsItWas) {
    const TargetCase& c = GetParam();
    std::string target = dir.File("OUT.BMP");
    // Declared outside the switch so that the socket lives until the last check; inside a case it
    // would be gone before BeginOutputFile ran.
    std::unique_ptr<special_files::BoundSocket> socket;
    switch (c.made) {
        // The link's target does not exist. Opening through the link with permission to create
        // would make nowhere.BMP, which the check of dir.Names() would show.
        case Made::DanglingLink: std::filesystem::create_symlink(dir.File("nowhere.BMP"), target); break;
        case Made::SelfLink: std::filesystem::create_symlink("OUT.BMP", target); break;
        case Made::Directory: std::filesystem::create_directory(target); break;
        case Made::Socket:
            socket = std::make_unique<special_files::BoundSocket>(target);
            ASSERT_TRUE(socket->ready());
            break;
        // A plain open for writing waits until a reader comes, and none does here. The refusal has
        // to be reached without blocking, or the test would hang.
        case Made::PipeWithoutReader: ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0); break;
    }
    for (UINT how : {OUTPUT_KEEP_EXISTING, OUTPUT_REPLACE}) {
        OutputFile output;
        EXPECT_EQ(BeginOutputFile(&output, target.c_str(), how), 0) << how;
        EXPECT_EQ(output.error, c.error) << how;
        EXPECT_EQ(NodeAt(target), c.after);
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"OUT.BMP"}) << "nothing new, the link's target included";
    }
    // A temporary file made inside the directory would not show in dir.Names(), so the directory
    // itself is looked into as well.
    if (c.made == Made::Directory) {
        EXPECT_TRUE(DirectoryNames(target).empty());
    }
}

// ---- What a killed run leaves -------------------------------------------------------

bool IsTemporary(const std::string& name) { return name.rfind(".pixador-", 0) == 0; }

// This goes by the prefix alone and so takes in more than the names a later run removes. For the
// tests that expect an empty result that is the stricter check.
std::vector<std::string> Temporaries(const std::string& directory) {
    std::vector<std::string> found;
    for (const std::string& name : DirectoryNames(directory)) {
        if (IsTemporary(name)) found.push_back(name);
    }
    return found;
}

// A process that replaces `target` and stops the moment its temporary file has its
// name (just after it is made when it is named; between its link and its rename
// when it is unnamed): it dies there when `goOn` is -1, else it says so on `told`
// and waits for a byte on `goOn` before it finishes. Its exit status is 0 when the
// bitmap "LIVE" is in place.
pid_t ReplaceStoppingAtTheName(Temporary kind, const std::string& target, int goOn, int told) {
    // The child is a copy of the whole test process. It leaves through _exit on each path, so it
    // never returns into the test, runs no destructors and does not write the parent's buffered
    // output a second time.
    pid_t child = ::fork();
    if (child != 0) return child;
    // The watch is a plain function pointer, so the lambda cannot capture. The two descriptors
    // reach it through statics, which are set in the child and do not affect the parent.
    static int waitOn, tell;
    waitOn = goOn;
    tell = told;
    UseUnnamedTemporaryFiles(kind == Temporary::Unnamed);
    WatchTemporaryFiles([](LPCSTR, BOOL exists) {
        // The end of the temporary file is reported to the same function and must not stop the
        // process a second time.
        if (!exists) return;
        if (waitOn < 0) ::_exit(3);
        char byte = 1;
        // One byte tells the parent that the name exists, then the read blocks until the parent
        // answers. Status 4 means that this exchange failed, which keeps it apart from 3 for the
        // planned death, 1 for a refused start and 2 for a failed commit.
        if (::write(tell, &byte, 1) != 1 || ::read(waitOn, &byte, 1) != 1) ::_exit(4);
    });
    OutputFile output;
    if (!BeginOutputFile(&output, target.c_str(), OUTPUT_REPLACE)) ::_exit(1);
    _lwrite(output.handle, "LIVE", 4);
    ::_exit(CommitOutputFile(&output) ? 0 : 2);
}

// Waits at most 20 seconds for a byte on `descriptor`.
bool ByteComes(int descriptor) {
    // The time limit keeps a child that never reports from hanging the test. A wake-up without
    // data, such as a closed pipe, makes the read return 0 and counts as no byte.
    pollfd waiting{descriptor, POLLIN, 0};
    char byte;
    return ::poll(&waiting, 1, 20000) == 1 && ::read(descriptor, &byte, 1) == 1;
}

class Leftover : public Output {
protected:
    void SetUp() override {
        Output::SetUp();
        // GTEST_SKIP returns only from the function it stands in, here the base's SetUp, so the
        // skip has to be asked for before going on.
        if (IsSkipped()) return;
        struct statfs kind {};
        ASSERT_EQ(::statfs(dir.path().c_str(), &kind), 0);
        if (kind.f_type != EXT4_SUPER_MAGIC && kind.f_type != TMPFS_MAGIC && kind.f_type != XFS_SUPER_MAGIC &&
            kind.f_type != BTRFS_SUPER_MAGIC) {
            GTEST_SKIP() << "a file system whose leftovers are left";
        }
        // These tests look at the folder itself, so the recording set up by the base is switched
        // off. The child sets a watch of its own after the fork.
        WatchTemporaryFiles(nullptr);
    }
    // Writes "MINE" to a new bitmap in the folder, as a later run does.
    void WriteAnother() {
        OutputFile output;
        // The name must be free, so this works once per folder. A failed ASSERT leaves this helper
        // but not the calling test.
        ASSERT_EQ(BeginOutputFile(&output, dir.File("OTHER.BMP").c_str(), OUTPUT_KEEP_EXISTING), 1);
        _lwrite(output.handle, "MINE", 4);
        ASSERT_EQ(CommitOutputFile(&output), 1);
    }
};

INSTANTIATE_TEST_SUITE_P(Temporaries, Leftover, ::testing::Values(Temporary::Unnamed, Temporary::Named), NameOf);

TEST_P(Leftover, OfADeadRunIsRemovedByTheNextRunInItsFolder) {
    std::string target = dir.Write("PIC.BMP", Bytes(4, 7));
    int raw = 0;
    pid_t child = ReplaceStoppingAtTheName(GetParam(), target, -1, -1);
    // Waiting comes before the next run starts: when waitpid returns, the process has ended and
    // the kernel has closed what it held open. Without it the child could still count as alive and
    // its file would rightly be kept.
    ASSERT_EQ(::waitpid(child, &raw, 0), child);
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 3) << "the run died holding its temporary file";
    ASSERT_EQ(Temporaries(dir.path()).size(), 1u) << "what a killed run leaves";
    WriteAnother();
    EXPECT_TRUE(Temporaries(dir.path()).empty());
    // The run died before its rename, so the target still has its four old bytes, and removing the
    // leftover must not touch them.
    EXPECT_EQ(ReadWholeFile(target), Bytes(4, 7)) << "the bitmap it was to replace is as it was";
    EXPECT_EQ(ReadWholeFile(dir.File("OTHER.BMP")), (Bytes{'M', 'I', 'N', 'E'}));
}

TEST_P(Leftover, OfALiveRunIsKeptAndItsRunFinishes) {
    std::string target = dir.Write("PIC.BMP", Bytes(4, 7));
    int goOn[2], told[2];
    ASSERT_EQ(::pipe(goOn), 0);
    ASSERT_EQ(::pipe(told), 0);
    // The child reads from goOn and writes to told; the parent uses the other two ends.
    pid_t child = ReplaceStoppingAtTheName(GetParam(), target, goOn[0], told[1]);
    bool stopped = ByteComes(told[0]);
    // Both lists are taken while the child is held at its name. They are checked only after it has
    // been released and waited for, because an ASSERT that returned here would leave it blocked
    // for good.
    std::vector<std::string> before = Temporaries(dir.path());
    if (stopped) WriteAnother();
    std::vector<std::string> after = Temporaries(dir.path());
    char byte = 1;
    // Sent even when no report came, so a child that stops late can still finish and the waitpid
    // below returns.
    EXPECT_EQ(::write(goOn[1], &byte, 1), 1);
    int raw = 0;
    ASSERT_EQ(::waitpid(child, &raw, 0), child);
    for (int descriptor : {goOn[0], goOn[1], told[0], told[1]}) ::close(descriptor);
    ASSERT_TRUE(stopped);
    // Without this the comparison of before and after could pass with two empty lists.
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(after, before) << "another run's file, while it lives, is its own";
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
    EXPECT_EQ(ReadWholeFile(target), (Bytes{'L', 'I', 'V', 'E'}));
    EXPECT_TRUE(Temporaries(dir.path()).empty());
}

TEST_P(Leftover, NamesOfAnyOtherFormAreLeftAlone) {
    // The names miss the accepted form, the prefix with sixteen lower-case hex digits and ".tmp",
    // in one way each: eight digits, another ending, capitals, fifteen digits, and a letter in
    // front. A looser match in the clean-up would delete at least one of them.
    const char* kept[] = {".pixador-1234abcd.tmp",           // an older version's, which took no lock
                          ".pixador-0123456789abcdef.txt", ".pixador-0123456789ABCDEF.tmp",
                          ".pixador-0123456789abcde.tmp", "x.pixador-0123456789abcdef.tmp"};
    for (const char* name : kept) dir.Write(name, Bytes(3, 1));
    // The right form, but no regular file: a directory and a link.
    std::filesystem::create_directory(dir.File(".pixador-00000000000000aa.tmp"));
    // The link leads to a regular file, so a check that follows links would take it for a
    // leftover. The last loop also shows that the file behind it is kept.
    std::filesystem::create_symlink(dir.File(kept[0]), dir.File(".pixador-00000000000000bb.tmp"));
    size_t names = dir.Names().size();
    WriteAnother();
    // Counting the names covers the directory and the link, which the loop below does not look at.
    EXPECT_EQ(dir.Names().size(), names + 1) << "only OTHER.BMP is new";
    for (const char* name : kept) EXPECT_EQ(NodeAt(dir.File(name)), Node::Regular) << name;
}

class OutputStream : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(win16::OpenFileCount(), 0); }
    TempDir dir;
};

TEST_F(OutputStream, APipeWithAReaderGetsTheBytesAndStaysAPipe) {
    std::string target = dir.File("PIPE.BMP");
    // The reader has to be at the pipe before the output begins, since a pipe without one is
    // refused with OUTPUT_NO_READER.
    special_files::PipeReader reader(target);
    ASSERT_TRUE(reader.ready());
    // This is more than the 65,536 bytes a Linux pipe holds by default, so the writing has to go
    // on while the reader empties it. It is also more than one _lwrite takes, hence the two parts:
    // 60000 + 48662 = 108662.
    Bytes bitmap(108662);
    for (size_t i = 0; i < bitmap.size(); ++i) bitmap[i] = static_cast<unsigned char>(i * 7 + 3);
    // A pipe is written to and not replaced, so OUTPUT_KEEP_EXISTING does not refuse it. Take()
    // must give just this round's bytes, or the second comparison would see the picture twice.
    for (UINT how : {OUTPUT_KEEP_EXISTING, OUTPUT_REPLACE}) {
        OutputFile output;
        ASSERT_EQ(BeginOutputFile(&output, target.c_str(), how), 1) << output.error;
        EXPECT_EQ(output.kind, OUTPUT_STREAM);
        EXPECT_EQ(_lwrite(output.handle, bitmap.data(), 60000), 60000u);
        EXPECT_EQ(_lwrite(output.handle, bitmap.data() + 60000, 48662), 48662u);
        ASSERT_EQ(CommitOutputFile(&output), 1) << output.error;
        EXPECT_EQ(reader.Take(), bitmap) << "one stream, in order";
        EXPECT_EQ(NodeAt(target), Node::Fifo);
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"PIPE.BMP"}) << "no temporary file beside a pipe";
    }
}

TEST_F(OutputStream, ALinkToAPipeIsWrittenThrough) {
    std::string pipe = dir.File("PIPE");
    special_files::PipeReader reader(pipe);
    ASSERT_TRUE(reader.ready());
    std::string link = dir.File("OUT.BMP");
    std::filesystem::create_symlink(pipe, link);
    OutputFile output;
    ASSERT_EQ(BeginOutputFile(&output, link.c_str(), OUTPUT_KEEP_EXISTING), 1) << output.error;
    _lwrite(output.handle, "BM", 2);
    ASSERT_EQ(CommitOutputFile(&output), 1);
    EXPECT_EQ(reader.Take(), (Bytes{'B', 'M'}));
    EXPECT_EQ(NodeAt(link), Node::Link);
    EXPECT_EQ(NodeAt(pipe), Node::Fifo);
}

TEST_F(OutputStream, ATerminalGetsTheBytesAndStaysADevice) {
    special_files::TerminalReader terminal;
    ASSERT_TRUE(terminal.ready());
    OutputFile output;
    ASSERT_EQ(BeginOutputFile(&output, terminal.name().c_str(), OUTPUT_KEEP_EXISTING), 1) << output.error;
    Bytes bitmap(20000);
    // 11 is odd and 20000 is far more than 256, so each byte value occurs, newline and the control
    // characters included. A terminal that turned newline into carriage return and newline would
    // break the comparison.
    for (size_t i = 0; i < bitmap.size(); ++i) bitmap[i] = static_cast<unsigned char>(i * 11);
    EXPECT_EQ(_lwrite(output.handle, bitmap.data(), 20000), 20000u);
    ASSERT_EQ(CommitOutputFile(&output), 1) << output.error;
    EXPECT_EQ(NodeAt(terminal.name()), Node::CharDevice);
    EXPECT_EQ(terminal.Finish(), bitmap);
}

TEST_F(OutputStream, TheNullDeviceIsWrittenToNeverReplaced) {
    std::string null = special_files::NullDevice(dir.File("null"));
    struct stat before {};
    ASSERT_EQ(::stat(null.c_str(), &before), 0);
    for (UINT how : {OUTPUT_KEEP_EXISTING, OUTPUT_REPLACE}) {
        OutputFile output;
        ASSERT_EQ(BeginOutputFile(&output, null.c_str(), how), 1) << output.error;
        EXPECT_EQ(output.kind, OUTPUT_STREAM);
        _lwrite(output.handle, "BM", 2);
        ASSERT_EQ(CommitOutputFile(&output), 1);
        struct stat after {};
        // lstat looks at the name itself, so a link or a regular file put in the device's place
        // would be seen. The device number and the inode together show that the node is the same
        // one.
        ASSERT_EQ(::lstat(null.c_str(), &after), 0);
        EXPECT_TRUE(S_ISCHR(after.st_mode));
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the very node, not a new one";
    }
}

TEST_F(OutputStream, AFullDeviceIsAWriteFailure) {
    OutputFile output;
    // Linux answers each write to this device with ENOSPC, so the failure comes from the kernel
    // here and not from SetWriteFailure. The two bytes wait in the buffer, so the commit is the
    // first to meet it.
    ASSERT_EQ(BeginOutputFile(&output, "/dev/full", OUTPUT_REPLACE), 1);
    _lwrite(output.handle, "BM", 2);
    EXPECT_EQ(CommitOutputFile(&output), 0);
    EXPECT_EQ(output.error, ENOSPC);
    EXPECT_EQ(NodeAt("/dev/full"), Node::CharDevice);
}

// Standard output pointed at `descriptor` for as long as the object lives.
class StandardOutputOn {
public:
    // The copy of the real standard output is made first. The flush comes before the switch, so
    // text already printed by the tests goes there and not into the descriptor under test.
    explicit StandardOutputOn(int descriptor) : saved_(::dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        ::dup2(descriptor, STDOUT_FILENO);
    }
    // dup2 puts the real output back on its number and drops the redirection in one step; the
    // spare copy is then closed. The descriptor passed in stays open and belongs to the caller.
    ~StandardOutputOn() {
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }
    // A copy would restore and close the same saved descriptor a second time.
    StandardOutputOn(const StandardOutputOn&) = delete;
    StandardOutputOn& operator=(const StandardOutputOn&) = delete;

private:
    int saved_;
};

TEST_F(OutputStream, DashIsStandardOutputWhenTheCallerSaysSo) {
    std::string captured = dir.File("captured");
    int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    int begun = 0, committed = 0;
    // Declared outside the block so that the error can still be printed once the real standard
    // output is back.
    OutputFile output;
    {
        StandardOutputOn redirected(file);
        begun = BeginOutputFile(&output, "-", OUTPUT_KEEP_EXISTING | OUTPUT_DASH_IS_STDOUT);
        if (begun) _lwrite(output.handle, "BM", 2);
        if (begun) committed = CommitOutputFile(&output);
        // F_GETFD fails with -1 on a closed descriptor. The commit has to finish its own handle
        // and leave descriptor 1 to the process.
        EXPECT_NE(::fcntl(STDOUT_FILENO, F_GETFD), -1) << "standard output stays open";
    }
    ::close(file);
    ASSERT_EQ(begun, 1) << output.error;
    EXPECT_EQ(committed, 1);
    EXPECT_EQ(ReadWholeFile(captured), (Bytes{'B', 'M'}));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"captured"});
}

TEST_F(OutputStream, DashRefusesATerminal) {
    special_files::TerminalReader terminal;
    ASSERT_TRUE(terminal.ready());
    OutputFile output;
    int begun = 0;
    {
        StandardOutputOn redirected(terminal.slave());
        begun = BeginOutputFile(&output, "-", OUTPUT_REPLACE | OUTPUT_DASH_IS_STDOUT);
        // Reached only if the terminal was accepted after all: the handle is released so that
        // TearDown does not report a second failure.
        if (begun) AbandonOutputFile(&output);
    }
    EXPECT_EQ(begun, 0);
    EXPECT_EQ(output.error, OUTPUT_TERMINAL);
    EXPECT_TRUE(terminal.Finish().empty());
}

TEST_F(OutputStream, DashIsAnOrdinaryNameOtherwise) {
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    OutputFile output;
    int begun = BeginOutputFile(&output, "-", OUTPUT_KEEP_EXISTING);
    if (begun) _lwrite(output.handle, "BM", 2);
    int committed = begun ? CommitOutputFile(&output) : 0;
    std::filesystem::current_path(before);
    // One check is enough for both steps, since committed stays 0 when the start was refused.
    ASSERT_EQ(committed, 1) << output.error;
    EXPECT_EQ(ReadWholeFile(dir.File("-")), (Bytes{'B', 'M'}));
}


// ---- Written in place: a caller that made the file and holds it open (tumbler
// does, for a thumbnail) reads the picture through its own descriptor.

class OutputInPlace : public ::testing::Test {
protected:
    // A failed ASSERT can leave the test with the write failure still set, so it is cleared here
    // as well.
    void TearDown() override {
        win16::SetWriteFailure({});
        EXPECT_EQ(win16::OpenFileCount(), 0);
    }
    // What the caller's descriptor reads from the start.
    static Bytes ReadThrough(int descriptor) {
        // Twice the size of the 150000-byte picture, so one read takes the whole file and extra
        // bytes at its end would show.
        Bytes got(300000);
        // pread starts at offset 0 and does not move the descriptor's position, so it can be
        // repeated while the file grows. A failed read comes back as an empty result, like an
        // empty file.
        ssize_t length = ::pread(descriptor, got.data(), got.size(), 0);
        got.resize(length > 0 ? static_cast<size_t>(length) : 0);
        return got;
    }
    static ino_t InodeOf(const std::string& name) {
        struct stat status {};
        return ::stat(name.c_str(), &status) == 0 ? status.st_ino : 0;
    }
    TempDir dir;
};

enum class Ending { Committed, Abandoned, FailedAtTheCommit };

struct InPlaceCase {
    const char* what;
    Ending ending;
    int committed;  // CommitOutputFile's result (Committed, FailedAtTheCommit)
    Bytes after;    // what the file holds at the end
};

TEST_F(OutputInPlace, TheExistingFileIsWrittenIntoAndNeverHoldsHalfAPicture) {
    Bytes picture(150000);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<unsigned char>(i * 11 + 5);
    const InPlaceCase cases[] = {
        {"committed", Ending::Committed, 1, picture},
        {"abandoned", Ending::Abandoned, 0, Bytes{}},
        // More than the layer's buffer (64 KiB) is written before the disk fills:
        // the part that reached the file goes again.
        {"a write fails", Ending::FailedAtTheCommit, 0, Bytes{}},
    };
    for (const InPlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts from a fresh file of 300 bytes; the one before was removed at the end
        // of its round.
        std::string target = dir.Write("THUMB.png", Bytes(300, 7));
        ino_t inode = InodeOf(target);
        // Opened before the output begins. A descriptor stays with its file and not with the name,
        // so if a new file were renamed into place this one would go on showing the old bytes.
        int caller = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(caller, 0);
        OutputFile output;
        ASSERT_EQ(BeginOutputFile(&output, target.c_str(), OUTPUT_REPLACE | OUTPUT_WRITE_IN_PLACE), 1) << output.error;
        EXPECT_EQ(output.kind, OUTPUT_IN_PLACE);
        EXPECT_TRUE(ReadThrough(caller).empty()) << "emptied at the start: nothing of the old file is left";
        // (_lwrite takes at most 65,535 bytes at a time.)
        EXPECT_EQ(_lwrite(output.handle, picture.data(), 60000), 60000u);
        EXPECT_EQ(_lwrite(output.handle, picture.data() + 60000, 40000), 40000u);
        // 60000 + 40000 = 100000 bytes were handed over. One full buffer of 65536 has reached the
        // file and 34464 bytes still wait.
        EXPECT_EQ(ReadThrough(caller).size(), 65536u) << "the caller sees it growing";
        // Set only now, with 65536 bytes already in the file, so the failed commit has something
        // to take back. Set earlier, the file would be empty anyway and the check would prove
        // nothing.
        if (c.ending == Ending::FailedAtTheCommit) win16::SetWriteFailure([] { return true; });
        // The result is not checked, because with 34464 bytes waiting these 50000 fill the buffer
        // again and the failure may show here already. The commit has to report it in either case.
        _lwrite(output.handle, picture.data() + 100000, 50000);
        if (c.ending == Ending::Abandoned) {
            AbandonOutputFile(&output);
        } else {
            EXPECT_EQ(CommitOutputFile(&output), c.committed);
        }
        win16::SetWriteFailure({});
        // After an abandon or a failure the file is empty and does not get its 300 old bytes back:
        // they went at the start, and no copy was kept.
        EXPECT_EQ(ReadThrough(caller), c.after) << "through the caller's own descriptor";
        EXPECT_EQ(ReadWholeFile(target), c.after);
        EXPECT_EQ(InodeOf(target), inode) << "the very file, not a new one in its place";
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"THUMB.png"}) << "no temporary file";
        ::close(caller);
        std::filesystem::remove(target);
    }
}

// Writing in place changes only how an agreed replacement is made.
TEST_F(OutputInPlace, IsNoLicenceToReplaceAndMakesNewFilesAsEver) {
    std::string existing = dir.Write("OLD.BMP", Bytes(10, 1));
    OutputFile output;
    // The refusal has to come before the file is emptied, as the ten bytes checked below show.
    EXPECT_EQ(BeginOutputFile(&output, existing.c_str(), OUTPUT_KEEP_EXISTING | OUTPUT_WRITE_IN_PLACE), 0);
    EXPECT_EQ(output.error, EEXIST);
    EXPECT_EQ(ReadWholeFile(existing), Bytes(10, 1));

    std::string fresh = dir.File("NEW.BMP");
    ASSERT_EQ(BeginOutputFile(&output, fresh.c_str(), OUTPUT_REPLACE | OUTPUT_WRITE_IN_PLACE), 1);
    // With no existing file there is no descriptor of a caller to serve, so the output takes the
    // ordinary way and the name stays absent until the commit.
    EXPECT_NE(output.kind, OUTPUT_IN_PLACE);
    EXPECT_EQ(NodeAt(fresh), Node::Absent) << "a new file still appears only when it is complete";
    EXPECT_EQ(_lwrite(output.handle, "BM", 2), 2u);
    EXPECT_EQ(CommitOutputFile(&output), 1);
    EXPECT_EQ(ReadWholeFile(fresh), (Bytes{'B', 'M'}));
}

// Through a link the file it points to is written into, and the link stays.
TEST_F(OutputInPlace, ALinkIsWrittenThroughToItsFile) {
    std::string file = dir.Write("REAL.png", Bytes(5, 5));
    std::string link = dir.File("LINK.png");
    // The link's text is relative and counts from the link's own folder, not from the current
    // directory, so it has to be resolved that way.
    std::filesystem::create_symlink("REAL.png", link);
    ino_t inode = InodeOf(file);
    OutputFile output;
    ASSERT_EQ(BeginOutputFile(&output, link.c_str(), OUTPUT_REPLACE | OUTPUT_WRITE_IN_PLACE), 1) << output.error;
    EXPECT_EQ(_lwrite(output.handle, "PNG", 3), 3u);
    EXPECT_EQ(CommitOutputFile(&output), 1);
    EXPECT_EQ(NodeAt(link), Node::Link);
    EXPECT_EQ(ReadWholeFile(file), (Bytes{'P', 'N', 'G'}));
    // The same inode shows that REAL.png itself was written into. The link and the contents alone
    // would look the same after a replacement.
    EXPECT_EQ(InodeOf(file), inode);
}

}  // namespace
