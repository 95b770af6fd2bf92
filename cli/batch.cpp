// The conversions of one command line: side by side on up to -j threads, told as
// if they were done one at a time in order.
//
// The main thread tells the outcomes in order; the workers convert ahead of it, at
// most a ring's length ahead, so that what the batch holds does not grow with its
// length. Each conversion a worker takes is either converted or marked not begun,
// and the main thread marks the ones nobody has taken once the program is
// interrupted: the interruption wakes it, so it never waits for a conversion that
// will not come.
#include "cli/batch.h"

#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "cli/convert.h"
#include "cli/interrupt.h"
#include "cli/messages.h"
#include "cli/plan.h"
#include "cli/progressbar.h"
#include "jobs/make_screen.h"

namespace {

// The screen that a picture makes, and how: from the options, and the plan's names.
MakingRequest MakingFor(const CliOptions& options, const PlannedConversion& conversion) {
    MakingRequest making{};
    making.mode = static_cast<ScreenMode>(conversion.makeMode >= 0 ? conversion.makeMode : 0);
    making.screen = conversion.made.c_str();
    making.problem = conversion.makeProblem.empty() ? nullptr : conversion.makeProblem.c_str();
    making.fit = options.fit;
    making.aspect = static_cast<PixelAspect>(options.aspect);  // the same shapes, in the same order (core/fit.cpp)
    making.dither = options.dither;
    making.background = options.background;
    making.palette = options.palette;
    making.powerOnPalette = options.powerOnPalette;
    making.writePaletteFile = options.writePaletteFile;
    making.preview = options.preview;
    making.previewPng = options.previewPng;
    return making;
}

// `making` is where the request's MakingRequest is kept.
ConvertRequest RequestFor(const CliOptions& options, const PlannedConversion& conversion, MakingRequest* making) {
    ConvertRequest request{};
    // A screen whose name tells no mode has its problem told instead (whatever mode).
    request.mode = static_cast<ScreenMode>(conversion.mode >= 0 ? conversion.mode : 0);
    request.screen1 = conversion.screen1;
    request.screen2 = conversion.screen2;
    request.palette = options.palette;
    request.bitmap = conversion.bitmap.c_str();
    request.png = conversion.png;
    request.thumbnailSize = options.thumbnailSize;
    request.shape = options.aspect;
    request.range = options.range;
    request.force = options.force;
    request.overwrite = options.overwrite;
    request.inPlace = options.inPlace;
    request.quiet = options.quiet;
    request.problem = conversion.problem.empty() ? nullptr : conversion.problem.c_str();
    request.headerless = options.headerless;
    *making = MakingFor(options, conversion);
    request.making = making;
    return request;
}

// -d DIR: a folder that is not there yet is made, one level as mkdir makes it.
int MakeDirectoryIfMissing(const char* directory, FILE* messages) {
    struct stat info;
    if (stat(directory, &info) == 0) {
        if (S_ISDIR(info.st_mode)) return 1;
        TellAboutFile(messages, directory, "is not a directory");
        return 0;
    }
    if (mkdir(directory, 0777) == 0) return 1;
    TellAboutFile(messages, directory, "cannot create the directory: %s", std::strerror(errno));
    return 0;
}

// Where a conversion stands. WAITING: nobody has begun it; a worker that takes it
// makes it CONVERTING, then FINISHED; once the program is interrupted, whoever
// comes first to a WAITING one makes it NOT_BEGUN instead.
enum Stage : uint64_t { STAGE_WAITING = 0, STAGE_CONVERTING = 1, STAGE_FINISHED = 2, STAGE_NOT_BEGUN = 3 };

// The stage word of an outcome: the conversion it holds now, and that one's stage.
constexpr uint64_t StageWord(size_t conversion, Stage stage) { return static_cast<uint64_t>(conversion) << 2 | stage; }

// One conversion's outcome, kept until its turn to be told; each on a cache line
// of its own, since neighbours are written by different threads.
struct alignas(64) Outcome {
    // A slot of the ring serves conversion k, k + ring, k + 2 × ring ...: a thread
    // that took a conversion changes its stage only while the slot still holds it.
    std::atomic<uint64_t> stage{0};
    std::atomic<int> percent{-1};  // the last report, for the bar; -1 before the first
    ConvertResult result = CONVERT_FAILED;  // with what follows, written before the stage is FINISHED
    std::string messages;
    bool madeScreen = false;  // the screen was a picture, made into a screen
};

// Where a thread's conversions write their messages: one stream in memory for all
// of them, emptied before each (opening and closing a stream for each conversion
// takes the C library's lock of all streams, for which the threads would queue).
struct MessageStream {
    char* text = nullptr;
    size_t bytes = 0;
    FILE* file = nullptr;
    ~MessageStream() {
        if (file != nullptr) std::fclose(file);
        std::free(text);
    }
};

// The thread's stream, emptied; nullptr when it cannot be had.
FILE* EmptyMessageStream(MessageStream* stream) {
    if (stream->file == nullptr) stream->file = open_memstream(&stream->text, &stream->bytes);
    if (stream->file != nullptr) std::rewind(stream->file);
    return stream->file;
}

// Runs a conversion, its messages into a string: its reports go to `progress`, or
// when that is nullptr into `outcome` for the bar to show.
void Convert(const ConvertRequest& request, const ProgressSink* progress, Outcome* outcome) {
    ProgressSink recording{outcome,
                           [](void* context, int percent) {
                               std::atomic<int>& last = static_cast<Outcome*>(context)->percent;
                               if (last.load(std::memory_order_relaxed) != percent) last.store(percent, std::memory_order_relaxed);
                           },
                           [](void*) { return Interrupted(); }};
    if (progress == nullptr) progress = &recording;
    thread_local MessageStream stream;
    FILE* messages = EmptyMessageStream(&stream);
    outcome->result = messages != nullptr ? ConvertScreenToBitmap(request, progress, messages) : CONVERT_FAILED;
    // What was written since the rewind: fflush sets `bytes` to the position.
    if (messages != nullptr && std::fflush(messages) == 0 && stream.text != nullptr) {
        outcome->messages.assign(stream.text, stream.bytes);
    } else {
        outcome->messages.clear();
    }
}

// A conversion, or the telling of why it cannot be one: which of them, the content
// of the screen decides (a picture is made into a screen).
void Perform(const CliOptions& options, const PlannedConversion& conversion, const ProgressSink* progress,
             Outcome* outcome) {
    MakingRequest making;
    ConvertRequest request = RequestFor(options, conversion, &making);
    request.madeScreen = &outcome->madeScreen;
    Convert(request, progress, outcome);
}

// The file a conversion writes: its screen when it is made of a picture, else its bitmap.
const std::string& OutputOf(const PlannedConversion& conversion, bool madeScreen) {
    return madeScreen ? conversion.made : conversion.bitmap;
}

class Batch {
public:
    Batch(const CliOptions& options, FILE* terminal, FILE* messages)
        : options_(options), terminal_(terminal), messages_(messages), plan_(PlanBatch(options)) {}

    int Run() {
        if (options_.directory != nullptr && !MakeDirectoryIfMissing(options_.directory, messages_)) {
            return EXIT_SOME_FAILED;
        }
        // With one conversion at a time, the main thread does each in its turn.
        size_t threads = static_cast<size_t>(options_.jobs) < plan_.conversions ? static_cast<size_t>(options_.jobs)
                                                                                 : plan_.conversions;
        parallel_ = threads > 1;
        threads_ = threads;
        // Room for every worker to be well ahead of the main thread: conversions end
        // out of order (putting files in place waits its turn), and a worker that
        // runs out of room waits.
        ring_ = parallel_ ? threads * 32 : 1;
        outcomes_ = std::vector<Outcome>(ring_);
        for (size_t k = 0; k < ring_; ++k) outcomes_[k].stage = StageWord(k, STAGE_WAITING);
        workers_ = std::vector<Worker>(parallel_ ? threads + 1 : 0);
        bool any = false;
        for (size_t number = 1; number < workers_.size(); ++number) any = StartWorker(number) || any;
        // Without a single worker, the main thread converts them all in turn.
        if (!any) parallel_ = false;
        go_.store(true);
        go_.notify_all();
        int status = TellInOrder();
        for (size_t number = 1; number < workers_.size(); ++number) {
            if (workers_[number].started) ::pthread_join(workers_[number].thread, nullptr);
        }
        return status;
    }

private:
    // The conversions are numbered by the screens that begin them: a second field
    // taken along by its first has a number and a slot that nobody uses.
    Outcome& SlotOf(size_t conversion) { return outcomes_[conversion % ring_]; }
    bool Begins(size_t screen) const { return !(plan_.screens[screen] & SCREEN_IS_SECOND_FIELD); }

    // Whether the conversion is done by the main thread in its turn: all of them
    // one at a time, else the ones that wait for an earlier one's outcome.
    bool InTurn(size_t conversion) const { return !parallel_ || (plan_.screens[conversion] & SCREEN_AFTER_SAME_BITMAP); }

    // Moves a conversion on from WAITING, unless someone else did first.
    static bool Take(Outcome& outcome, size_t conversion, Stage to) {
        uint64_t waiting = StageWord(conversion, STAGE_WAITING);
        return outcome.stage.compare_exchange_strong(waiting, StageWord(conversion, to));
    }

    // The workers wait for one another to be started before they convert: while
    // the first ones convert, the main thread that starts the others waits for a
    // processor after each, and the last began milliseconds late. Their stacks are
    // smaller than the C library's 8 MiB, so that it keeps them all for reuse rather
    // than unmapping them one by one as they are joined (a conversion needs a few
    // hundred KiB at most).
    struct Worker {
        pthread_t thread{};
        bool started = false;
    };
    static constexpr size_t kWorkerStackBytes = 2 << 20;

    bool StartWorker(size_t number) {
        struct Start {
            Batch* batch;
            size_t number;
        };
        pthread_attr_t attributes;
        if (::pthread_attr_init(&attributes) != 0) return false;
        ::pthread_attr_setstacksize(&attributes, kWorkerStackBytes);
        auto* start = new Start{this, number};
        auto entry = [](void* argument) -> void* {
            Start begun = *static_cast<Start*>(argument);
            delete static_cast<Start*>(argument);
            begun.batch->Work(begun.number);
            return nullptr;
        };
        bool started = ::pthread_create(&workers_[number].thread, &attributes, entry, start) == 0;
        ::pthread_attr_destroy(&attributes);
        if (!started) delete start;
        workers_[number].started = started;
        return started;
    }

    // A worker takes the next conversion not yet taken, and converts it or, once
    // the program is interrupted, marks it not begun.
    void Work(size_t number) {
        BecomeConversionThread(static_cast<int>(number));
        go_.wait(false);
        for (;;) {
            size_t conversion = next_.fetch_add(1);
            if (conversion >= plan_.screens.size()) return;
            if (!Begins(conversion) || InTurn(conversion)) continue;
            WaitForRoom(conversion);
            Outcome& outcome = SlotOf(conversion);
            if (Interrupted()) {
                Take(outcome, conversion, STAGE_NOT_BEGUN);
                continue;
            }
            if (!Take(outcome, conversion, STAGE_CONVERTING)) continue;
            Perform(options_, PlanConversion(options_, plan_, conversion), nullptr, &outcome);
            outcome.stage.store(StageWord(conversion, STAGE_FINISHED));
            // Only the outcome the main thread waits for wakes it.
            if (awaited_.load() == conversion) WakeUp();
        }
    }

    // A worker ahead of the main thread by a whole ring waits until its slot holds
    // its conversion (the one a ring before has been told), or a later one: once the
    // program is interrupted, the main thread may pass a conversion nobody has begun.
    void WaitForRoom(size_t conversion) {
        Outcome& outcome = SlotOf(conversion);
        for (;;) {
            uint64_t now = outcome.stage.load();
            if (now >> 2 >= conversion) return;
            outcome.stage.wait(now);
        }
    }

    // The main thread has told `conversion`: its slot serves the conversion a ring
    // later, and the worker waiting for that slot (only it) goes on.
    void FreeSlot(size_t conversion) {
        Outcome& outcome = SlotOf(conversion);
        outcome.messages.clear();
        outcome.result = CONVERT_FAILED;
        outcome.madeScreen = false;
        outcome.percent = -1;
        outcome.stage = StageWord(conversion + ring_, STAGE_WAITING);
        outcome.stage.notify_all();
    }

    // A conversion of the main thread's own, converted here with the bar.
    Stage DoInTurn(size_t conversion, const PlannedConversion& planned, ProgressBar* bar, Outcome& outcome) {
        if (Interrupted()) return STAGE_NOT_BEGUN;
        outcome.stage = StageWord(conversion, STAGE_CONVERTING);
        // Two screens of one name from different folders would both land on one
        // bitmap; with -y the second would silently replace the first.
        if (plan_.screens[conversion] & SCREEN_AFTER_SAME_BITMAP) {
            const std::string& output = OutputOf(planned, IsPictureFile(planned.screen1) != FALSE);
            if (written_.count(output) != 0) {
                outcome.messages = MessageAboutFile(
                    planned.screen1, "not converted: %s was already written from another screen in this run",
                    EscapedName(output.c_str()).c_str());
                outcome.result = CONVERT_FAILED;
                return STAGE_FINISHED;
            }
        }
        ProgressSink toBar = ProgressBarSink(bar);
        Perform(options_, planned, &toBar, &outcome);
        return STAGE_FINISHED;
    }

    // The outcome of a worker's conversion once it is there, the bar (when there is
    // one) showing its progress meanwhile: at least once, though a worker may have done it already,
    // and then as it goes until it is done. Once the program is interrupted, one
    // that nobody has begun is not begun at all.
    //
    // Where no bar is kept up to date, the main thread is woken by a later
    // conversion than the one it waits for, so that it tells several at each wake
    // rather than sleeping and waking for every one (each wake costs the worker
    // that wakes it a system call, and a processor the main thread's turn).
    Stage Await(size_t conversion, ProgressBar* bar, Outcome& outcome) {
        ProgressSink toBar = ProgressBarSink(bar);
        size_t wakeBy = bar == nullptr ? LaterConversion(conversion) : conversion;
        for (;;) {
            awaited_.store(wakeBy);
            // The later one done or not begun already, or the program interrupted (a
            // worker then wakes nobody): the main thread waits for its own.
            uint64_t later = SlotOf(wakeBy).stage.load();
            if (wakeBy != conversion && (later >> 2 != wakeBy || (later & 3) >= STAGE_FINISHED || Interrupted())) {
                wakeBy = conversion;
                awaited_.store(wakeBy);
            }
            Stage stage = static_cast<Stage>(outcome.stage.load() & 3);
            if (bar != nullptr && !Interrupted() && stage != STAGE_NOT_BEGUN) {
                int percent = outcome.percent;
                toBar.Report(toBar.context, percent < 0 ? 0 : percent);
            }
            if (stage == STAGE_FINISHED || stage == STAGE_NOT_BEGUN) return stage;
            if (stage == STAGE_WAITING && Interrupted() && Take(outcome, conversion, STAGE_NOT_BEGUN)) {
                return STAGE_NOT_BEGUN;
            }
            AwaitWakeUp(50);
        }
    }

    // The conversion a few after `conversion` (as many as there are workers, within
    // the ring) that a worker converts, or `conversion` itself when there is none.
    size_t LaterConversion(size_t conversion) const {
        size_t later = std::min(conversion + threads_, plan_.screens.size() - 1);
        while (later > conversion && (!Begins(later) || InTurn(later))) --later;
        return later;
    }

    // Tells every conversion's messages in the order of the command line, and the
    // exit status of them all. After an interruption the conversions that finished
    // are told still, in their turn; those not begun are not.
    int TellInOrder() {
        int failures = 0;
        bool stopped = false;
        ProgressBar bar;
        BeginProgressBar(&bar, terminal_, nullptr);
        int ordinal = 0;
        for (size_t i = 0; i < plan_.screens.size(); ++i) {
            if (!Begins(i)) {
                FreeSlot(i);
                continue;
            }
            ++ordinal;
            // A worker's conversion is planned here only for what the bar shows, or
            // for the name it writes when other conversions name it too.
            bool drawn = bar.terminal != nullptr;
            bool planned = InTurn(i) || drawn || (plan_.screens[i] & SCREEN_SHARES_BITMAP);
            PlannedConversion conversion = planned ? PlanConversion(options_, plan_, i) : PlannedConversion{};
            // The bar is for the conversions that have one to show.
            bool shown = planned && (conversion.problem.empty() || conversion.makeProblem.empty());
            std::string shownName;  // the bar's, while it is shown
            if (shown && drawn) {
                shownName = EscapedName(conversion.screen1);
                NextProgressBarScreen(&bar, shownName.c_str(), ordinal, static_cast<int>(plan_.conversions));
            }
            Outcome& outcome = SlotOf(i);
            Stage stage = InTurn(i) ? DoInTurn(i, conversion, &bar, outcome) : Await(i, shown ? &bar : nullptr, outcome);
            if (stage == STAGE_FINISHED && outcome.result == CONVERT_DONE) FinishProgressBar(&bar);
            EndProgressBar(&bar);
            if (stage == STAGE_FINISHED) {
                std::fputs(outcome.messages.c_str(), messages_);
                if (outcome.result == CONVERT_FAILED) ++failures;
                if (outcome.result == CONVERT_CANCELLED) stopped = true;
                if (outcome.result == CONVERT_DONE && (plan_.screens[i] & SCREEN_SHARES_BITMAP)) {
                    written_.insert(OutputOf(conversion, outcome.madeScreen));
                }
            } else {
                stopped = true;
            }
            FreeSlot(i);
        }
        if (stopped) return EXIT_INTERRUPTED;
        return failures == 0 ? EXIT_CONVERTED : EXIT_SOME_FAILED;
    }

    const CliOptions& options_;
    FILE* terminal_;
    FILE* messages_;
    BatchPlan plan_;
    std::vector<Outcome> outcomes_;  // the ring
    std::vector<Worker> workers_;    // by their numbers, from 1
    std::atomic<bool> go_{false};    // every worker is started
    size_t ring_ = 1;
    bool parallel_ = false;
    size_t threads_ = 1;  // the workers' number
    std::set<std::string> written_;  // the bitmaps written that other conversions name too
    std::atomic<size_t> next_{0};    // the next conversion for a worker to take
    std::atomic<size_t> awaited_{SIZE_MAX};  // the conversion the main thread waits for
};

}  // namespace

int ConvertAll(const CliOptions& options, FILE* terminal, FILE* messages) {
    return Batch(options, terminal, messages).Run();
}
