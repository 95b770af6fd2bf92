// Output files written to a temporary file and put into place when complete, or
// written straight into a pipe or device.
#include "jobs/outfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "win16/kernel_host.h"

namespace {

void (*temporaryWatch)(LPCSTR, BOOL) = nullptr;
bool unnamedAllowed = true;

constexpr int kNameAttempts = 16;

// Files are put in place one at a time. The kernel names files in a directory one
// at a time anyway (and a batch writes into one directory), but threads that wait
// for it there spin; replacing a file can take long (ext4 starts writing the new
// one out first), and then the waiters slow everything down. Waiting here, they
// spin for a while (linking a new name takes microseconds, and a thread that
// sleeps takes longer than that to be woken, tens of them on a virtual machine
// whose processor idles), and only then sleep.
class PlacingLock {
public:
    void lock() {
        for (int spin = 0; spin < kSpins; ++spin) {
            int free = 0;
            if (state_.load(std::memory_order_relaxed) == 0 &&
                state_.compare_exchange_weak(free, kHeld, std::memory_order_acquire)) {
                return;
            }
            Relax();
        }
        while (state_.exchange(kWaitedFor, std::memory_order_acquire) != 0) state_.wait(kWaitedFor);
    }
    void unlock() {
        if (state_.exchange(0, std::memory_order_release) == kWaitedFor) state_.notify_one();
    }

private:
    static constexpr int kHeld = 1, kWaitedFor = 2;  // and 0: free
    static constexpr int kSpins = 2000;              // some tens of microseconds
    static void Relax() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    std::atomic<int> state_{0};
};
PlacingLock placingLock;

void Watch(LPCSTR name, BOOL exists) {
    if (temporaryWatch != nullptr) temporaryWatch(name, exists);
}

// The temporary file lives in the target's directory so that putting it in place
// stays on one file system and takes one step. Its name is short whatever the
// target's, so any name the directory takes works: ".pixador-", 16 hexadecimal
// digits (64 random bits) and ".tmp". While it has that name the process holds an
// exclusive lock on it (flock), which the kernel drops when the process ends, however
// it ends; RemoveLeftovers goes by that.
constexpr char kTemporaryPrefix[] = ".pixador-";
constexpr char kTemporarySuffix[] = ".tmp";
constexpr size_t kTemporaryDigits = 16;

// 64 bits from the kernel's generator (one system call: std::random_device would
// first ask the processor what it has, which a virtual machine answers slowly).
// Without it, a name of the time and the process that O_EXCL still keeps unique.
uint64_t RandomBits() {
    uint64_t random = 0;
    if (::getrandom(&random, sizeof random, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof random)) return random;
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    thread_local uint64_t counter = 0;
    return static_cast<uint64_t>(now.tv_nsec) ^ static_cast<uint64_t>(now.tv_sec) << 30 ^
           static_cast<uint64_t>(::getpid()) << 40 ^ ++counter * 0x9E3779B97F4A7C15ull;
}

int TemporaryNameFor(LPCSTR target, char* name, size_t nameBytes) {
    uint64_t random = RandomBits();
    int directoryLength = static_cast<int>(FileNamePart(target) - target);
    int written = std::snprintf(name, nameBytes, "%.*s%s%016llx%s", directoryLength, target, kTemporaryPrefix,
                                static_cast<unsigned long long>(random), kTemporarySuffix);
    return written > 0 && static_cast<size_t>(written) < nameBytes;
}

bool IsTemporaryName(const char* name) {
    size_t prefix = sizeof kTemporaryPrefix - 1, suffix = sizeof kTemporarySuffix - 1;
    if (std::strlen(name) != prefix + kTemporaryDigits + suffix) return false;
    if (std::strncmp(name, kTemporaryPrefix, prefix) != 0) return false;
    if (std::strcmp(name + prefix + kTemporaryDigits, kTemporarySuffix) != 0) return false;
    return std::strspn(name + prefix, "0123456789abcdef") == kTemporaryDigits;
}

// The file systems whose locks every process that writes there sees, because one
// kernel serves them all: the disk and memory file systems of this machine. On a
// network file system a lock may not reach the machine that holds it, and a live
// run's file could not be told from a dead one's.
bool LocksAreShared(int directory) {
    struct statfs kind {};
    if (::fstatfs(directory, &kind) != 0) return false;
    switch (static_cast<unsigned long>(kind.f_type)) {
        case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case F2FS_SUPER_MAGIC:
        case MSDOS_SUPER_MAGIC:  // vfat
        case EXFAT_SUPER_MAGIC: return true;
    }
    return false;
}

// Removes what killed runs (SIGKILL, a power cut) left in `directory`: a temporary
// file whose lock nobody holds belongs to a process that is gone. Another run's
// file is locked for as long as it has its name, and is left alone; so are names
// of any other form (an older version's, which took no lock).
void RemoveLeftovers(const char* directory) {
    int folder = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    if (!LocksAreShared(folder)) {
        ::close(folder);
        return;
    }
    DIR* listing = ::fdopendir(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    while (dirent* entry = listing != nullptr ? ::readdir(listing) : nullptr) {
        if (!IsTemporaryName(entry->d_name)) continue;
        int file = ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (file < 0 && errno == EACCES) file = ::openat(folder, entry->d_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (file < 0) continue;
        struct stat opened {}, named {};
        // Locked, and still the file of that name: nobody else can lock it now, nor
        // give that name to another file while this one has it.
        if (::fstat(file, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(file, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == opened.st_ino &&
            named.st_dev == opened.st_dev) {
            ::unlinkat(folder, entry->d_name, 0);
        }
        ::close(file);
    }
    if (listing != nullptr) ::closedir(listing);
    ::close(folder);
}

// Each directory is cleaned of leftovers once a process, before its first
// temporary file there (so never of its own).
std::mutex cleanedLock;
std::set<std::string> cleaned;

void RemoveLeftoversOnce(LPCSTR target) {
    size_t length = static_cast<size_t>(FileNamePart(target) - target);
    // A batch writes into one directory: each thread remembers the last it saw.
    thread_local std::string last;
    if (last.size() == length && last.compare(0, length, target, length) == 0) return;
    last.assign(target, length);
    std::string directory = length > 0 ? last : ".";
    std::lock_guard<std::mutex> lock(cleanedLock);
    if (cleaned.insert(directory).second) RemoveLeftovers(directory.c_str());
}

// Locks a temporary file before it has its name, or (named from the start) just
// after: EAGAIN when another process's RemoveLeftovers holds it already, or removed
// it in the moment between, so that a fresh name must be tried. Where the file
// system takes no locks, nobody can take one and nothing is ever removed.
int LockTemporary(int descriptor) {
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? EAGAIN : 0;
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 && status.st_nlink == 0 ? EAGAIN : 0;
}

// What is at the target's name, into `status`; `exists` false when nothing is. A
// link to a regular file is resolved in `target`, so that the file it points to is
// replaced and the link stays: followed as the kernel follows it, a relative link
// from the link's own folder, so that no absolute name is ever made (the current
// folder may be deeper than any absolute name the system takes).
int ExamineTarget(char* target, size_t targetBytes, struct stat* status, bool* exists) {
    *exists = false;
    if (::lstat(target, status) != 0) return errno == ENOENT ? 0 : errno;
    *exists = true;
    if (!S_ISLNK(status->st_mode)) return 0;
    if (::stat(target, status) != 0) return errno == ENOENT ? OUTPUT_DANGLING_LINK : errno;
    if (!S_ISREG(status->st_mode)) return 0;  // a pipe or device is opened through the link
    struct stat link = *status;
    for (int hop = 0; hop < 40; ++hop) {
        if (::lstat(target, &link) != 0) return errno;
        if (!S_ISLNK(link.st_mode)) return 0;
        char text[FILE_NAME_BYTES];
        ssize_t length = ::readlink(target, text, sizeof text);
        if (length < 0) return errno;
        if (static_cast<size_t>(length) >= sizeof text) return ENAMETOOLONG;
        std::string next(text, static_cast<size_t>(length));
        const char* slash = std::strrchr(target, '/');
        if (next[0] != '/' && slash != nullptr) next.insert(0, target, static_cast<size_t>(slash + 1 - target));
        if (next.size() >= targetBytes) return ENAMETOOLONG;
        std::memcpy(target, next.c_str(), next.size() + 1);
    }
    return ELOOP;
}

// A named pipe or a character device: opened without waiting for a reader, then
// written to as any file is.
int OpenStream(OutputFile* output) {
    int descriptor = ::open(output->targetName, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return errno == ENXIO ? OUTPUT_NO_READER : errno;
    struct stat status {};
    int error = ::fstat(descriptor, &status) != 0 ? errno : 0;
    // Something else put in its place since it was looked at is not written over.
    if (error == 0 && !S_ISFIFO(status.st_mode) && !S_ISCHR(status.st_mode)) error = EEXIST;
    int flags = error == 0 ? ::fcntl(descriptor, F_GETFL) : -1;
    if (error == 0 && (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)) error = errno;
    if (error != 0) {
        ::close(descriptor);
        return error;
    }
    output->kind = OUTPUT_STREAM;
    output->handle = win16::AdoptHostFile(descriptor);
    return 0;
}

// The existing regular file itself, emptied: opened without waiting (in case a
// pipe was put at its name since it was looked at, which is then refused).
int OpenInPlace(OutputFile* output) {
    int descriptor = ::open(output->targetName, O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return errno;
    struct stat status {};
    int error = ::fstat(descriptor, &status) != 0 ? errno : 0;
    if (error == 0 && !S_ISREG(status.st_mode)) error = EEXIST;
    int flags = error == 0 ? ::fcntl(descriptor, F_GETFL) : -1;
    if (error == 0 && (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)) error = errno;
    if (error == 0 && ::ftruncate(descriptor, 0) != 0) error = errno;
    if (error != 0) {
        ::close(descriptor);
        return error;
    }
    output->kind = OUTPUT_IN_PLACE;
    output->handle = win16::AdoptHostFile(descriptor);
    return 0;
}

// A file written in place holds nothing of a picture that failed: emptied
// through `descriptor`, a copy kept past the layer's close (which writes out
// what the layer still held).
void EmptyInPlace(int descriptor) {
    if (descriptor >= 0 && ::ftruncate(descriptor, 0) != 0) {
        // Nothing more can be done: the failure that led here is what is told.
    }
}

int OpenStandardOutput(OutputFile* output) {
    if (::isatty(STDOUT_FILENO)) return OUTPUT_TERMINAL;
    // A copy, so that closing the output leaves standard output itself open.
    int descriptor = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0) return errno;
    output->kind = OUTPUT_STREAM;
    output->handle = win16::AdoptHostFile(descriptor);
    return 0;
}

// Creates the temporary file with `mode` (less the umask: the permissions a new
// file gets). Without a name where the file system allows; else with a fresh name
// that nothing, a link included, can have taken.
int CreateTemporary(OutputFile* output, mode_t mode) {
    char directory[FILE_NAME_BYTES];
    int directoryLength = static_cast<int>(FileNamePart(output->targetName) - output->targetName);
    std::snprintf(directory, sizeof directory, "%.*s", directoryLength, output->targetName);
    if (directory[0] == '\0') std::strcpy(directory, ".");
    int descriptor = -1;
    if (unnamedAllowed) {
        descriptor = ::open(directory, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        // Only a file system (or kernel) without unnamed files is worth a second try.
        if (descriptor < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
        if (descriptor >= 0) output->kind = OUTPUT_UNNAMED;
    }
    int error = 0;
    for (int attempt = 0; descriptor < 0 && attempt < kNameAttempts; ++attempt) {
        if (!TemporaryNameFor(output->targetName, output->temporaryName, sizeof output->temporaryName)) {
            output->temporaryName[0] = '\0';
            return ENAMETOOLONG;
        }
        descriptor = ::open(output->temporaryName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        error = descriptor < 0 ? errno : LockTemporary(descriptor);
        if (descriptor >= 0 && error != 0) {
            // Taken for a leftover by another run in the moment before the lock: that
            // run removes it.
            ::close(descriptor);
            descriptor = -1;
        }
        if (error != EEXIST && error != EAGAIN) break;
    }
    if (descriptor < 0) {
        output->temporaryName[0] = '\0';
        return error;
    }
    if (output->kind == OUTPUT_NAMED) Watch(output->temporaryName, TRUE);
    output->handle = win16::AdoptHostFile(descriptor);
    return 0;
}

// A file that is replaced keeps its permissions, where the umask took some away.
void KeepPermissions(const OutputFile* output, mode_t mode) {
    int descriptor = win16::HostFileDescriptor(output->handle);
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && (status.st_mode & 07777) != mode) ::fchmod(descriptor, mode);
}

// Gives the unnamed file open as `descriptor` the name `name`, which must be free:
// through the descriptor itself, where the kernel allows it (to the privileged, and
// from Linux 6.10 to whoever opened the file), else through its name in /proc,
// whose lookup takes several times as long (and all the longer while threads
// wait for it).
int LinkUnnamed(int descriptor, LPCSTR name) {
    static std::atomic<bool> throughDescriptor{true};
    const bool tried = throughDescriptor.load(std::memory_order_relaxed);
    if (tried) {
        if (::linkat(descriptor, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0) return 0;
        if (errno != ENOENT && errno != EPERM) return errno;
    }
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", descriptor);
    int error = ::linkat(AT_FDCWD, path, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    // Refused through the descriptor where /proc could: /proc from now on.
    if (tried && error == 0) throughDescriptor.store(false, std::memory_order_relaxed);
    return error;
}

// Renames `from` to `to` only while nothing has the name `to`.
int RenameIfFree(LPCSTR from, LPCSTR to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without that kind of rename: a link fails on a taken name too.
    if (::link(from, to) != 0) return errno;
    ::unlink(from);
    return 0;
}

// How an output of a group put in place is taken back, should a later one of the
// group fail to be: a new file's name removed (while it is still the name of that
// file), or a replaced file's earlier content, kept under a temporary name, put
// back in one exchange of names.
struct TakeBack {
    enum { NOTHING, REMOVE, EXCHANGE } how = NOTHING;
    dev_t device = 0;  // REMOVE: the file placed
    ino_t inode = 0;
    char earlier[FILE_NAME_BYTES] = "";  // EXCHANGE: where the replaced content is now
    int earlierLock = -1;                // a descriptor that holds a lock on it
};

void RemoveWhenPlaced(int descriptor, TakeBack* back) {
    struct stat placed {};
    if (back == nullptr || ::fstat(descriptor, &placed) != 0) return;
    back->how = TakeBack::REMOVE;
    back->device = placed.st_dev;
    back->inode = placed.st_ino;
}

// Puts the temporary file `temporary` (open as `descriptor`) over the existing
// target. In a group (`back` given) the two names are exchanged, where the file
// system can, so that the earlier content stays at the temporary name until the
// group is in place: locked first, so that no other run takes it for a leftover
// meanwhile. Elsewhere, and alone, the temporary file is renamed over the target,
// which cannot be taken back.
int Replace(OutputFile* output, LPCSTR temporary, int descriptor, TakeBack* back) {
    if (back != nullptr) {
        int earlier = ::open(output->targetName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (earlier >= 0) ::flock(earlier, LOCK_EX | LOCK_NB);
        if (::renameat2(AT_FDCWD, temporary, AT_FDCWD, output->targetName, RENAME_EXCHANGE) == 0) {
            back->how = TakeBack::EXCHANGE;
            std::snprintf(back->earlier, sizeof back->earlier, "%s", temporary);
            back->earlierLock = earlier;
            return 0;
        }
        int error = errno;
        if (earlier >= 0) ::close(earlier);
        // The target was removed meanwhile: the file is new after all.
        if (error == ENOENT) {
            error = RenameIfFree(temporary, output->targetName);
            if (error == 0) RemoveWhenPlaced(descriptor, back);
            return error;
        }
        // Else only a file system that exchanges no names goes on.
        if (error != EINVAL && error != ENOSYS) return error;
    }
    return std::rename(temporary, output->targetName) == 0 ? 0 : errno;
}

// Puts the unnamed file in place: directly while the name is free (a link never
// replaces), else, where replacing was agreed, through a named temporary file
// put over the target.
int PlaceUnnamed(OutputFile* output, int descriptor, TakeBack* back) {
    int error = LinkUnnamed(descriptor, output->targetName);
    if (error == 0) RemoveWhenPlaced(descriptor, back);
    if (error != EEXIST || !(output->how & OUTPUT_REPLACE)) return error;
    // Nobody else has the file yet: the lock cannot be refused.
    LockTemporary(descriptor);
    for (int attempt = 0; error == EEXIST && attempt < kNameAttempts; ++attempt) {
        if (!TemporaryNameFor(output->targetName, output->temporaryName, sizeof output->temporaryName)) {
            output->temporaryName[0] = '\0';
            return ENAMETOOLONG;
        }
        error = LinkUnnamed(descriptor, output->temporaryName);
    }
    if (error != 0) {
        output->temporaryName[0] = '\0';
        return error;
    }
    Watch(output->temporaryName, TRUE);
    error = Replace(output, output->temporaryName, descriptor, back);
    // Exchanged, the name holds the replaced content, which is TakeBack's now; else
    // it is gone already, or to be removed.
    if (error != 0) ::unlink(output->temporaryName);
    Watch(output->temporaryName, FALSE);
    output->temporaryName[0] = '\0';
    return error;
}

int PlaceNamed(OutputFile* output, int descriptor, TakeBack* back) {
    int error = 0;
    if (output->how & OUTPUT_REPLACE) {
        error = Replace(output, output->temporaryName, descriptor, back);
    } else {
        error = RenameIfFree(output->temporaryName, output->targetName);
        if (error == 0) RemoveWhenPlaced(descriptor, back);
    }
    if (error != 0) ::unlink(output->temporaryName);
    Watch(output->temporaryName, FALSE);
    output->temporaryName[0] = '\0';
    return error;
}

// A new unnamed file linked at a free name while still open, then closed: no copy of
// its descriptor needed. 1 when that settled the commit (`output->error` then
// says how), 0 when the name is taken and a file is to be replaced.
int LinkNewUnnamed(OutputFile* output) {
    int descriptor = win16::HostFileDescriptor(output->handle);
    errno = 0;
    if (!win16::FlushHostFile(output->handle)) {
        output->error = errno != 0 ? errno : EIO;
    } else {
        std::lock_guard<PlacingLock> placing(placingLock);
        output->error = LinkUnnamed(descriptor, output->targetName);
    }
    if (output->error == EEXIST && (output->how & OUTPUT_REPLACE)) return 0;
    errno = 0;
    HFILE closed = _lclose(output->handle);
    output->handle = HFILE_ERROR;
    if (output->error == 0 && closed == HFILE_ERROR) {
        // Whatever the close found (no local file system has anything to say by
        // then) means the file is not to be trusted: the name it was given goes.
        output->error = errno != 0 ? errno : EIO;
        ::unlink(output->targetName);
    }
    return 1;
}

// An output put in place of a group whose later output failed: as it was before.
void PutBack(const OutputFile& output, TakeBack* back) {
    struct stat named {};
    switch (back->how) {
        case TakeBack::NOTHING: break;
        case TakeBack::REMOVE:
            if (::lstat(output.targetName, &named) == 0 && named.st_dev == back->device && named.st_ino == back->inode) {
                ::unlink(output.targetName);
            }
            break;
        case TakeBack::EXCHANGE:
            if (::renameat2(AT_FDCWD, back->earlier, AT_FDCWD, output.targetName, RENAME_EXCHANGE) == 0) {
                ::unlink(back->earlier);  // the new content now
            }
            break;
    }
    back->how = TakeBack::NOTHING;
}

// The group is in place: the replaced contents kept for PutBack go.
void LetGo(TakeBack* back) {
    if (back->how == TakeBack::EXCHANGE) ::unlink(back->earlier);
    if (back->earlierLock >= 0) ::close(back->earlierLock);
    back->earlierLock = -1;
    back->how = TakeBack::NOTHING;
}

// The first half of a commit: the output closed, which writes out what the layer
// still holds. The unnamed file lasts only while a descriptor is open, and a named
// one's lock only while one is: one is kept in `kept` past the close, until the
// file is in place. A file written in place keeps one to be emptied through should
// the close fail. Returns 0, or the error with the temporary file gone.
int CloseForPlacing(OutputFile* output, int* kept) {
    *kept = -1;
    if (output->kind != OUTPUT_STREAM) *kept = ::fcntl(win16::HostFileDescriptor(output->handle), F_DUPFD_CLOEXEC, 0);
    int keptError = errno;
    errno = 0;
    HFILE closed = _lclose(output->handle);
    output->handle = HFILE_ERROR;
    if (closed == HFILE_ERROR) {
        int error = errno != 0 ? errno : EIO;
        if (output->kind == OUTPUT_NAMED) {
            ::unlink(output->temporaryName);
            Watch(output->temporaryName, FALSE);
            output->temporaryName[0] = '\0';
        }
        if (output->kind == OUTPUT_IN_PLACE) EmptyInPlace(*kept);
        return error;
    }
    if (*kept < 0 && output->kind == OUTPUT_UNNAMED) return keptError;
    return 0;
}

// The second half: the closed output put in place (a stream or a file written in
// place is there already). `back`, for a group, learns how to take it back.
int PlaceClosed(OutputFile* output, int kept, TakeBack* back) {
    switch (output->kind) {
        case OUTPUT_UNNAMED: return PlaceUnnamed(output, kept, back);
        case OUTPUT_NAMED: return PlaceNamed(output, kept, back);
        case OUTPUT_STREAM:
        case OUTPUT_IN_PLACE: break;
    }
    return 0;
}

// A closed output that is not to be placed after all: its named temporary file goes
// (an unnamed one goes with its last descriptor; a file written in place is emptied).
void DropClosed(OutputFile* output, int kept) {
    if (output->kind == OUTPUT_NAMED && output->temporaryName[0] != '\0') {
        ::unlink(output->temporaryName);
        Watch(output->temporaryName, FALSE);
        output->temporaryName[0] = '\0';
    }
    if (output->kind == OUTPUT_IN_PLACE) EmptyInPlace(kept);
}

}  // namespace

int BeginOutputFile(OutputFile* output, LPCSTR targetName, UINT how) {
    output->handle = HFILE_ERROR;
    output->kind = OUTPUT_NAMED;
    output->how = how;
    output->error = 0;
    output->temporaryName[0] = '\0';
    size_t length = std::strlen(targetName);
    if (length == 0 || length >= sizeof output->targetName) {
        output->error = length == 0 ? ENOENT : ENAMETOOLONG;
        return 0;
    }
    std::memcpy(output->targetName, targetName, length + 1);
    if ((how & OUTPUT_DASH_IS_STDOUT) && std::strcmp(targetName, "-") == 0) {
        output->error = OpenStandardOutput(output);
        return output->error == 0;
    }
    struct stat status {};
    bool exists = false;
    {
        // Looking up a name the directory does not have yet waits for the names
        // being made there, and then sleeps in the kernel: here it waits its turn
        // with them instead.
        std::lock_guard<PlacingLock> placing(placingLock);
        output->error = ExamineTarget(output->targetName, sizeof output->targetName, &status, &exists);
    }
    if (output->error != 0) return 0;
    if (!exists || S_ISREG(status.st_mode)) RemoveLeftoversOnce(output->targetName);
    if (!exists) {
        output->error = CreateTemporary(output, 0666);
    } else if (S_ISDIR(status.st_mode)) {
        output->error = EISDIR;
    } else if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode)) {
        output->error = OpenStream(output);
    } else if (!S_ISREG(status.st_mode)) {
        output->error = ERROR_NOT_REGULAR_FILE;
    } else if (!(how & OUTPUT_REPLACE)) {
        output->error = EEXIST;
    } else if (how & OUTPUT_WRITE_IN_PLACE) {
        output->error = OpenInPlace(output);
    } else {
        mode_t mode = status.st_mode & 07777;
        output->error = CreateTemporary(output, mode);
        if (output->error == 0) KeepPermissions(output, mode);
    }
    return output->error == 0;
}

int CommitOutputFile(OutputFile* output) {
    if (output->handle == HFILE_ERROR) return 0;
    if (output->kind == OUTPUT_UNNAMED && LinkNewUnnamed(output)) return output->error == 0;
    int kept = -1;
    output->error = CloseForPlacing(output, &kept);
    if (output->error == 0) {
        std::lock_guard<PlacingLock> placing(placingLock);
        output->error = PlaceClosed(output, kept, nullptr);
    }
    if (kept >= 0) ::close(kept);
    return output->error == 0;
}

int CommitOutputFiles(OutputFile* outputs, int count, int* failed) {
    if (count == 1) {
        if (failed != nullptr) *failed = 0;
        return CommitOutputFile(outputs);
    }
    std::vector<int> kept(static_cast<size_t>(count), -1);
    std::vector<TakeBack> back(static_cast<size_t>(count));
    int failure = -1;
    for (int i = 0; i < count; ++i) {
        OutputFile& output = outputs[i];
        output.error = output.handle == HFILE_ERROR ? EBADF : CloseForPlacing(&output, &kept[static_cast<size_t>(i)]);
        if (failure < 0 && output.error != 0) failure = i;
    }
    if (failure < 0) {
        std::lock_guard<PlacingLock> placing(placingLock);
        // The new names first: one of them taken meanwhile is the likeliest failure,
        // and nothing has been replaced yet when it comes.
        std::vector<int> order;
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < count; ++i) {
                if (((outputs[i].how & OUTPUT_REPLACE) != 0) == (pass == 1)) order.push_back(i);
            }
        }
        size_t placed = 0;
        for (; placed < order.size(); ++placed) {
            int i = order[placed];
            outputs[i].error = PlaceClosed(&outputs[i], kept[i], &back[static_cast<size_t>(i)]);
            if (outputs[i].error != 0) {
                failure = i;
                break;
            }
        }
        if (failure >= 0) {
            for (size_t k = placed; k-- > 0;) PutBack(outputs[order[k]], &back[static_cast<size_t>(order[k])]);
            for (size_t k = placed + 1; k < order.size(); ++k) DropClosed(&outputs[order[k]], kept[order[k]]);
        }
        for (TakeBack& each : back) LetGo(&each);
    } else {
        for (int i = 0; i < count; ++i) DropClosed(&outputs[i], kept[static_cast<size_t>(i)]);
    }
    for (int descriptor : kept) {
        if (descriptor >= 0) ::close(descriptor);
    }
    if (failed != nullptr) *failed = failure;
    return failure < 0;
}

void AbandonOutputFile(OutputFile* output) {
    if (output->handle != HFILE_ERROR) {
        int kept = -1;
        if (output->kind == OUTPUT_IN_PLACE) kept = ::fcntl(win16::HostFileDescriptor(output->handle), F_DUPFD_CLOEXEC, 0);
        _lclose(output->handle);
        EmptyInPlace(kept);
        if (kept >= 0) ::close(kept);
    }
    output->handle = HFILE_ERROR;
    if (output->temporaryName[0] != '\0') {
        ::unlink(output->temporaryName);
        Watch(output->temporaryName, FALSE);
        output->temporaryName[0] = '\0';
    }
}

void WatchTemporaryFiles(void (*watch)(LPCSTR temporaryName, BOOL exists)) { temporaryWatch = watch; }

void UseUnnamedTemporaryFiles(BOOL use) { unnamedAllowed = use != FALSE; }
