// A pseudo-terminal of a chosen width for the progress bar's tests, and a reading
// of what was drawn on it as a terminal would show it.
#pragma once

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace cli_test {

class PseudoTerminal {
public:
    // A raw terminal (no output processing) `columns` wide; everything written
    // to its slave side is collected until Output().
    explicit PseudoTerminal(int columns);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The terminal side a program draws on (a stream, and its descriptor).
    FILE* stream() const { return stream_; }
    int descriptor() const { return slave_; }
    // Closes the terminal side and returns all that was written to it.
    std::string Output();

private:
    int master_ = -1, slave_ = -1;
    FILE* stream_ = nullptr;
    std::string output_;
    std::thread reader_;
};

// Output drawn with carriage returns, as a terminal shows it.
struct DrawnOutput {
    std::vector<std::string> frames;  // the text after each carriage return, escapes left out
    int widest = 0;                   // the most columns the cursor reached on one line
    int lineFeeds = 0;                // lines the output moved down
};
// Wide (CJK) characters of the fixtures take two columns, everything else one.
DrawnOutput ReadDrawing(const std::string& output);

}  // namespace cli_test
