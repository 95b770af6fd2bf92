// openpty with a window size; a reader thread keeps the master side drained so
// that a writer never blocks on a full terminal.
#include "tests/cli/pseudo_terminal.h"

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

namespace cli_test {

PseudoTerminal::PseudoTerminal(int columns) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = 24;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
    termios mode{};
    tcgetattr(slave_, &mode);
    cfmakeraw(&mode);
    tcsetattr(slave_, TCSANOW, &mode);
    stream_ = fdopen(slave_, "w");
    reader_ = std::thread([this] {
        char chunk[4096];
        // read() ends with EIO once the slave side is closed.
        for (ssize_t got; (got = read(master_, chunk, sizeof chunk)) > 0;) output_.append(chunk, static_cast<size_t>(got));
    });
}

PseudoTerminal::~PseudoTerminal() {
    Output();
    if (master_ >= 0) close(master_);
}

std::string PseudoTerminal::Output() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (reader_.joinable()) reader_.join();
    return output_;
}

DrawnOutput ReadDrawing(const std::string& output) {
    DrawnOutput drawn;
    int column = 0;
    bool inFrame = false;
    for (size_t i = 0; i < output.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(output[i]);
        if (c == '\r') {
            column = 0;
            drawn.frames.emplace_back();
            inFrame = true;
        } else if (c == '\n') {
            ++drawn.lineFeeds;
        } else if (c == 0x1B && i + 1 < output.size() && output[i + 1] == '[') {
            // CSI: parameters, then one final letter
            i += 2;
            while (i < output.size() && !(output[i] >= '@' && output[i] <= '~')) ++i;
        } else if ((c & 0xC0) != 0x80) {
            // A character starts: three-byte sequences from E3 to E9 are CJK, two wide.
            column += c >= 0xE3 && c <= 0xE9 ? 2 : 1;
            if (column > drawn.widest) drawn.widest = column;
            if (!inFrame) {
                drawn.frames.emplace_back();
                inFrame = true;
            }
            drawn.frames.back() += static_cast<char>(c);
        } else if (inFrame) {
            drawn.frames.back() += static_cast<char>(c);
        }
    }
    return drawn;
}

}  // namespace cli_test
