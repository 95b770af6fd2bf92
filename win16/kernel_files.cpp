// OpenFile and the _l* file functions on host files, with buffered writing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "win16/kernel.h"
#include "win16/kernel_faults.h"
#include "win16/kernel_host.h"
#include "win16/kernel_wait.h"

namespace {

// Pieces as small as a 4-byte colour are written one call at a time; they are
// gathered here so that a file costs a few system calls, not one per piece. The
// buffer goes to the host whenever it is full, so the host's writes are 64 KiB
// each (the last one less) whatever the sizes of the pieces: where a full disk is
// noticed does not depend on how the program cut its output.
constexpr size_t kWriteBufferBytes = 64 * 1024;

struct OpenedFile {
    int descriptor = -1;
    // Written by the program, not yet by the host: the first `held` bytes of
    // `buffer`, which a handle's slot keeps from one file to the next. Not cleared
    // when made: a page of it is the process's only once written, so a small file
    // costs a few pages of memory, not the whole buffer's.
    std::unique_ptr<BYTE[]> buffer;
    size_t held = 0;
    bool failed = false;  // a write failed: later writes and the close fail
    // A file opened only to be read knows its size from the open and where the
    // program is in it, so that measuring it (a seek to the end and back) and a
    // seek to where the next read begins cost no system call: the descriptor is
    // moved, when it must be, just before a read or before it is handed out.
    // `size` -1: unknown, every seek goes to the host.
    off_t size = -1;
    off_t position = 0;      // the program's position, while `size` is known
    off_t hostPosition = 0;  // the descriptor's
};

// Indexed by HFILE. Each thread has files of its own, as it has blocks
// (kernel_memory.cpp): a handle never leaves the thread that opened it.
thread_local std::vector<OpenedFile> openFiles;
std::function<bool()> writeFails;
std::function<long(UINT)> readLimit;
std::function<void()> readDelay;
thread_local std::function<bool()> readWait;
std::atomic<int> abandonedReads{0};

OpenedFile* FindFile(HFILE file) {
    if (file < 0 || static_cast<size_t>(file) >= openFiles.size() || openFiles[file].descriptor < 0) {
        return nullptr;
    }
    return &openFiles[file];
}

bool WriteAll(int descriptor, const BYTE* bytes, size_t count) {
    while (count > 0) {
        if (writeFails && writeFails()) {
            errno = ENOSPC;
            return false;
        }
        ssize_t written = ::write(descriptor, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

bool Flush(OpenedFile& file) {
    if (file.held == 0 || file.failed) return !file.failed;
    if (!WriteAll(file.descriptor, file.buffer.get(), file.held)) file.failed = true;
    file.held = 0;
    return !file.failed;
}

// `size`: that of a file just opened to be read (at its start), else -1.
HFILE Register(int descriptor, off_t size = -1) {
    for (size_t i = 0; i < openFiles.size(); ++i) {
        if (openFiles[i].descriptor < 0) {
            OpenedFile& file = openFiles[i];
            file.descriptor = descriptor;
            file.held = 0;
            file.failed = false;
            file.size = size;
            file.position = 0;
            file.hostPosition = 0;
            return static_cast<HFILE>(i);
        }
    }
    openFiles.push_back(OpenedFile{descriptor, {}, 0, false, size, 0, 0});
    return static_cast<HFILE>(openFiles.size() - 1);
}

// The descriptor moved to the program's position, where it lags behind; false with
// errno set when it cannot be.
bool Position(OpenedFile& file) {
    if (file.size < 0 || file.hostPosition == file.position) return true;
    if (::lseek(file.descriptor, file.position, SEEK_SET) < 0) return false;
    file.hostPosition = file.position;
    return true;
}

// Opens an existing file for reading without ever waiting: a named pipe would wait
// for a writer, and a pipe, device or socket has no end the program could measure,
// so anything but a regular file is refused at once. A directory opens for reading
// on this platform but is no file to the program either. -1 with errno set on
// failure; `size` receives the file's size.
int OpenRegularFileToRead(LPCSTR name, off_t* size) {
    int descriptor = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        // What cannot be opened without waiting, or at all: a socket, or a device
        // without its hardware.
        if (errno == ENXIO) errno = ERROR_NOT_REGULAR_FILE;
        return -1;
    }
    struct stat status {};
    int error = ::fstat(descriptor, &status) != 0 ? errno
                : S_ISDIR(status.st_mode)         ? EISDIR
                : !S_ISREG(status.st_mode)        ? ERROR_NOT_REGULAR_FILE
                                                  : 0;
    // Not waiting mattered for the open only; the reads see a plain descriptor.
    if (error == 0 && ::fcntl(descriptor, F_SETFL, O_RDONLY) != 0) error = errno;
    if (error != 0) {
        ::close(descriptor);
        errno = error;
        return -1;
    }
    *size = status.st_size;
    return descriptor;
}

// Reads `count` bytes unless the file ends first; the count read, or -1 with
// errno set.
ssize_t ReadAll(int descriptor, BYTE* target, size_t count) {
    size_t total = 0;
    while (total < count) {
        ssize_t got = ::read(descriptor, target + total, count - total);
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        total += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(total);
}

// A read done on another thread while the program's thread waits for it. That
// thread reads a descriptor of its own (the file's, duplicated: the same
// position) into a buffer of its own, so that a read the program gave up on
// touches neither the program's buffer nor a descriptor number it may reuse.
struct ReadOnItsOwn {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    ssize_t result = 0;
    int error = 0;
    std::unique_ptr<BYTE[]> bytes;
    size_t count = 0;
};

// The threads such reads are done on. Starting a thread costs more than a fast
// read, so one stays, idle, for the next read; a thread held by a read the
// program gave up on stays with it until its disk answers, and then ends if
// another is idle already. Never destroyed: its threads outlive main.
class Readers {
public:
    static void Start(std::function<void()> work) {
        Readers& readers = Instance();
        std::unique_lock<std::mutex> hold(readers.lock_);
        if (readers.idle_ > 0) {
            --readers.idle_;
            readers.work_.push_back(std::move(work));
            readers.wake_.notify_one();
            return;
        }
        hold.unlock();
        std::thread([work = std::move(work)] {
            work();
            Instance().Serve();
        }).detach();
    }

private:
    static Readers& Instance() {
        static Readers* readers = new Readers;
        return *readers;
    }
    // Waits for the next read unless a thread waits for it already.
    void Serve() {
        std::unique_lock<std::mutex> hold(lock_);
        while (idle_ == 0) {
            ++idle_;
            wake_.wait(hold, [this] { return !work_.empty(); });
            std::function<void()> work = std::move(work_.front());
            work_.pop_front();
            hold.unlock();
            work();
            hold.lock();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> work_;
    int idle_ = 0;  // threads waiting for work: at most one
};

UINT ReadWhileWaiting(int descriptor, BYTE* target, UINT count) {
    int own = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return static_cast<UINT>(HFILE_ERROR);
    auto read = std::make_shared<ReadOnItsOwn>();
    read->bytes.reset(new BYTE[count]);
    read->count = count;
    Readers::Start([read, own, delay = readDelay] {
        if (delay) delay();
        ssize_t result = ReadAll(own, read->bytes.get(), read->count);
        int error = errno;
        ::close(own);
        std::lock_guard<std::mutex> hold(read->lock);
        read->result = result;
        read->error = error;
        read->done = true;
        if (read->abandoned) abandonedReads--;
        read->finished.notify_one();
    });
    std::unique_lock<std::mutex> hold(read->lock);
    auto isDone = [&read] { return read->done; };
    if (!read->finished.wait_for(hold, std::chrono::milliseconds(win16::kSlowReadMs), isDone)) {
        while (!read->done) {
            // The program's own turn, with the read still going on.
            hold.unlock();
            bool goOn = readWait();
            hold.lock();
            if (read->done) break;
            if (!goOn) {
                read->abandoned = true;
                abandonedReads++;
                errno = ECANCELED;
                return static_cast<UINT>(HFILE_ERROR);
            }
            read->finished.wait_for(hold, std::chrono::milliseconds(win16::kReadWaitStepMs), isDone);
        }
    }
    if (read->result < 0) {
        errno = read->error;
        return static_cast<UINT>(HFILE_ERROR);
    }
    std::memcpy(target, read->bytes.get(), static_cast<size_t>(read->result));
    return static_cast<UINT>(read->result);
}

void Describe(LPOFSTRUCT info, LPCSTR name, int error) {
    if (info == nullptr) return;
    info->cBytes = static_cast<BYTE>(sizeof(OFSTRUCT) > 255 ? 255 : sizeof(OFSTRUCT));
    info->fFixedDisk = 1;
    info->nErrCode = static_cast<WORD>(error);
    size_t length = std::strlen(name);
    if (length >= sizeof(info->szPathName)) length = sizeof(info->szPathName) - 1;
    std::memcpy(info->szPathName, name, length);
    info->szPathName[length] = '\0';
}

}  // namespace

namespace win16 {

void SetWriteFailure(std::function<bool()> fails) { writeFails = std::move(fails); }

void SetReadLimit(std::function<long(UINT count)> limit) { readLimit = std::move(limit); }

void SetReadDelay(std::function<void()> delay) { readDelay = std::move(delay); }

int AbandonedReadsInFlight() { return abandonedReads.load(); }

void SetReadWait(std::function<bool()> wait) { readWait = std::move(wait); }

HFILE AdoptHostFile(int descriptor) { return descriptor < 0 ? HFILE_ERROR : Register(descriptor); }

BOOL FlushHostFile(HFILE file) {
    OpenedFile* opened = FindFile(file);
    if (opened == nullptr) {
        errno = EBADF;
        return FALSE;
    }
    return Flush(*opened) ? TRUE : FALSE;
}

BYTE* ReserveHostFileBytes(HFILE file, UINT count) {
    OpenedFile* opened = FindFile(file);
    if (opened == nullptr || opened->failed || opened->size >= 0) return nullptr;
    if (opened->buffer == nullptr) opened->buffer = std::make_unique_for_overwrite<BYTE[]>(kWriteBufferBytes);
    // A buffer that the last room filled goes out first.
    if (opened->held == kWriteBufferBytes && !Flush(*opened)) return nullptr;
    if (count > kWriteBufferBytes - opened->held) return nullptr;
    BYTE* room = opened->buffer.get() + opened->held;
    opened->held += count;
    return room;
}

int HostFileDescriptor(HFILE file) {
    OpenedFile* opened = FindFile(file);
    // Whoever reads through the descriptor itself finds it where the program is.
    if (opened != nullptr) Position(*opened);
    return opened != nullptr ? opened->descriptor : -1;
}

int OpenFileCount() {
    int count = 0;
    for (const OpenedFile& file : openFiles) count += file.descriptor >= 0 ? 1 : 0;
    return count;
}

}  // namespace win16

HFILE OpenFile(LPCSTR name, LPOFSTRUCT info, UINT style) {
    if (name == nullptr || *name == '\0') {
        Describe(info, "", ENOENT);
        return HFILE_ERROR;
    }
    if (style & OF_EXIST) {
        // Whether the file is there, readable or not: a file the user may not read
        // still exists and must not be replaced unasked.
        struct stat status {};
        int error = ::stat(name, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
        Describe(info, name, error);
        return error == 0 ? 1 : HFILE_ERROR;
    }
    int descriptor = -1;
    off_t size = -1;
    if (style & OF_CREATE) {
        descriptor = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } else if (style & (OF_READWRITE | OF_WRITE)) {
        descriptor = ::open(name, ((style & OF_READWRITE) ? O_RDWR : O_WRONLY) | O_CLOEXEC);
    } else {
        descriptor = OpenRegularFileToRead(name, &size);
    }
    if (descriptor < 0) {
        Describe(info, name, errno);
        return HFILE_ERROR;
    }
    Describe(info, name, 0);
    return Register(descriptor, size);
}

LONG _llseek(HFILE file, LONG offset, int origin) {
    OpenedFile* opened = FindFile(file);
    if (opened == nullptr || !Flush(*opened)) return HFILE_ERROR;
    int whence = origin == FILE_END ? SEEK_END : origin == FILE_CURRENT ? SEEK_CUR : SEEK_SET;
    off_t position = -1;
    if (opened->size >= 0) {
        // The position is the program's; the descriptor follows at the next read.
        off_t base = whence == SEEK_END ? opened->size : whence == SEEK_CUR ? opened->position : 0;
        position = base + offset;
        if (position < 0) {
            errno = EINVAL;
            return HFILE_ERROR;
        }
        opened->position = position;
    } else {
        position = ::lseek(opened->descriptor, offset, whence);
    }
    // Positions beyond 2 GiB have no LONG to be told in.
    if (position < 0 || position > 0x7FFFFFFF) return HFILE_ERROR;
    return static_cast<LONG>(position);
}

UINT _lread(HFILE file, LPVOID buffer, UINT count) {
    OpenedFile* opened = FindFile(file);
    if (opened == nullptr || buffer == nullptr || !Flush(*opened)) return static_cast<UINT>(HFILE_ERROR);
    if (readLimit) {
        long allowed = readLimit(count);
        if (allowed < 0) {
            errno = EIO;
            return static_cast<UINT>(HFILE_ERROR);
        }
        if (static_cast<unsigned long>(allowed) < count) count = static_cast<UINT>(allowed);
    }
    BYTE* target = static_cast<BYTE*>(buffer);
    if (!Position(*opened)) return static_cast<UINT>(HFILE_ERROR);
    UINT got = 0;
    if (readWait) {
        got = ReadWhileWaiting(opened->descriptor, target, count);
    } else {
        if (readDelay) readDelay();
        ssize_t total = ReadAll(opened->descriptor, target, count);
        got = total < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(total);
    }
    if (got == static_cast<UINT>(HFILE_ERROR)) {
        // Where a failed read left the descriptor, only the host knows: it is asked
        // from now on.
        opened->size = -1;
    } else {
        opened->position += got;
        opened->hostPosition = opened->position;
    }
    return got;
}

UINT _lwrite(HFILE file, LPCVOID buffer, UINT count) {
    OpenedFile* opened = FindFile(file);
    if (opened == nullptr || opened->failed || (buffer == nullptr && count > 0)) {
        return static_cast<UINT>(HFILE_ERROR);
    }
    if (opened->size >= 0) {
        // Writing changes the size: the host is asked from now on.
        if (!Position(*opened)) return static_cast<UINT>(HFILE_ERROR);
        opened->size = -1;
    }
    const BYTE* bytes = static_cast<const BYTE*>(buffer);
    if (opened->buffer == nullptr) opened->buffer = std::make_unique_for_overwrite<BYTE[]>(kWriteBufferBytes);
    size_t left = count;
    while (left > 0) {
        // Full from reserved room (ReserveHostFileBytes), the buffer goes out now.
        if (opened->held == kWriteBufferBytes && !Flush(*opened)) return static_cast<UINT>(HFILE_ERROR);
        size_t piece = std::min(left, kWriteBufferBytes - opened->held);
        std::memcpy(opened->buffer.get() + opened->held, bytes, piece);
        opened->held += piece;
        bytes += piece;
        left -= piece;
        if (opened->held == kWriteBufferBytes && !Flush(*opened)) return static_cast<UINT>(HFILE_ERROR);
    }
    return count;
}

HFILE _lclose(HFILE file) {
    OpenedFile* opened = FindFile(file);
    if (opened == nullptr) return HFILE_ERROR;
    bool written = Flush(*opened);
    int savedError = errno;
    bool closed = ::close(opened->descriptor) == 0;
    opened->descriptor = -1;
    opened->held = 0;
    if (!written) errno = savedError;
    return written && closed ? 0 : HFILE_ERROR;
}
