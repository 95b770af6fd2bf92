// Host files through OpenFile and the _l* functions, buffered writing included.
#include <gtest/gtest.h>

#include <cerrno>

#include "tests/support/temp_dir.h"
#include "win16/kernel.h"
#include "win16/kernel_faults.h"

namespace {

TEST(Files, OpenMissingFileFailsWithReason) {
    TempDir dir;
    OFSTRUCT info;
    EXPECT_EQ(OpenFile(dir.File("missing").c_str(), &info, OF_READ), HFILE_ERROR);
    EXPECT_EQ(info.nErrCode, ENOENT);
    EXPECT_EQ(OpenFile(dir.File("missing").c_str(), &info, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(OpenFile(dir.path().c_str(), &info, OF_READ), HFILE_ERROR) << "a directory is no file";
    EXPECT_EQ(win16::OpenFileCount(), 0);
}

TEST(Files, ExistLeavesNothingOpen) {
    TempDir dir;
    std::string name = dir.Write("here", {1, 2, 3});
    OFSTRUCT info;
    EXPECT_NE(OpenFile(name.c_str(), &info, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(win16::OpenFileCount(), 0);
    EXPECT_STREQ(info.szPathName, name.c_str());
}

TEST(Files, CreateCutsAnExistingFile) {
    TempDir dir;
    std::string name = dir.Write("out", std::vector<unsigned char>(100, 7));
    OFSTRUCT info;
    HFILE file = OpenFile(name.c_str(), &info, OF_CREATE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "ab", 2), 2u);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(ReadWholeFile(name), (std::vector<unsigned char>{'a', 'b'}));
}

TEST(Files, SmallPiecesAllReachTheFileByClose) {
    TempDir dir;
    std::string name = dir.File("pixels");
    OFSTRUCT info;
    HFILE file = OpenFile(name.c_str(), &info, OF_CREATE);
    ASSERT_NE(file, HFILE_ERROR);
    std::vector<unsigned char> expected;
    // More than one buffer's worth of 3-byte pieces, as a 24-bit picture is written.
    for (int i = 0; i < 54272; ++i) {
        unsigned char piece[3] = {static_cast<unsigned char>(i), static_cast<unsigned char>(i >> 8),
                                  static_cast<unsigned char>(i * 7)};
        ASSERT_EQ(_lwrite(file, piece, 3), 3u);
        expected.insert(expected.end(), piece, piece + 3);
    }
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(ReadWholeFile(name), expected);
}

TEST(Files, SeekAndReadAfterBufferedWrites) {
    TempDir dir;
    std::string name = dir.File("rw");
    OFSTRUCT info;
    HFILE file = OpenFile(name.c_str(), &info, OF_CREATE);
    ASSERT_EQ(_lwrite(file, "0123456789", 10), 10u);
    EXPECT_EQ(_llseek(file, 0, FILE_END), 10) << "buffered bytes count before a seek";
    ASSERT_EQ(_lclose(file), 0);

    file = OpenFile(name.c_str(), &info, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_llseek(file, 0, FILE_END), 10);
    EXPECT_EQ(_llseek(file, 7, FILE_BEGIN), 7);
    char buffer[8] = {};
    EXPECT_EQ(_lread(file, buffer, 8), 3u) << "a read at the end gives what is left";
    EXPECT_STREQ(buffer, "789");
    EXPECT_EQ(_lread(file, buffer, 8), 0u);
    EXPECT_EQ(_lclose(file), 0);
}

TEST(Files, DiskFullShowsAtCloseAtTheLatest) {
    OFSTRUCT info;
    HFILE file = OpenFile("/dev/full", &info, OF_WRITE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "abc", 3), 3u) << "still buffered";
    EXPECT_EQ(_lclose(file), HFILE_ERROR);
    EXPECT_EQ(win16::OpenFileCount(), 0) << "the handle is released even so";
}

TEST(Files, AWriteFailureStaysReported) {
    TempDir dir;
    OFSTRUCT info;
    HFILE file = OpenFile(dir.File("f").c_str(), &info, OF_CREATE);
    win16::SetWriteFailure([] { return true; });
    std::vector<unsigned char> big(40000, 1);
    EXPECT_EQ(_lwrite(file, big.data(), 40000), 40000u);
    EXPECT_EQ(_lwrite(file, big.data(), 40000), static_cast<UINT>(HFILE_ERROR)) << "the buffer had to go out";
    win16::SetWriteFailure({});
    EXPECT_EQ(_lwrite(file, big.data(), 10), static_cast<UINT>(HFILE_ERROR)) << "a failed file stays failed";
    EXPECT_EQ(_lclose(file), HFILE_ERROR);
}

TEST(Files, InvalidHandlesAreRefused) {
    char buffer[4];
    for (HFILE file : {HFILE_ERROR, 0, 57, 9999}) {
        EXPECT_EQ(_lread(file, buffer, 4), static_cast<UINT>(HFILE_ERROR)) << file;
        EXPECT_EQ(_lwrite(file, buffer, 4), static_cast<UINT>(HFILE_ERROR)) << file;
        EXPECT_EQ(_llseek(file, 0, FILE_BEGIN), HFILE_ERROR) << file;
        EXPECT_EQ(_lclose(file), HFILE_ERROR) << file;
    }
}

TEST(Files, ClosedHandleIsStale) {
    TempDir dir;
    std::string name = dir.Write("f", {1});
    OFSTRUCT info;
    HFILE file = OpenFile(name.c_str(), &info, OF_READ);
    ASSERT_EQ(_lclose(file), 0);
    EXPECT_EQ(_lclose(file), HFILE_ERROR);
}

}  // namespace

namespace {

TEST(Files, ExistHoldsForAFileThatCannotBeRead) {
    TempDir dir;
    std::string name = dir.Write("locked", {1});
    std::filesystem::permissions(name, std::filesystem::perms::none);
    OFSTRUCT info;
    EXPECT_NE(OpenFile(name.c_str(), &info, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(OpenFile(dir.path().c_str(), &info, OF_EXIST), HFILE_ERROR) << "a directory is no file";
}

}  // namespace
