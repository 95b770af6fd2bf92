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
};

// Reads argv[1..argc-1]. Before the QApplication it is asked for --help and
// --version alone (Qt's own options are still there then); after it, Qt has
// taken those out and the rest must be files. "--" ends the options.
StartArguments ReadStartArguments(int argc, char** argv);

extern const char kPixadorUsage[];  // the --help text
}  // namespace win16::qt
