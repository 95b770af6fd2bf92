// Output files: whole or not at all, with the target untouched on every failure.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "jobs/outfile.h"
#include "tests/support/temp_dir.h"
#include "win16/kernel_faults.h"

namespace {

using Bytes = std::vector<unsigned char>;

class Output : public ::testing::Test {
protected:
    void TearDown() override {
        win16::SetWriteFailure({});
        EXPECT_EQ(win16::OpenFileCount(), 0);
    }
    TempDir dir;
};

TEST_F(Output, CompletedFileTakesTheTargetsPlace) {
    std::string target = dir.Write("OUT.BMP", Bytes(5000, 9));
    OutputFile output;
    ASSERT_EQ(BeginOutputFile(&output, target.c_str()), 1);
    EXPECT_EQ(ReadWholeFile(target), Bytes(5000, 9)) << "the old file stays until the end";
    EXPECT_EQ(_lwrite(output.handle, "BM", 2), 2u);
    EXPECT_EQ(CommitOutputFile(&output), 1);
    EXPECT_EQ(ReadWholeFile(target), (Bytes{'B', 'M'}));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"OUT.BMP"}) << "no temporary file is left";
}

TEST_F(Output, AbandonedFileLeavesTheTargetByteForByte) {
    Bytes old(108662);
    for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<unsigned char>(i * 13);
    std::string target = dir.Write("OLD.BMP", old);
    OutputFile output;
    ASSERT_EQ(BeginOutputFile(&output, target.c_str()), 1);
    _lwrite(output.handle, "partial", 7);
    AbandonOutputFile(&output);
    EXPECT_EQ(ReadWholeFile(target), old);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"OLD.BMP"});
}

TEST_F(Output, AbandonedNewFileLeavesNothing) {
    OutputFile output;
    ASSERT_EQ(BeginOutputFile(&output, dir.File("NEW.BMP").c_str()), 1);
    AbandonOutputFile(&output);
    EXPECT_TRUE(dir.Names().empty());
}

TEST_F(Output, WriteFailureIsReportedAndLeavesTheTarget) {
    std::string target = dir.Write("OLD.BMP", Bytes(10, 1));
    OutputFile output;
    ASSERT_EQ(BeginOutputFile(&output, target.c_str()), 1);
    win16::SetWriteFailure([] { return true; });
    _lwrite(output.handle, "0123456789", 10);  // buffered: the failure shows at the commit
    EXPECT_EQ(CommitOutputFile(&output), 0);
    EXPECT_EQ(output.error, ENOSPC);
    EXPECT_EQ(ReadWholeFile(target), Bytes(10, 1));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"OLD.BMP"});
}

TEST_F(Output, MissingDirectoryIsReportedAtTheStart) {
    OutputFile output;
    EXPECT_EQ(BeginOutputFile(&output, dir.File("no/such/OUT.BMP").c_str()), 0);
    EXPECT_EQ(output.error, ENOENT);
    EXPECT_EQ(BeginOutputFile(&output, ""), 0);
    AbandonOutputFile(&output);
    EXPECT_TRUE(dir.Names().empty());
}

TEST_F(Output, TargetThatIsADirectoryFailsAtTheCommit) {
    std::filesystem::create_directory(dir.File("OUT.BMP"));
    std::filesystem::create_directory(dir.File("OUT.BMP/inside"));
    OutputFile output;
    ASSERT_EQ(BeginOutputFile(&output, dir.File("OUT.BMP").c_str()), 1);
    EXPECT_EQ(CommitOutputFile(&output), 0);
    EXPECT_NE(output.error, 0);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"OUT.BMP"});
}

}  // namespace

namespace {

class OutputReplacing : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(OutputReplacing, AnyNameTheDirectoryTakesWorks) {
    std::string target = dir.File(std::string(250, 'b') + ".BMP");
    OutputFile output;
    ASSERT_EQ(BeginOutputFile(&output, target.c_str()), 1) << "the temporary name does not grow with the target's";
    ASSERT_EQ(CommitOutputFile(&output), 1);
    EXPECT_TRUE(std::filesystem::exists(target));
}

TEST_F(OutputReplacing, ReplacedFileKeepsItsPermissions) {
    std::string target = dir.Write("OLD.BMP", Bytes(4, 1));
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    OutputFile output;
    ASSERT_EQ(BeginOutputFile(&output, target.c_str()), 1);
    ASSERT_EQ(CommitOutputFile(&output), 1);
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(OutputReplacing, ALinkIsWrittenThrough) {
    std::filesystem::create_directory(dir.File("real"));
    std::string real = dir.Write("real/PIC.BMP", Bytes(4, 1));
    std::string link = dir.File("PIC.BMP");
    std::filesystem::create_symlink(real, link);
    OutputFile output;
    ASSERT_EQ(BeginOutputFile(&output, link.c_str()), 1);
    _lwrite(output.handle, "BM", 2);
    ASSERT_EQ(CommitOutputFile(&output), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link stays";
    EXPECT_EQ(ReadWholeFile(real), (Bytes{'B', 'M'}));
}

}  // namespace
