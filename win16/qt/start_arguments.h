// build/pixador's own command line: --help, --version and the files to view.
#pragma once

#include <string>
#include <vector>

namespace win16::qt {

struct StartArguments {
    bool help = false;     // -h, --help
    bool version = false;  // -V, --version
    std::vector<std::string> files;  // what to view at start (the first of them)
    std::string problem;   // a wrong command line, in words; empty when right
    bool platformGiven = false;  // Qt's -platform NAME: Qt is told where to open the window
    std::string display;         // Qt's -display NAME: the X display, over DISPLAY
};

// Reads argv[1..argc-1]: Qt's own options (-platform NAME, -style NAME, -reverse
// ..., with one dash or two, a value after them or after "=") are passed over,
// so that it answers alike before the QApplication took them out and after.
// Before it, the program reads --help, --version and a wrong command line
// without needing a display; after it, the files. "--" ends the options.
StartArguments ReadStartArguments(int argc, char** argv);

extern const char kPixadorUsage[];  // the --help text
}  // namespace win16::qt
