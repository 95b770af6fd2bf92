// One screen-to-bitmap conversion: the window's Convert job without its dialogs,
// the questions answered by --force and --overwrite, and the output written whole.
#include "cli/convert.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "cli/messages.h"
#include "cli/shortdata.h"
#include "jobs/filename.h"
#include "jobs/loading.h"
#include "jobs/outfile.h"

namespace {

// Everything one conversion holds; EndConversion gives all of it back.
struct ConversionJob {
    LoadedFile screen1 = NO_FILE;
    LoadedFile screen2 = NO_FILE;
    LoadedFile palette = NO_FILE;
    char paletteName[FILE_NAME_BYTES] = "";
    OutputFile output{};
    bool outputBegun = false;
};

// Why a file that opened has no usable size: a pipe or a device has none, a file
// past 2 GiB has none that the file functions can tell, else it is just tiny.
const char* WhyNoSize(const char* name) {
    struct stat status {};
    if (::stat(name, &status) != 0 || !S_ISREG(status.st_mode)) {
        return "cannot read: its size cannot be told (not a plain file)";
    }
    if (status.st_size >= BSAVE_HEADER_BYTES) return "cannot read: it is far too large for a screen dump";
    return "not a screen dump: it is shorter than the 7-byte BSAVE header";
}

bool OpenScreen(const char* name, LoadedFile* screen, FILE* messages) {
    OFSTRUCT info;
    HFILE handle = OpenFile(name, &info, OF_READ);
    if (handle == HFILE_ERROR) {
        TellAboutFile(messages, name, "cannot open: %s", DescribeFileError(info.nErrCode));
        return false;
    }
    LoadScreenFile(handle, screen);
    if (screen->length < 0) {
        TellAboutFile(messages, name, "%s", WhyNoSize(name));
        return false;
    }
    return true;
}

// A palette named on the command line, loaded as FindPaletteFile loads the one
// beside a screen: measured, left at offset 0, its block allocated.
bool OpenNamedPalette(const char* name, LoadedFile* palette, FILE* messages) {
    OFSTRUCT info;
    HFILE handle = OpenFile(name, &info, OF_READ);
    if (handle == HFILE_ERROR) {
        TellAboutFile(messages, name, "cannot open: %s", DescribeFileError(info.nErrCode));
        return false;
    }
    palette->handle = handle;
    LONG size = _llseek(handle, 0, FILE_END);
    palette->length = _llseek(handle, 0, FILE_BEGIN) == HFILE_ERROR ? -1 : size;
    palette->block = palette->length < 0 ? 0 : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, palette->length);
    if (palette->length < 0) {
        TellAboutFile(messages, name, "%s", WhyNoSize(name));
        return false;
    }
    return true;
}

bool OpenPalette(const ConvertRequest& request, ConversionJob* job, FILE* messages) {
    if (request.palette != nullptr) {
        std::snprintf(job->paletteName, sizeof job->paletteName, "%s", request.palette);
        return OpenNamedPalette(request.palette, &job->palette, messages);
    }
    // Only for the messages: the name FindPaletteFile looks for first, or the
    // lower-case one it also accepts when that is the one it found.
    ReplaceExtension(job->paletteName, sizeof job->paletteName, request.screen1, ".PL7");
    if (FindPaletteFile(request.screen1, &job->palette)) {
        OFSTRUCT info;
        if (OpenFile(job->paletteName, &info, OF_EXIST) == HFILE_ERROR) {
            ReplaceExtension(job->paletteName, sizeof job->paletteName, request.screen1, ".pl7");
        }
    }
    return true;
}

// A block that could not be allocated, named by its file. A palette file that is
// empty needs no memory (its colours are all black).
bool HaveMemory(const ConvertRequest& request, const ConversionJob& job, FILE* messages) {
    const char* lacking = nullptr;
    if (job.screen1.block == 0) {
        lacking = request.screen1;
    } else if (request.mode == SC7INT && job.screen2.block == 0) {
        lacking = request.screen2;
    } else if (PaletteBlockMissing(&job.palette)) {
        lacking = job.paletteName;
    }
    if (lacking == nullptr) return true;
    TellAboutFile(messages, lacking, "not enough memory to read the file");
    return false;
}

// The short-data rule of the window's Convert; --force is its "Yes".
bool AcceptSizes(const ConvertRequest& request, ConversionJob* job, FILE* messages) {
    const LoadedFile* palette = job->palette.handle != HFILE_ERROR ? &job->palette : nullptr;
    if (CheckScreenSizes(JOB_CONVERT, request.mode, job->screen1.length, job->screen2.length, palette) == SIZES_OK) {
        return true;
    }
    if (!request.force) {
        ExplainShortData(messages, request, job->screen1, job->screen2, job->palette, job->paletteName);
        return false;
    }
    const char* lacking = nullptr;
    if (!EnlargeShortData(&job->screen1.block, job->screen1.length)) {
        lacking = request.screen1;
    } else if (request.mode == SC7INT && !EnlargeShortData(&job->screen2.block, job->screen2.length)) {
        lacking = request.screen2;
    }
    if (lacking == nullptr) return true;
    TellAboutFile(messages, lacking, "not enough memory to read the file");
    return false;
}

// The emission with the file sink. The data blocks are locked only for it.
EmitResult Emit(const ConversionJob& job, ScreenMode mode, const ProgressSink* progress) {
    ScreenData first = LockScreenData(job.screen1.block);
    ScreenData second = mode == SC7INT ? LockScreenData(job.screen2.block) : first;
    bool withPalette = job.palette.block != 0;
    PaletteData palette = withPalette ? LockScreenData(job.palette.block) : PaletteData{nullptr, 0};
    BitmapSink sink = FileSink(job.output.handle);
    errno = 0;
    EmitResult result = EmitBitmap(&sink, mode, &first, &second, withPalette ? &palette : nullptr, progress);
    int writeError = errno;
    UnlockScreenData(job.screen1.block);
    if (mode == SC7INT) UnlockScreenData(job.screen2.block);
    if (withPalette) UnlockScreenData(job.palette.block);
    errno = writeError;
    return result;
}

ConvertResult RunConversion(const ConvertRequest& request, ConversionJob* job, const ProgressSink* progress,
                            FILE* messages) {
    bool interlaced = request.mode == SC7INT;
    if (!OpenScreen(request.screen1, &job->screen1, messages)) return CONVERT_FAILED;
    if (interlaced && !OpenScreen(request.screen2, &job->screen2, messages)) return CONVERT_FAILED;
    if ((request.mode == SC7 || interlaced) && !OpenPalette(request, job, messages)) return CONVERT_FAILED;
    // The window checks memory after its short-data question; checking first gives
    // the same outcome for every answer and names the real cause.
    if (!HaveMemory(request, *job, messages)) return CONVERT_FAILED;
    if (!AcceptSizes(request, job, messages)) return CONVERT_FAILED;
    UINT how = (request.overwrite ? OUTPUT_REPLACE : OUTPUT_KEEP_EXISTING) | OUTPUT_DASH_IS_STDOUT;
    if (!BeginOutputFile(&job->output, request.bitmap, how)) {
        TellCannotWrite(messages, request.bitmap, job->output.error);
        return CONVERT_FAILED;
    }
    job->outputBegun = true;
    if (!ReadLoadedFile(&job->screen1, progress) || !ReadLoadedFile(&job->screen2, progress) ||
        !ReadLoadedFile(&job->palette, progress)) {
        return CONVERT_CANCELLED;
    }
    EmitResult emitted = Emit(*job, request.mode, progress);
    if (emitted == EMIT_CANCELLED) return CONVERT_CANCELLED;
    if (emitted == EMIT_FAILED) {
        TellAboutFile(messages, request.bitmap, "cannot write: %s", std::strerror(errno != 0 ? errno : EIO));
        return CONVERT_FAILED;
    }
    job->outputBegun = false;  // committed or removed, either way no longer ours
    if (!CommitOutputFile(&job->output)) {
        TellCannotWrite(messages, request.bitmap, job->output.error);
        return CONVERT_FAILED;
    }
    return CONVERT_DONE;
}

// The one ending of every conversion.
void EndConversion(ConversionJob* job) {
    if (job->outputBegun) AbandonOutputFile(&job->output);
    ReleaseLoadedFile(&job->screen1);
    ReleaseLoadedFile(&job->screen2);
    ReleaseLoadedFile(&job->palette);
}

}  // namespace

ConvertResult ConvertScreenToBitmap(const ConvertRequest& request, const ProgressSink* progress, FILE* messages) {
    ConversionJob job;
    ConvertResult result = RunConversion(request, &job, progress, messages);
    EndConversion(&job);
    if (result == CONVERT_CANCELLED) TellAboutFile(messages, request.bitmap, "interrupted; not written");
    return result;
}
