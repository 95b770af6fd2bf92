// pixador-convert --info: what each file is (an MSX screen dump, compressed or not,
// or some other kind of file), its mode, its header and its data.
#pragma once

#include <cstdio>

#include "cli/options.h"

// Tells of every one of options.screens on `out`, in their order, and on
// `messages` why one could not be read. Returns the exit status: EXIT_CONVERTED
// when every file was read (whatever it holds), EXIT_SOME_FAILED otherwise.
int TellFileKinds(const CliOptions& options, FILE* out, FILE* messages);
