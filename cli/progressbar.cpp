// A one-line text progress bar, redrawn in place with a carriage return.
#include "cli/progressbar.h"

#include "cli/interrupt.h"

namespace {

constexpr int kBarCells = 40;

void DrawBar(ProgressBar* bar, int percent) {
    char cells[kBarCells + 1];
    int filled = percent * kBarCells / 100;
    for (int i = 0; i < kBarCells; ++i) cells[i] = i < filled ? '#' : '.';
    cells[kBarCells] = '\0';
    std::fprintf(bar->terminal, "\r%s [%s] %3d%%", bar->name, cells, percent);
    std::fflush(bar->terminal);
}

void ReportToBar(void* context, int percent) {
    ProgressBar* bar = static_cast<ProgressBar*>(context);
    if (bar->terminal == nullptr || percent == bar->shown) return;
    bar->shown = percent;
    DrawBar(bar, percent);
}

BOOL UserInterrupted(void*) { return Interrupted(); }

}  // namespace

void BeginProgressBar(ProgressBar* bar, FILE* terminal, const char* name) {
    bar->terminal = terminal;
    bar->name = name;
    bar->shown = -1;
}

ProgressSink ProgressBarSink(ProgressBar* bar) { return ProgressSink{bar, ReportToBar, UserInterrupted}; }

void EndProgressBar(ProgressBar* bar) {
    if (bar->terminal == nullptr || bar->shown < 0) return;
    // ANSI "erase line": the bar leaves no trace once the file is done.
    std::fprintf(bar->terminal, "\r\033[K");
    std::fflush(bar->terminal);
    bar->shown = -1;
}
