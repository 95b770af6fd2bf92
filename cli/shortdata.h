// Telling which part of a short save is missing, for the short-data refusal.
#pragma once

#include <cstdio>

#include "cli/convert.h"
#include "jobs/loading.h"

// Writes one line for each reason the short-data rule refused these files: the
// picture incomplete, no palette table and no .PL7, a .PL7 too short.
// `paletteName` is the palette file used, or the one that was looked for.
void ExplainShortData(FILE* messages, const ConvertRequest& request, const LoadedFile& screen1,
                      const LoadedFile& screen2, const LoadedFile& palette, const char* paletteName);
