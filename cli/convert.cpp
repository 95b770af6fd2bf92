// One conversion of pixador-convert: the conversion engine with its questions
// answered by --force and --overwrite and its failures told on stderr.
#include "cli/convert.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/messages.h"
#include "cli/options.h"
#include "cli/shortdata.h"
#include "jobs/engine.h"
#include "jobs/outfile.h"
#include "win16/kernel_host.h"

namespace {

struct CliHost {
    const ConvertRequest* request;
    FILE* messages;
};

// Why a file that opened has no usable size: a file past 2 GiB has none that the
// file functions can tell, else it is just tiny.
const char* WhyNoSize(int error) {
    if (error == EFBIG) return "cannot read: it is far too large for a screen dump";
    return "not a screen dump: it is shorter than the 7-byte BSAVE header";
}

BOOL ShortDataAnswer(void* context, const ShortDataFound* found) {
    const CliHost* host = static_cast<const CliHost*>(context);
    if (host->request->force) return TRUE;
    ExplainShortData(host->messages, *host->request, *found);
    return FALSE;
}

BOOL OverwriteAnswer(void* context, LPCSTR bitmap) {
    const CliHost* host = static_cast<const CliHost*>(context);
    if (host->request->overwrite) return TRUE;
    TellCannotWrite(host->messages, bitmap, EEXIST);
    return FALSE;
}

void TellFailure(void* context, JobFailure failure, LPCSTR file, int error) {
    FILE* messages = static_cast<const CliHost*>(context)->messages;
    switch (failure) {
        case FAILED_TO_OPEN: TellAboutFile(messages, file, "cannot open: %s", DescribeFileError(error)); break;
        case FAILED_TO_MEASURE: TellAboutFile(messages, file, "%s", WhyNoSize(error)); break;
        case FAILED_NO_MEMORY: TellAboutFile(messages, file, "not enough memory to read the file"); break;
        case FAILED_TOO_LARGE: {
            struct stat status {};
            long size = ::stat(file, &status) == 0 ? static_cast<long>(status.st_size) : 0;
            TellAboutFile(messages, file, "too large for a palette file (it has %s bytes; 16 colours take 32)",
                          FormatCount(size).c_str());
            break;
        }
        case FAILED_TO_READ:
            TellAboutFile(messages, file, "cannot read: %s",
                          error != 0 ? DescribeFileError(error) : "it ended early (did it change while it was read?)");
            break;
        case FAILED_TO_CREATE:
        case FAILED_TO_WRITE: TellCannotWrite(messages, file, error); break;
        case FAILED_NOT_SCREEN: TellAboutFile(messages, file, "not an MSX screen file (no BSAVE header)"); break;
    }
}

void TellPowerOnPalette(void* context, LPCSTR screen, LPCSTR paletteName) {
    const CliHost* host = static_cast<const CliHost*>(context);
    if (host->request->quiet) return;
    TellAboutFile(host->messages, screen,
                  "saved without its palette and %s: using the MSX2's power-on colours",
                  NoPaletteFile(paletteName).c_str());
}

enum SpoolResult { SPOOLED, SPOOL_FAILED, SPOOL_CANCELLED };

// Standard input as a screen file: what the engine reads of it copied into a file
// in memory, which is measured and read as any file is: the header and one
// segment of a dump, or two segments of packed data (packed a byte in two at
// worst, which no packing needs to exceed); the rest is read to its end and
// counted, so that a stream longer than any screen file's size can be is refused
// as such a file is.
SpoolResult SpoolStandardInput(const ProgressSink* progress, HFILE* handle, int* error) {
    constexpr size_t kKept = BSAVE_HEADER_BYTES + 2 * SCREEN_SEGMENT_BYTES;
    *handle = HFILE_ERROR;
    if (::isatty(STDIN_FILENO)) {
        *error = INPUT_TERMINAL;
        return SPOOL_FAILED;
    }
    int copy = ::memfd_create("pixador-convert standard input", MFD_CLOEXEC);
    if (copy < 0) {
        *error = errno;
        return SPOOL_FAILED;
    }
    SpoolResult result = SPOOLED;
    *error = 0;
    unsigned long long total = 0;
    char buffer[64 * 1024];
    for (;;) {
        // A stopping signal ends a wait for input (it is not restarted).
        if (progress->IsCancelled(progress->context)) {
            result = SPOOL_CANCELLED;
            break;
        }
        ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got < 0) *error = errno;
            break;
        }
        size_t kept = total < kKept ? std::min(static_cast<size_t>(got), static_cast<size_t>(kKept - total)) : 0;
        if (kept > 0 && ::write(copy, buffer, kept) != static_cast<ssize_t>(kept)) *error = errno != 0 ? errno : EIO;
        total += static_cast<unsigned long long>(got);
        if (total > 0x7FFFFFFF) *error = EFBIG;
        if (*error != 0) break;
    }
    if (result == SPOOLED && *error != 0) result = SPOOL_FAILED;
    if (result == SPOOLED && ::lseek(copy, 0, SEEK_SET) != 0) {
        *error = errno;
        result = SPOOL_FAILED;
    }
    if (result != SPOOLED) {
        ::close(copy);
        return result;
    }
    *handle = win16::AdoptHostFile(copy);
    return SPOOLED;
}

// Standard input where the request names it, made ready for the job in `handles`.
// Tells why not, and returns the result the conversion then has.
bool OpenStandardInput(const ConvertRequest& request, const ProgressSink* progress, FILE* messages,
                       HFILE handles[2], ConvertResult* result) {
    const char* screens[2] = {request.screen1, ModeRow(request.mode).fields == 2 ? request.screen2 : nullptr};
    for (int field = 0; field < 2; ++field) {
        if (!IsStandardInput(screens[field])) continue;
        int error = 0;
        switch (SpoolStandardInput(progress, &handles[field], &error)) {
            case SPOOLED: continue;
            case SPOOL_CANCELLED: *result = CONVERT_CANCELLED; return false;
            case SPOOL_FAILED: break;
        }
        if (error == EFBIG) {
            TellAboutFile(messages, screens[field], "%s", WhyNoSize(error));
        } else {
            TellAboutFile(messages, screens[field], "cannot read: %s", DescribeFileError(error));
        }
        *result = CONVERT_FAILED;
        return false;
    }
    return true;
}

}  // namespace

ConvertResult ConvertScreenToBitmap(const ConvertRequest& request, const ProgressSink* progress, FILE* messages) {
    HFILE standardInput[2] = {HFILE_ERROR, HFILE_ERROR};
    ConvertResult failed = CONVERT_FAILED;
    if (!OpenStandardInput(request, progress, messages, standardInput, &failed)) {
        for (HFILE handle : standardInput) {
            if (handle != HFILE_ERROR) _lclose(handle);
        }
        if (failed == CONVERT_CANCELLED) TellAboutFile(messages, request.bitmap, "interrupted; not written");
        return failed;
    }
    CliHost state{&request, messages};
    JobHost host{&state, *progress, ShortDataAnswer, OverwriteAnswer, TellFailure, TellPowerOnPalette};
    JobRequest job{.mode = request.mode,
                   .kind = JOB_CONVERT,
                   .screen1 = request.screen1,
                   .screen2 = request.screen2,
                   .palette = request.palette,
                   .bitmap = request.bitmap,
                   // With -y the user agreed beforehand: the file is begun as one
                   // that replaces, its name looked up once, not again after the question.
                   .outputFlags = static_cast<UINT>(OUTPUT_DASH_IS_STDOUT | (request.overwrite ? OUTPUT_REPLACE : 0) |
                                                    (request.inPlace ? OUTPUT_WRITE_IN_PLACE : 0)),
                   .range = request.range,
                   .png = request.png,
                   .thumbnailSize = request.thumbnailSize,
                   .shape = request.shape,
                   .unreadablePaletteFails = TRUE,
                   .openScreen1 = standardInput[0],
                   .openScreen2 = standardInput[1]};
    ScreenContent content = request.headerless ? CONTENT_HEADERLESS : request.force ? CONTENT_ANY : CONTENT_MSX_SCREEN;
    job.content[0] = job.content[1] = content;
    switch (RunJob(&job, &host)) {
        case JOB_DONE: return CONVERT_DONE;
        case JOB_ENDED: return CONVERT_FAILED;
        case JOB_CANCELLED: break;
    }
    TellAboutFile(messages, request.bitmap, "interrupted; not written");
    return CONVERT_CANCELLED;
}
