// Files that are not regular files, made for tests: the reading end of a named
// pipe, a terminal whose other side the test reads, a listening socket's name, and
// what kind of node a name is.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace special_files {

using Bytes = std::vector<unsigned char>;

// The reader of a named pipe, there before any writer comes, with room for a whole
// bitmap so that a writer never waits for it to read.
class PipeReader {
public:
    explicit PipeReader(const std::string& name) {
        ::mkfifo(name.c_str(), 0600);
        descriptor_ = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor_ >= 0) room_ = ::fcntl(descriptor_, F_SETPIPE_SZ, 1 << 20);
    }
    ~PipeReader() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    bool ready() const { return descriptor_ >= 0 && room_ >= (1 << 20); }
    // Everything written so far (after the writer closed: everything written).
    Bytes Take() {
        Bytes got;
        unsigned char buffer[65536];
        ssize_t n;
        while ((n = ::read(descriptor_, buffer, sizeof buffer)) > 0) got.insert(got.end(), buffer, buffer + n);
        return got;
    }

private:
    int descriptor_ = -1;
    int room_ = -1;
};

// A terminal in raw mode (bytes pass unchanged) whose output a thread collects
// from its master side until Finish.
class TerminalReader {
public:
    TerminalReader() {
        char name[256] = {};
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return;
        name_ = name;
        struct termios raw {};
        ::tcgetattr(slave_, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave_, TCSANOW, &raw);
        reader_ = std::thread([this] {
            unsigned char buffer[4096];
            ssize_t n;
            // EIO once every slave side is closed.
            while ((n = ::read(master_, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
                if (n > 0) got_.insert(got_.end(), buffer, buffer + n);
            }
        });
    }
    ~TerminalReader() { Finish(); }
    TerminalReader(const TerminalReader&) = delete;
    TerminalReader& operator=(const TerminalReader&) = delete;

    bool ready() const { return !name_.empty(); }
    const std::string& name() const { return name_; }
    int slave() const { return slave_; }
    // Closes the test's slave side and returns all that reached the terminal.
    Bytes Finish() {
        if (slave_ >= 0) ::close(slave_);
        slave_ = -1;
        if (reader_.joinable()) reader_.join();
        if (master_ >= 0) ::close(master_);
        master_ = -1;
        return got_;
    }

private:
    int master_ = -1, slave_ = -1;
    std::string name_;
    std::thread reader_;
    Bytes got_;
};

// A bound UNIX socket at `name`, for as long as the object lives.
class BoundSocket {
public:
    explicit BoundSocket(const std::string& name) {
        descriptor_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (name.size() >= sizeof address.sun_path) return;
        std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
        bound_ = ::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(descriptor_, 1) == 0;
    }
    ~BoundSocket() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
    bool ready() const { return bound_; }

private:
    int descriptor_ = -1;
    bool bound_ = false;
};

enum class Node { Absent, Regular, Link, Fifo, CharDevice, Directory, Socket, Other };

inline Node NodeAt(const std::string& name) {
    struct stat status {};
    if (::lstat(name.c_str(), &status) != 0) return Node::Absent;
    if (S_ISREG(status.st_mode)) return Node::Regular;
    if (S_ISLNK(status.st_mode)) return Node::Link;
    if (S_ISFIFO(status.st_mode)) return Node::Fifo;
    if (S_ISCHR(status.st_mode)) return Node::CharDevice;
    if (S_ISDIR(status.st_mode)) return Node::Directory;
    if (S_ISSOCK(status.st_mode)) return Node::Socket;
    return Node::Other;
}

// Whether the file system of `directory` makes files without a name (O_TMPFILE);
// where it does not, output files fall back to named temporary files.
inline bool UnnamedFilesIn(const std::string& directory) {
    int descriptor = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor < 0) return false;
    ::close(descriptor);
    return true;
}

// A null device of the test's own where the test may make one (as root), else the
// system's, which no one but root could replace by mistake.
inline std::string NullDevice(const std::string& wanted) {
    if (::mknod(wanted.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return wanted;
    return "/dev/null";
}

}  // namespace special_files
