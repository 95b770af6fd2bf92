// Turning the stopping signals into a flag the progress sink reads, and removing
// the temporary file when a second signal cannot wait for that.
#include "cli/interrupt.h"

#include <unistd.h>

#include <pthread.h>
#include <semaphore.h>
#include <time.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "jobs/filename.h"
#include "jobs/outfile.h"

namespace {

constexpr int kStoppingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Set by the handler and read by every conversion thread: a lock-free atomic, safe
// in a handler and between threads alike.
std::atomic<int> interrupted{0};
static_assert(std::atomic<int>::is_always_lock_free);

// What AwaitWakeUp sleeps on: a semaphore, because posting one is safe in a signal
// handler (a condition variable's notification is not).
struct WakeUpSemaphore {
    sem_t semaphore;
    WakeUpSemaphore() { ::sem_init(&semaphore, 0, 0); }
    ~WakeUpSemaphore() { ::sem_destroy(&semaphore); }
};
WakeUpSemaphore wakeUp;

// The named temporary files each conversion thread is writing, "" where there is
// none: row 0 the main thread's, the others those of the threads that convert side
// by side (which block the stopping signals, so the handler runs on the main
// thread). A thread has as many at once as the files of one conversion: a picture
// made into an interlaced pair writes two screens, a palette file and a preview. A
// slot's count is odd while its name changes; the handler takes a name only when the
// count was even and the same before and after it read it.
constexpr int kTemporariesAtOnce = 4;
struct TemporarySlot {
    std::atomic<unsigned> changes{0};
    char name[FILE_NAME_BYTES] = {};
};
// Constant (all zeros, in .bss): a table built at start-up would touch each of its
// 260 pages, a fault each, in every run of the program.
constinit TemporarySlot pendingTemporaries[MOST_CONVERSION_THREADS + 1][kTemporariesAtOnce];
thread_local int ownSlot = 0;

void RemovePendingTemporaries() {
    for (TemporarySlot(&slots)[kTemporariesAtOnce] : pendingTemporaries) {
        for (TemporarySlot& slot : slots) {
            char name[FILE_NAME_BYTES];
            unsigned before = slot.changes.load(std::memory_order_acquire);
            if (before % 2 != 0) continue;
            std::memcpy(name, slot.name, sizeof name);
            std::atomic_thread_fence(std::memory_order_acquire);
            if (slot.changes.load(std::memory_order_relaxed) == before && name[0] != '\0') ::unlink(name);
        }
    }
}

sigset_t StoppingSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : kStoppingSignals) sigaddset(&signals, signal);
    return signals;
}

void OnSignal(int signal) {
    if (interrupted == 0) {
        RequestInterruption();
        return;
    }
    // Asked again: the first request has not been answered (a write may be stuck
    // on a slow disk), so end now, by the signal, as the sender expects.
    RemovePendingTemporaries();
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);  // delivered as the handler returns
}

// A name that exists goes into a free slot of the thread's; one that is gone leaves
// its slot free. Only the thread itself writes its slots.
void RememberTemporary(LPCSTR name, BOOL exists) {
    TemporarySlot(&slots)[kTemporariesAtOnce] = pendingTemporaries[ownSlot];
    TemporarySlot* slot = nullptr;
    for (TemporarySlot& each : slots) {
        bool free = each.name[0] == '\0';
        if (exists ? free : !free && std::strcmp(each.name, name) == 0) {
            slot = &each;
            break;
        }
    }
    if (slot == nullptr) return;
    sigset_t signals = StoppingSignals(), previous;
    ::pthread_sigmask(SIG_BLOCK, &signals, &previous);
    slot->changes.fetch_add(1, std::memory_order_acq_rel);
    std::snprintf(slot->name, sizeof slot->name, "%s", exists ? name : "");
    slot->changes.fetch_add(1, std::memory_order_release);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

void CatchInterrupt() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    action.sa_mask = StoppingSignals();  // one handler at a time
    for (int signal : kStoppingSignals) {
        // A signal ignored from the start stays ignored: nohup ignores SIGHUP so that
        // the run outlives the terminal, and a shell does so with SIGINT for a
        // command it runs in the background.
        struct sigaction inherited {};
        if (::sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
    std::signal(SIGXFSZ, SIG_IGN);
    WatchTemporaryFiles(RememberTemporary);
}

BOOL Interrupted() { return interrupted != 0 ? TRUE : FALSE; }

void RequestInterruption() {
    interrupted = 1;
    WakeUp();
}

void ForgetInterruption() { interrupted = 0; }

void AwaitWakeUp(int milliseconds) {
    timespec until{};
    ::clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += milliseconds / 1000;
    until.tv_nsec += (milliseconds % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    // A signal handled meanwhile ends the wait too (EINTR); the caller looks again.
    ::sem_clockwait(&wakeUp.semaphore, CLOCK_MONOTONIC, &until);
}

void WakeUp() { ::sem_post(&wakeUp.semaphore); }

void BecomeConversionThread(int number) {
    sigset_t signals = StoppingSignals();
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    ownSlot = number;
}
