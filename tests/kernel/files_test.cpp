// Host files through OpenFile and the _l* functions, buffered writing included.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"
#include "win16/kernel.h"
#include "win16/kernel_faults.h"
#include "win16/kernel_host.h"
#include "win16/kernel_wait.h"

namespace {

// A failed open returns HFILE_ERROR and leaves an errno value in nErrCode, so the caller learns
// the reason from the OFSTRUCT and not from the handle.
TEST(Files, OpenMissingFileFailsWithReason) {
    TempDir dir;
    OFSTRUCT info;
    EXPECT_EQ(OpenFile(dir.File("missing").c_str(), &info, OF_READ), HFILE_ERROR);
    EXPECT_EQ(info.nErrCode, ENOENT);
    EXPECT_EQ(OpenFile(dir.File("missing").c_str(), &info, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(OpenFile(dir.path().c_str(), &info, OF_READ), HFILE_ERROR) << "a directory is no file";
    // Three refused opens in a row must leave no handle behind; a count above zero here would mean
    // a failure path kept its slot.
    EXPECT_EQ(win16::OpenFileCount(), 0);
}

TEST(Files, ExistLeavesNothingOpen) {
    TempDir dir;
    std::string name = dir.Write("here", {1, 2, 3});
    OFSTRUCT info;
    // OF_EXIST answers with something other than HFILE_ERROR, but that answer is not a handle to
    // close: the open count below stays at zero.
    EXPECT_NE(OpenFile(name.c_str(), &info, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(win16::OpenFileCount(), 0);
    EXPECT_STREQ(info.szPathName, name.c_str());
}

// The old file is 100 bytes of 7 and the new content is 2 bytes. Without the cut, 98 old bytes
// would still follow "ab" and the comparison of the whole file would fail.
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
        // The first two bytes spell the index, which fits them since 54271 >> 8 is 211. No two
        // pieces are alike, so a lost, repeated or swapped piece shows in the comparison.
        unsigned char piece[3] = {static_cast<unsigned char>(i), static_cast<unsigned char>(i >> 8),
                                  static_cast<unsigned char>(i * 7)};
        ASSERT_EQ(_lwrite(file, piece, 3), 3u);
        expected.insert(expected.end(), piece, piece + 3);
    }
    // 54272 pieces make 162816 bytes, two buffers of 65536 and 31744 bytes over, and close must
    // write out that rest. As 65536 is not a multiple of 3, a piece also straddles each buffer's
    // end.
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(ReadWholeFile(name), expected);
}

TEST(Files, SeekAndReadAfterBufferedWrites) {
    TempDir dir;
    std::string name = dir.File("rw");
    OFSTRUCT info;
    HFILE file = OpenFile(name.c_str(), &info, OF_CREATE);
    ASSERT_EQ(_lwrite(file, "0123456789", 10), 10u);
    // All ten bytes may still be in the write buffer here, so a seek that asked the host alone for
    // the file's size could answer 0.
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

// A file opened to be read is measured and moved about without asking the host
// each time: whatever the seeks, a read starts where the last seek put it, and the
// descriptor handed out is there too.
TEST(Files, SeeksOfAFileBeingReadLandWhereTheyAsk) {
    TempDir dir;
    std::string name = dir.Write("digits", {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});
    OFSTRUCT info;
    HFILE file = OpenFile(name.c_str(), &info, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    char byte = 0;
    EXPECT_EQ(_llseek(file, 0, FILE_END), 10);
    EXPECT_EQ(_llseek(file, 0, FILE_BEGIN), 0) << "measured and back at the start";
    EXPECT_EQ(_lread(file, &byte, 1), 1u);
    EXPECT_EQ(byte, '0');
    // The read before this one moved the position from 0 to 1, so 3 further on is 4. Each read
    // below checks in this way that the seek's answer and the real position agree.
    EXPECT_EQ(_llseek(file, 3, FILE_CURRENT), 4);
    EXPECT_EQ(_lread(file, &byte, 1), 1u);
    EXPECT_EQ(byte, '4');
    EXPECT_EQ(_llseek(file, -2, FILE_END), 8);
    EXPECT_EQ(_lread(file, &byte, 1), 1u);
    EXPECT_EQ(byte, '8');
    // The position is 9 after reading '8', so this asks for -11. The seek must refuse without
    // changing the position, which the next read proves by giving '9'.
    EXPECT_EQ(_llseek(file, -20, FILE_CURRENT), HFILE_ERROR) << "before the start";
    EXPECT_EQ(_lread(file, &byte, 1), 1u) << "the failed seek moved nothing";
    EXPECT_EQ(byte, '9');
    EXPECT_EQ(_llseek(file, 12, FILE_BEGIN), 12) << "past the end, as a seek may go";
    EXPECT_EQ(_lread(file, &byte, 1), 0u);
    EXPECT_EQ(_llseek(file, 2, FILE_BEGIN), 2);
    // A host seek of 0 from the current place only asks for the position. Code that takes the
    // descriptor and reads from it directly depends on this being 2, even if the seeks were
    // answered without the host.
    EXPECT_EQ(::lseek(win16::HostFileDescriptor(file), 0, SEEK_CUR), 2) << "the descriptor is where the program is";
    EXPECT_EQ(_lread(file, &byte, 1), 1u);
    EXPECT_EQ(byte, '2');
    EXPECT_EQ(_lclose(file), 0);
}

// Room reserved in the write buffer is filled in place and reaches the file as
// _lwrite's bytes would, in the same 64 KiB writes: a buffer that the room filled
// goes out at the next call, once the caller has filled it.
TEST(Files, ReservedRoomIsWrittenInItsTurnAnd64KiBAtATime) {
    TempDir dir;
    std::string name = dir.File("reserved");
    OFSTRUCT info;
    HFILE file = OpenFile(name.c_str(), &info, OF_CREATE);
    ASSERT_NE(file, HFILE_ERROR);
    std::vector<unsigned char> expected;
    // This asks the file system for the size, so it counts what has been written out and leaves
    // out what still sits in the buffer.
    auto onDisk = [&name] { return std::filesystem::file_size(name); };
    ASSERT_EQ(_lwrite(file, "head", 4), 4u);
    expected.insert(expected.end(), {'h', 'e', 'a', 'd'});
    // 4 + 15 × 4,000 bytes, then what is left of the 64 KiB, in reserved room.
    for (int piece = 0; piece < 16; ++piece) {
        // The last piece is 65536 - 4 - 60000 = 5532 bytes, which fills the buffer to exactly its
        // last byte.
        UINT count = piece < 15 ? 4000 : 65536 - 4 - 15 * 4000;
        BYTE* room = win16::ReserveHostFileBytes(file, count);
        ASSERT_NE(room, nullptr) << piece;
        for (UINT k = 0; k < count; ++k) room[k] = static_cast<BYTE>(piece * 7 + k);
        // The expected bytes are computed afresh and not copied from the room, so the final
        // comparison does not depend on what the room holds later.
        for (UINT k = 0; k < count; ++k) expected.push_back(static_cast<BYTE>(piece * 7 + k));
    }
    EXPECT_EQ(onDisk(), 0u) << "the full buffer waits for the next call: its last room is being filled";
    // The full buffer has to go out before these 100 bytes can have room. From this call on, the
    // earlier room pointers must no longer be written through, since their bytes have gone to the
    // file.
    BYTE* room = win16::ReserveHostFileBytes(file, 100);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(onDisk(), 65536u) << "the full buffer went out whole";
    std::memset(room, 'a', 100);
    expected.insert(expected.end(), 100, 'a');
    // 100 + 65400 leaves 36 bytes free in the buffer. The next request, for 1000, does not fit,
    // and the answer is null instead of an early, short write.
    room = win16::ReserveHostFileBytes(file, 65400);
    ASSERT_NE(room, nullptr);
    std::memset(room, 'r', 65400);
    expected.insert(expected.end(), 65400, 'r');
    EXPECT_EQ(win16::ReserveHostFileBytes(file, 1000), nullptr) << "no room left for it: the caller writes it";
    std::vector<unsigned char> rest(1000, 'w');
    // The first 36 of these bytes complete the second 64 KiB, which goes out at once; the other
    // 964 wait for close. The file ends at 131072 + 964 = 132036 bytes.
    ASSERT_EQ(_lwrite(file, rest.data(), 1000), 1000u);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(onDisk(), 131072u) << "_lwrite filled the buffer and wrote it out, 64 KiB";
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(ReadWholeFile(name), expected);
}

TEST(Files, NoRoomIsReservedInAFileThatFailedOrIsRead) {
    TempDir dir;
    std::string name = dir.Write("read", {1, 2, 3});
    OFSTRUCT info;
    HFILE file = OpenFile(name.c_str(), &info, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(win16::ReserveHostFileBytes(file, 10), nullptr) << "a file opened to be read";
    EXPECT_EQ(_lclose(file), 0);
    file = OpenFile(dir.File("failing").c_str(), &info, OF_CREATE);
    ASSERT_NE(file, HFILE_ERROR);
    win16::SetWriteFailure([] { return true; });
    std::vector<unsigned char> full(65536, 1);
    // 65535 bytes are one short of the buffer, so nothing has to be written and the failure does
    // not show yet. The single byte after them fills the buffer and forces the write.
    EXPECT_EQ(_lwrite(file, full.data(), 65535), 65535u);
    EXPECT_EQ(_lwrite(file, full.data(), 1), static_cast<UINT>(HFILE_ERROR)) << "the buffer's write failed";
    EXPECT_EQ(win16::ReserveHostFileBytes(file, 10), nullptr);
    // The hook is taken away before the close, so the error that close returns comes from the
    // failure the file remembers and not from a new one.
    win16::SetWriteFailure({});
    EXPECT_EQ(_lclose(file), HFILE_ERROR);
    EXPECT_EQ(win16::ReserveHostFileBytes(HFILE_ERROR, 10), nullptr);
}

TEST(Files, DiskFullShowsAtCloseAtTheLatest) {
    OFSTRUCT info;
    // On Linux /dev/full opens normally and fails every write with ENOSPC. It also shows that
    // opening to write accepts a device, which opening to read refuses.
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
    // 40000 + 40000 is more than 65536, so this call cannot be taken into the buffer whole and
    // meets the failing write.
    EXPECT_EQ(_lwrite(file, big.data(), 40000), static_cast<UINT>(HFILE_ERROR)) << "the buffer had to go out";
    win16::SetWriteFailure({});
    // Ten bytes with the hook gone would succeed if the file forgot its failure. They must not,
    // because bytes accepted earlier are already lost and a later success would hide the gap.
    EXPECT_EQ(_lwrite(file, big.data(), 10), static_cast<UINT>(HFILE_ERROR)) << "a failed file stays failed";
    EXPECT_EQ(_lclose(file), HFILE_ERROR);
}

TEST(Files, InvalidHandlesAreRefused) {
    char buffer[4];
    // Handles are not host descriptors: 0 would usually be the process's standard input, yet it is
    // refused like a number that was never handed out.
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

// Asking whether a file exists must not depend on being allowed to read it, so a file with no
// permissions at all still counts as there.
TEST(Files, ExistHoldsForAFileThatCannotBeRead) {
    TempDir dir;
    std::string name = dir.Write("locked", {1});
    std::filesystem::permissions(name, std::filesystem::perms::none);
    OFSTRUCT info;
    EXPECT_NE(OpenFile(name.c_str(), &info, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(OpenFile(dir.path().c_str(), &info, OF_EXIST), HFILE_ERROR) << "a directory is no file";
}

}  // namespace

namespace {

using special_files::BoundSocket;

// What may lie at a name the program opens to read, and the reason it is refused.
enum class Input { PipeWithoutWriter, PipeWithWriter, NullDevice, ZeroDevice, Socket, Directory, DanglingLink, SelfLink };

// One row of the table below: what lies at the name and the reason expected for it. The text in
// what also becomes the test's name, so it must be unique and made of letters and digits.
struct InputCase {
    const char* what;
    Input input;
    WORD error;  // nErrCode
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// InputCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const InputCase& c, std::ostream* out) { *out << c.what; }

class OpenToRead : public ::testing::TestWithParam<InputCase> {};

INSTANTIATE_TEST_SUITE_P(
    Kinds, OpenToRead,
    ::testing::Values(InputCase{"PipeWithoutWriter", Input::PipeWithoutWriter, ERROR_NOT_REGULAR_FILE},
                      InputCase{"PipeWithWriter", Input::PipeWithWriter, ERROR_NOT_REGULAR_FILE},
                      InputCase{"NullDevice", Input::NullDevice, ERROR_NOT_REGULAR_FILE},
                      InputCase{"ZeroDevice", Input::ZeroDevice, ERROR_NOT_REGULAR_FILE},
                      InputCase{"Socket", Input::Socket, ERROR_NOT_REGULAR_FILE},
                      InputCase{"Directory", Input::Directory, EISDIR},
                      InputCase{"DanglingLink", Input::DanglingLink, ENOENT},
                      InputCase{"SelfLink", Input::SelfLink, ELOOP}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.what); });

TEST_P(OpenToRead, AnythingButARegularFileIsRefusedAtOnce) {
    const InputCase& c = GetParam();
    TempDir dir;
    std::string name = dir.File("IN.SC8");
    // Declared outside the switch so that the socket object lives until after OpenFile; inside the
    // case it would be gone before the open.
    std::unique_ptr<BoundSocket> socket;
    int writer = -1;
    switch (c.input) {
        // A plain open of a pipe to read waits until someone opens it to write. Nobody does here,
        // so OpenFile has to refuse without such a wait.
        case Input::PipeWithoutWriter: ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); break;
        case Input::PipeWithWriter:
            ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
            // Opening a pipe for both ways does not wait on Linux and counts as a writer. A plain
            // open to read would then succeed and a read would wait for bytes that never come.
            writer = ::open(name.c_str(), O_RDWR | O_CLOEXEC);  // a writer that never ends the stream
            ASSERT_GE(writer, 0);
            break;
        case Input::NullDevice: std::filesystem::create_symlink("/dev/null", name); break;
        case Input::ZeroDevice: name = "/dev/zero"; break;
        case Input::Socket:
            socket = std::make_unique<BoundSocket>(name);
            ASSERT_TRUE(socket->ready());
            break;
        case Input::Directory: std::filesystem::create_directory(name); break;
        case Input::DanglingLink: std::filesystem::create_symlink(dir.File("nowhere"), name); break;
        // The link's target is relative and so is looked up in the link's own directory, where it
        // names the link itself. Following it never ends, which the host reports as ELOOP.
        case Input::SelfLink: std::filesystem::create_symlink("IN.SC8", name); break;
    }
    // The guard: a test that waits in the open ends here, failed, instead of hanging.
    ::alarm(10);
    OFSTRUCT info;
    HFILE file = OpenFile(name.c_str(), &info, OF_READ);
    ::alarm(0);
    EXPECT_EQ(file, HFILE_ERROR);
    EXPECT_EQ(info.nErrCode, c.error);
    EXPECT_EQ(win16::OpenFileCount(), 0);
    // The writer stays open until the checks are done. Closed before OpenFile, it would turn this
    // case into the pipe without a writer.
    if (writer >= 0) ::close(writer);
}

TEST(Files, ARegularFileOpensToReadThroughALinkAndReadsAsAlways) {
    TempDir dir;
    std::string name = dir.Write("real", {1, 2, 3});
    std::filesystem::create_symlink(name, dir.File("link"));
    OFSTRUCT info;
    HFILE file = OpenFile(dir.File("link").c_str(), &info, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    // O_NONBLOCK is one way to open a pipe without waiting; if the open uses it, the flag must be
    // off again on the descriptor that the reads use.
    EXPECT_EQ(::fcntl(win16::HostFileDescriptor(file), F_GETFL) & O_NONBLOCK, 0) << "nothing odd is left to the reads";
    char buffer[4] = {};
    EXPECT_EQ(_lread(file, buffer, 4), 3u);
    EXPECT_EQ(_lclose(file), 0);
}

TEST(Files, ReadLimitMakesReadsShortOrFail) {
    TempDir dir;
    std::vector<unsigned char> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i);
    std::string name = dir.Write("data", bytes);
    OFSTRUCT info;
    HFILE file = OpenFile(name.c_str(), &info, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    std::vector<UINT> asked;
    // The hook is given the count asked for and answers how many bytes may come: 10 for the first
    // read, 1000 for the second, and -1, a failure, after that.
    win16::SetReadLimit([&](UINT count) -> long {
        asked.push_back(count);
        return asked.size() == 1 ? 10 : asked.size() == 2 ? 1000 : -1;
    });
    unsigned char buffer[64] = {};
    EXPECT_EQ(_lread(file, buffer, 40), 10u) << "short, as a file that shrank";
    EXPECT_EQ(buffer[9], 9);
    EXPECT_EQ(buffer[10], 0) << "nothing past the short read";
    EXPECT_EQ(_lread(file, buffer, 40), 40u) << "a limit above the count leaves it";
    // Each byte's value is its offset in the file, so the first byte of a read tells where the
    // read began.
    EXPECT_EQ(buffer[0], 10) << "the short read moved the position by what it gave";
    errno = 0;
    EXPECT_EQ(_lread(file, buffer, 40), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(asked, (std::vector<UINT>{40, 40, 40}));
    win16::SetReadLimit({});
    // The position is 10 + 40 = 50 after the two good reads, so 50 of the 100 bytes are left
    // although 64 are asked for.
    EXPECT_EQ(_lread(file, buffer, 64), 50u) << "the failed read moved nothing";
    EXPECT_EQ(_lclose(file), 0);
}

// A read that waits on a slow disk (the read delay holds it) while a read wait
// is set: the wait is called again and again meanwhile, on the reading thread,
// and the read then gives its bytes and moves on in the file as a plain one.
// A wait that answers false gives the read up at once (ECANCELED), leaving the
// buffer as it was; the read itself ends when its disk answers.
TEST(Files, ASlowReadKeepsCallingItsWaitUntilItEndsOrIsGivenUp) {
    TempDir dir;
    std::vector<unsigned char> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 3);
    std::string name = dir.Write("slow", bytes);
    OFSTRUCT info;
    HFILE file = OpenFile(name.c_str(), &info, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    // The flag is shared because a read that was given up may still be running the delay; the
    // hook's own copy keeps the flag alive for it.
    auto released = std::make_shared<std::atomic<bool>>(false);
    win16::SetReadDelay([released] {
        // The delay ends by itself after about 1000 × 5 ms = 5 seconds, so a test that never
        // releases it fails instead of hanging.
        for (int i = 0; i < 1000 && !released->load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    std::thread::id waitingOn;
    int waits = 0;
    win16::SetReadWait([&] {
        waitingOn = std::this_thread::get_id();
        if (++waits == 5) released->store(true);  // the disk answers after a while
        return true;
    });
    unsigned char first[40] = {};
    EXPECT_EQ(_lread(file, first, sizeof first), sizeof first);
    // More than five waits are fine: the delay looks at the flag only every 5 ms, and the wait may
    // be called again before the read ends.
    EXPECT_GE(waits, 5);
    EXPECT_EQ(waitingOn, std::this_thread::get_id());
    EXPECT_EQ(std::vector<unsigned char>(first, first + 40), std::vector<unsigned char>(bytes.begin(), bytes.begin() + 40));

    // The flag must be down again before the next read, or the delay would let it through at once
    // and there would be nothing to give up.
    released->store(false);
    waits = 0;
    win16::SetReadWait([&] { return ++waits < 3; });  // the user cancels at the third wait
    unsigned char second[40];
    // 0xEE is 238, a value that i * 3 never takes in a byte for i from 0 to 99. Any file byte
    // copied into the buffer would therefore lower the count checked below.
    std::fill(std::begin(second), std::end(second), 0xEE);
    errno = 0;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(_lread(file, second, sizeof second), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(errno, ECANCELED);
    EXPECT_EQ(waits, 3);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "given up, not waited out";
    EXPECT_EQ(std::count(std::begin(second), std::end(second), 0xEE), 40) << "the buffer is left alone";
    // The delay still holds the read after _lread has returned, so it is counted here until the
    // flag releases it.
    EXPECT_EQ(win16::AbandonedReadsInFlight(), 1);
    released->store(true);
    // Waits up to about 5 seconds for the abandoned read to end, so that the hooks are cleared and
    // the file closed with no read still under way.
    for (int i = 0; i < 500 && win16::AbandonedReadsInFlight() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(win16::AbandonedReadsInFlight(), 0);
    // The wait hook refers to this test's local variables, so it must be cleared before the test
    // returns.
    win16::SetReadWait({});
    win16::SetReadDelay({});
    EXPECT_EQ(_lclose(file), 0);
}

TEST(Files, HostDescriptorsAndHandles) {
    EXPECT_EQ(win16::AdoptHostFile(-1), HFILE_ERROR);
    EXPECT_EQ(win16::HostFileDescriptor(HFILE_ERROR), -1);
    EXPECT_EQ(win16::HostFileDescriptor(9999), -1);
    TempDir dir;
    int descriptor = ::open(dir.File("adopted").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(descriptor, 0);
    // Adoption puts a handle on a descriptor the program opened itself. From here the _l*
    // functions work on it as on a file from OpenFile, and HostFileDescriptor leads back to the
    // same number.
    HFILE file = win16::AdoptHostFile(descriptor);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(win16::HostFileDescriptor(file), descriptor);
    EXPECT_EQ(_lwrite(file, "ab", 2), 2u);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(win16::HostFileDescriptor(file), -1) << "stale once closed";
    EXPECT_EQ(ReadWholeFile(dir.File("adopted")), (std::vector<unsigned char>{'a', 'b'}));
}

}  // namespace
