// Turning the stopping signals into a flag the progress sink reads, and removing
// the temporary file when a second signal cannot wait for that.
#include "cli/interrupt.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "jobs/filename.h"
#include "jobs/outfile.h"

namespace {

constexpr int kStoppingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

volatile std::sig_atomic_t interrupted = 0;

// The named temporary file being written, "" when there is none. Changed only with
// the stopping signals blocked, so that the handler never sees half a name.
char pendingTemporary[FILE_NAME_BYTES];

sigset_t StoppingSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : kStoppingSignals) sigaddset(&signals, signal);
    return signals;
}

void OnSignal(int signal) {
    if (interrupted == 0) {
        interrupted = 1;
        return;
    }
    // Asked again: the first request has not been answered (a write may be stuck
    // on a slow disk), so end now, by the signal, as the sender expects.
    if (pendingTemporary[0] != '\0') ::unlink(pendingTemporary);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);  // delivered as the handler returns
}

void RememberTemporary(LPCSTR name) {
    sigset_t signals = StoppingSignals(), previous;
    ::sigprocmask(SIG_BLOCK, &signals, &previous);
    std::snprintf(pendingTemporary, sizeof pendingTemporary, "%s", name != nullptr ? name : "");
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

void CatchInterrupt() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    action.sa_mask = StoppingSignals();  // one handler at a time
    for (int signal : kStoppingSignals) ::sigaction(signal, &action, nullptr);
    std::signal(SIGXFSZ, SIG_IGN);
    WatchTemporaryFiles(RememberTemporary);
}

BOOL Interrupted() { return interrupted != 0 ? TRUE : FALSE; }
