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
#include "core/picture_file.h"
#include "jobs/engine.h"
#include "jobs/make_screen.h"
#include "jobs/outfile.h"
#include "win16/kernel_host.h"

namespace {

struct CliHost {
    const ConvertRequest* request;
    FILE* messages;
    bool making = false;  // a screen is made of the picture screen1
};

// Why a file that opened has no usable size: a file past 2 GiB has none that the
// file functions can tell, else it is just tiny.
const char* WhyNoSize(int error, bool picture = false) {
    if (error == EFBIG) return picture ? "cannot read: it is far too large for a picture" : "cannot read: it is far too large for a screen dump";
    return "not a screen dump: it is shorter than the 7-byte BSAVE header";
}

// The size of a file, for messages (0 when it cannot be told).
long SizeOf(LPCSTR file) {
    struct stat status {};
    return ::stat(file, &status) == 0 ? static_cast<long>(status.st_size) : 0;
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
    const CliHost* host = static_cast<const CliHost*>(context);
    FILE* messages = host->messages;
    // In making a screen, the picture (the palette file is the other one read).
    bool picture = host->making && std::strcmp(file, host->request->screen1) == 0;
    switch (failure) {
        case FAILED_TO_OPEN: TellAboutFile(messages, file, "cannot open: %s", DescribeFileError(error)); break;
        case FAILED_TO_MEASURE: TellAboutFile(messages, file, "%s", WhyNoSize(error, picture)); break;
        case FAILED_NO_MEMORY: TellAboutFile(messages, file, "not enough memory to read the file"); break;
        case FAILED_TOO_LARGE:
            if (picture) {
                TellAboutFile(messages, file, "too large for a picture (at most %s bytes are read)",
                              FormatCount(PICTURE_FILE_LIMIT).c_str());
                break;
            }
            TellAboutFile(messages, file, "too large for a palette file (it has %s bytes; 16 colours take 32)",
                          FormatCount(SizeOf(file)).c_str());
            break;
        case FAILED_TO_READ:
            TellAboutFile(messages, file, "cannot read: %s",
                          error != 0 ? DescribeFileError(error) : "it ended early (did it change while it was read?)");
            break;
        case FAILED_TO_CREATE:
        case FAILED_TO_WRITE: TellCannotWrite(messages, file, error); break;
        case FAILED_NOT_SCREEN: TellAboutFile(messages, file, "not an MSX screen file (no BSAVE header)"); break;
        case FAILED_NOT_A_PICTURE: TellAboutFile(messages, file, "cannot read the picture"); break;
        case FAILED_NOT_A_PALETTE:
            TellAboutFile(messages, file, "not a palette file: it holds fewer than the 32 bytes of 16 colours");
            break;
    }
}

void TellFailureWithReason(void* context, JobFailure failure, LPCSTR file, LPCSTR reason) {
    FILE* messages = static_cast<const CliHost*>(context)->messages;
    if (failure == FAILED_NOT_A_PICTURE) {
        TellAboutFile(messages, file, "cannot read the picture: %s", reason);
    } else {
        TellAboutFile(messages, file, "%s", reason);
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
// as such a file is. A picture (by its first bytes) is kept whole, up to one byte
// more than the largest that is read, so that a longer one is refused as a file is.
SpoolResult SpoolStandardInput(const ProgressSink* progress, HFILE* handle, int* error) {
    size_t kKept = BSAVE_HEADER_BYTES + 2 * SCREEN_SEGMENT_BYTES;
    bool kindKnown = false, picture = false;
    BYTE start[8];
    size_t started = 0;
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
        for (ssize_t k = 0; k < got && started < sizeof start; ++k) start[started++] = static_cast<BYTE>(buffer[k]);
        if (!kindKnown && started == sizeof start) {
            kindKnown = true;
            picture = PictureKindOf(start, started) != PICTURE_UNKNOWN;
            if (picture) kKept = PICTURE_FILE_LIMIT + 1;
        }
        size_t kept = total < kKept ? std::min(static_cast<size_t>(got), static_cast<size_t>(kKept - total)) : 0;
        if (kept > 0 && ::write(copy, buffer, kept) != static_cast<ssize_t>(kept)) *error = errno != 0 ? errno : EIO;
        total += static_cast<unsigned long long>(got);
        if (total > 0x7FFFFFFF && !picture) *error = EFBIG;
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

// Whether standard input's copy starts as a picture.
bool IsPictureHandle(HFILE handle) {
    BYTE start[8];
    ssize_t got = ::pread(win16::HostFileDescriptor(handle), start, sizeof start, 0);
    return got > 0 && PictureKindOf(start, static_cast<size_t>(got)) != PICTURE_UNKNOWN;
}

// The picture screen1 made into a screen, through the job that makes them; the
// picture from standard input is `input` (the job closes it).
ConvertResult MakeScreen(const ConvertRequest& request, HFILE input, const ProgressSink* progress, FILE* messages) {
    const MakingRequest& making = *request.making;
    if (making.problem != nullptr) {
        if (input != HFILE_ERROR) _lclose(input);
        std::fputs(making.problem, messages);
        return CONVERT_FAILED;
    }
    BOOL interlaced = FALSE;
    int encoder = EncodeModeOfScreen(making.mode, &interlaced);
    MakeRequest job;
    job.picture = request.screen1;
    job.openPicture = input;
    job.options = DefaultEncodeOptions(static_cast<EncodeMode>(encoder));
    job.options.interlaced = interlaced;
    job.options.fit = making.fit;
    job.options.aspect = making.aspect;
    job.options.dither = making.dither;
    job.options.range = request.range;
    job.options.background = making.background;
    if (making.palette != nullptr) job.options.palette = PALETTE_KEEP_GIVEN;
    if (making.powerOnPalette) job.options.palette = PALETTE_KEEP_POWER_ON;
    job.palette = making.palette;
    // The names that go with the first field's (the plan made sure they fit).
    char second[FILE_NAME_BYTES], paletteFile[FILE_NAME_BYTES];
    job.screens[0] = making.screen;
    if (interlaced && SecondFieldName(making.screen, making.mode, second, sizeof second)) job.screens[1] = second;
    if (making.writePaletteFile && PaletteFileName(making.screen, making.mode, paletteFile, sizeof paletteFile)) {
        job.paletteFile = paletteFile;
    }
    job.preview = making.preview;
    job.previewPng = making.previewPng;
    job.outputFlags = static_cast<UINT>(OUTPUT_DASH_IS_STDOUT | (request.overwrite ? OUTPUT_REPLACE : 0));
    CliHost state{&request, messages, true};
    JobHost host{&state, *progress, ShortDataAnswer, OverwriteAnswer, TellFailure, nullptr, TellFailureWithReason};
    switch (RunMakeScreenJob(&job, &host)) {
        case JOB_DONE: return CONVERT_DONE;
        case JOB_ENDED: return CONVERT_FAILED;
        case JOB_CANCELLED: break;
    }
    TellAboutFile(messages, making.screen, "interrupted; not written");
    return CONVERT_CANCELLED;
}

}  // namespace

ConvertResult ConvertScreenToBitmap(const ConvertRequest& request, const ProgressSink* progress, FILE* messages) {
    HFILE standardInput[2] = {HFILE_ERROR, HFILE_ERROR};
    ConvertResult failed = CONVERT_FAILED;
    auto closeInputs = [&standardInput] {
        for (HFILE handle : standardInput) {
            if (handle != HFILE_ERROR) _lclose(handle);
        }
    };
    if (!OpenStandardInput(request, progress, messages, standardInput, &failed)) {
        closeInputs();
        if (failed == CONVERT_CANCELLED) TellAboutFile(messages, request.bitmap, "interrupted; not written");
        return failed;
    }
    // The content decides which way: a picture becomes a screen; but with -f, where
    // only the other way is open (a screen's mode told, to be written as a bitmap),
    // it is read as a screen, as -f reads any file that is no MSX screen.
    bool onlyAsScreen = request.force && request.problem == nullptr && request.making != nullptr &&
                        request.making->problem != nullptr;
    bool picture = request.making != nullptr && !onlyAsScreen &&
                   (standardInput[0] != HFILE_ERROR ? IsPictureHandle(standardInput[0]) : IsPictureFile(request.screen1));
    if (request.madeScreen != nullptr) *request.madeScreen = picture;
    if (picture) {
        if (standardInput[1] != HFILE_ERROR) _lclose(standardInput[1]);
        return MakeScreen(request, standardInput[0], progress, messages);
    }
    if (request.problem != nullptr) {
        closeInputs();
        std::fputs(request.problem, messages);
        return CONVERT_FAILED;
    }
    CliHost state{&request, messages};
    JobHost host{&state, *progress, ShortDataAnswer, OverwriteAnswer, TellFailure, TellPowerOnPalette, nullptr};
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
