// Turning SIGINT and SIGTERM into a flag the progress sink reads.
#include "cli/interrupt.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t interrupted = 0;

void OnSignal(int) { interrupted = 1; }

}  // namespace

void CatchInterrupt() {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

BOOL Interrupted() { return interrupted != 0 ? TRUE : FALSE; }
