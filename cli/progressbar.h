// The progress bar pixador-convert draws on a terminal, fed by the ProgressSink
// reports of loading (0) and emission (3 ... 96).
#pragma once

#include <cstdio>

#include "core/bitmap.h"

struct ProgressBar {
    FILE* terminal;    // where the bar is drawn, or nullptr for none
    const char* name;  // the screen being converted, shown before the bar
    int shown;         // the percent last drawn, -1 before the first
};

// A bar on `terminal` (nullptr draws nothing) for the conversion of `name`.
void BeginProgressBar(ProgressBar* bar, FILE* terminal, const char* name);
// The sink to give loading and emission. IsCancelled answers whether the user
// interrupted the program (Ctrl-C).
ProgressSink ProgressBarSink(ProgressBar* bar);
// Clears the bar's line so that what follows starts on a clean one.
void EndProgressBar(ProgressBar* bar);
