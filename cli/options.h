// The command line of pixador-convert: what it asks for, read from argv.
#pragma once

#include <string>
#include <vector>

#include "core/screen.h"

// -m not given: each screen's mode comes from its name.
#define MODE_FROM_NAME (-1)

struct CliOptions {
    int mode = MODE_FROM_NAME;           // a ScreenMode, or MODE_FROM_NAME
    const char* palette = nullptr;       // -p: the .PL7 to use instead of the one beside the screen
    bool force = false;                  // -f: convert short saves
    bool overwrite = false;              // -y: replace an existing bitmap
    bool quiet = false;                  // -q: no progress bar
    bool help = false;                   // -h
    bool version = false;                // -V
    const char* output = nullptr;        // -o BITMAP
    const char* directory = nullptr;     // -d DIR
    std::vector<const char*> screens;    // the operands, in order
};

// Reads argv[1..argc-1] into `options`. Returns 1, or 0 with `problem` saying in
// plain English what is wrong with the command line. With --help the other rules
// (operands, -o or -d) are not checked, nor with --version.
int ParseCommandLine(int argc, char** argv, CliOptions* options, std::string* problem);

// The one-line synopsis shown after a usage error, and the whole --help text.
extern const char kUsageLine[];
extern const char kHelpText[];
