// Turning the parsed command line into conversions and an exit status.
#pragma once

#include <cstdio>

#include "cli/options.h"

#define EXIT_CONVERTED 0
#define EXIT_SOME_FAILED 1
#define EXIT_USAGE 2
#define EXIT_INTERRUPTED 130  // as a shell reports a program stopped by Ctrl-C

// The bitmap a screen becomes with -d: DIR/<the screen's file-name part with its
// extension replaced by .BMP>, where the extension starts at the first dot after
// the name's leading dots. Returns 1, or 0 when the name would not fit.
int BitmapNameInDirectory(char* target, int targetBytes, const char* directory, const char* screen);

// Runs every conversion the options ask for; a failed one does not stop the
// others, an interruption does. `terminal` is where progress bars go (nullptr:
// none). Returns the exit status.
int ConvertAll(const CliOptions& options, FILE* terminal, FILE* messages);
