// Turning the parsed command line into conversions and an exit status.
#pragma once

#include <cstdio>

#include "cli/options.h"

#define EXIT_CONVERTED 0
#define EXIT_SOME_FAILED 1
#define EXIT_USAGE 2
#define EXIT_INTERRUPTED 130  // as a shell reports a program stopped by Ctrl-C

// Runs every conversion the options ask for; a failed one does not stop the
// others, an interruption does. `terminal` is where progress bars go (nullptr:
// none). Returns the exit status.
int ConvertAll(const CliOptions& options, FILE* terminal, FILE* messages);
