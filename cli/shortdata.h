// Telling which part of a short save is missing, for the short-data refusal.
#pragma once

#include <cstdio>

#include "cli/convert.h"
#include "jobs/engine.h"

// Writes one line for each condition of the short-data rule that held: the picture
// incomplete, no palette table and no palette file, a palette file too short.
void ExplainShortData(FILE* messages, const ConvertRequest& request, const ShortDataFound& found);
