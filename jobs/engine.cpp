// RunJob: the steps of a Convert or a View, and one ending that releases all.
#include "jobs/engine.h"

#include <cerrno>
#include <cstdio>

#include "core/bitmap.h"
#include "core/png.h"
#include "core/shaped.h"
#include "jobs/filename.h"
#include "jobs/outfile.h"

namespace {

// Everything one job holds; EndJob gives all of it back. Its names are not cleared
// whole (12 KiB for every job): `output` is filled by BeginOutputFile and read only
// once it is begun.
struct Job {
    Job() { paletteName[0] = '\0'; }
    LoadedFile screen1 = NO_FILE;
    LoadedFile screen2 = NO_FILE;
    LoadedFile palette = NO_FILE;
    char paletteName[FILE_NAME_BYTES];
    OutputFile output;
    bool outputBegun = false;
};

// Tells the host of a failure; the job then ends. Always false, for the steps' results.
bool Failed(const JobHost& host, JobFailure failure, LPCSTR file, int error) {
    host.Failed(host.context, failure, file, error);
    return false;
}

// Tells why a file has no block: it could not be measured (EFBIG: it is past 2 GiB;
// 0: it is shorter than a screen file's header), it is larger than any block, or
// there was no memory for it.
bool FailedForNoBlock(const JobHost& host, const LoadedFile& file, LPCSTR name) {
    if (file.length < 0) {
        return Failed(host, FAILED_TO_MEASURE, name, MeasureFile(file.handle, 0) < 0 ? EFBIG : 0);
    }
    return Failed(host, static_cast<DWORD>(file.length) > GLOBAL_BLOCK_LIMIT ? FAILED_TOO_LARGE : FAILED_NO_MEMORY,
                  name, 0);
}

bool OpenForReading(LPCSTR name, HFILE* handle, int* error) {
    OFSTRUCT info;
    *handle = OpenFile(name, &info, OF_READ);
    *error = info.nErrCode;
    return *handle != HFILE_ERROR;
}

// Steps 1 and 2: both files of a pair are opened before either failure is told, so
// that the window tells it once.
bool OpenScreens(const JobRequest& request, const JobHost& host, bool pair, Job* job) {
    int error1 = 0, error2 = 0;
    job->screen1.handle = request.openScreen1;
    job->screen2.handle = request.openScreen2;
    bool opened1 = job->screen1.handle != HFILE_ERROR || OpenForReading(request.screen1, &job->screen1.handle, &error1);
    bool opened2 = !pair || job->screen2.handle != HFILE_ERROR ||
                   OpenForReading(request.screen2, &job->screen2.handle, &error2);
    if (!opened1) return Failed(host, FAILED_TO_OPEN, request.screen1, error1);
    if (!opened2) return Failed(host, FAILED_TO_OPEN, request.screen2, error2);
    LoadScreenFile(job->screen1.handle, &job->screen1, request.content[0] == CONTENT_HEADERLESS);
    if (pair) LoadScreenFile(job->screen2.handle, &job->screen2, request.content[1] == CONTENT_HEADERLESS);
    return true;
}

// Step 2, by content: a file that is no MSX screen, where the request refuses one,
// and a compressed file read and unpacked now, its length known only then. (A file
// shorter than the header is told by the memory check, as it always was.)
JobResult TellKindsAndUnpack(const JobRequest& request, const JobHost& host, bool pair, Job* job) {
    const struct {
        LoadedFile* file;
        LPCSTR name;
        ScreenContent content;
    } screens[] = {{&job->screen1, request.screen1, request.content[0]},
                   {&job->screen2, request.screen2, request.content[1]}};
    for (int field = 0; field < (pair ? 2 : 1); ++field) {
        LoadedFile& file = *screens[field].file;
        if (file.kind == SCREEN_FILE_UNREAD) {
            // A first byte that the user's Cancel gave up waiting for (a slow disk's) is no failure.
            if (host.progress.IsCancelled(host.progress.context)) return JOB_CANCELLED;
            Failed(host, FAILED_TO_READ, screens[field].name, EIO);
            return JOB_ENDED;
        }
        if (file.kind == SCREEN_FILE_OTHER && file.length >= 0 && screens[field].content == CONTENT_MSX_SCREEN) {
            Failed(host, FAILED_NOT_SCREEN, screens[field].name, 0);
            return JOB_ENDED;
        }
    }
    for (int field = 0; field < (pair ? 2 : 1); ++field) {
        LoadedFile& file = *screens[field].file;
        if (file.kind != SCREEN_FILE_PACKED || file.length < 0) continue;
        int error = 0;
        switch (UnpackScreenFile(&file, &host.progress, &error)) {
            case READ_DONE: break;
            case READ_CANCELLED: return JOB_CANCELLED;
            case READ_FAILED: Failed(host, FAILED_TO_READ, screens[field].name, error); return JOB_ENDED;
        }
    }
    return JOB_DONE;
}

// Step 3: the palette file named, or the one beside the first screen.
bool OpenPalette(const JobRequest& request, const JobHost& host, Job* job) {
    const char* extension = ModeRow(request.mode).paletteExtension;
    if (extension == nullptr) return true;
    if (request.palette == nullptr && request.openScreen1 != HFILE_ERROR) return true;  // no name to look beside
    if (request.palette == nullptr) {
        int unreadable = 0;
        FindPaletteFile(request.screen1, extension, &job->palette, job->paletteName, sizeof job->paletteName,
                        &unreadable);
        if (unreadable != 0 && request.unreadablePaletteFails) {
            return Failed(host, FAILED_TO_OPEN, job->paletteName, unreadable);
        }
        return true;
    }
    std::snprintf(job->paletteName, sizeof job->paletteName, "%s", request.palette);
    HFILE handle;
    int error;
    if (!OpenForReading(request.palette, &handle, &error)) return Failed(host, FAILED_TO_OPEN, request.palette, error);
    LoadPaletteFile(handle, &job->palette);
    return true;
}

// Step 4: the short-data rule and the host's answer.
bool AcceptShortData(const JobRequest& request, const JobHost& host, bool pair, Job* job) {
    const LoadedFile* palette = job->palette.handle != HFILE_ERROR ? &job->palette : nullptr;
    ShortDataFound found{ShortDataConditions(request.kind, request.mode, job->screen1.length, job->screen2.length,
                                             palette),
                         job->screen1.length, job->screen2.length, job->palette.length, job->paletteName,
                         job->screen1.kind, job->screen2.kind};
    if (found.conditions == 0) return true;
    if (!host.GoOnWithShortData(host.context, &found)) return false;
    EnlargeShortData(&job->screen1.block, job->screen1.length);
    if (pair) EnlargeShortData(&job->screen2.block, job->screen2.length);
    return true;
}

// Step 5: every block the job needs is there.
bool HaveMemory(const JobRequest& request, const JobHost& host, bool pair, const Job& job) {
    if (job.screen1.block == 0) return FailedForNoBlock(host, job.screen1, request.screen1);
    if (pair && job.screen2.block == 0) return FailedForNoBlock(host, job.screen2, request.screen2);
    if (PaletteBlockMissing(&job.palette)) return FailedForNoBlock(host, job.palette, job.paletteName);
    return true;
}

// Step 6, Convert: the output file, and the overwrite question when a file is
// there already. Only a file the host agreed to replace is replaced, never one that
// appears later; a pipe or a device is written into, nothing replaced, unasked.
bool BeginBitmap(const JobRequest& request, const JobHost& host, Job* job) {
    UINT how = request.outputFlags | OUTPUT_KEEP_EXISTING;
    bool begun = BeginOutputFile(&job->output, request.bitmap, how);
    if (!begun && job->output.error == EEXIST) {
        if (!host.ReplaceBitmap(host.context, request.bitmap)) return false;
        begun = BeginOutputFile(&job->output, request.bitmap, how | OUTPUT_REPLACE);
    }
    if (!begun) return Failed(host, FAILED_TO_CREATE, request.bitmap, job->output.error);
    job->outputBegun = true;
    return true;
}

// Step 7: each file's data into its block. A failed read is told.
ReadResult ReadAll(const JobRequest& request, const JobHost& host, const Job& job) {
    const struct {
        const LoadedFile* file;
        LPCSTR name;
    } files[] = {{&job.screen1, request.screen1}, {&job.screen2, request.screen2}, {&job.palette, job.paletteName}};
    for (const auto& file : files) {
        int error = 0;
        ReadResult result = ReadLoadedFile(file.file, &host.progress, &error);
        if (result == READ_FAILED) Failed(host, FAILED_TO_READ, file.name, error);
        if (result != READ_DONE) return result;
    }
    return READ_DONE;
}

// Step 8: the emission, the data blocks locked only for it. `error` receives the
// host's error number of a failed write.
EmitResult Emit(const JobRequest& request, const JobHost& host, bool pair, const Job& job, int* error) {
    ScreenData first = LockScreenData(job.screen1.block);
    ScreenData second = pair ? LockScreenData(job.screen2.block) : first;
    bool withPalette = job.palette.block != 0;
    PaletteData palette = withPalette ? LockScreenData(job.palette.block) : PaletteData{nullptr, 0};
    Picture picture;
    // What the files gave, less than the blocks where a short save's were enlarged.
    PaletteSource source =
        MakeSavedPicture(&picture, request.mode, first, static_cast<DWORD>(ScreenBytesToRead(job.screen1.length)),
                         pair ? &second : nullptr, static_cast<DWORD>(ScreenBytesToRead(job.screen2.length)),
                         withPalette ? &palette : nullptr, request.range);
    if (source == PALETTE_POWER_ON && host.UsingPowerOnPalette != nullptr) {
        host.UsingPowerOnPalette(host.context, request.screen1, job.paletteName);
    }
    EmitResult result;
    errno = 0;
    if (request.kind == JOB_CONVERT) {
        ByteSink sink = FileSink(job.output.handle);
        if (request.thumbnailSize > 0) {
            result = EmitPngThumbnail(&sink, &picture, request.thumbnailSize, &host.progress);
        } else if (request.shape != SHAPE_SQUARE) {
            result = EmitShaped(&sink, &picture, request.shape, request.png ? SHAPED_PNG : SHAPED_BMP, &host.progress);
        } else if (request.png) {
            result = EmitPng(&sink, &picture, &host.progress);
        } else {
            result = EmitBmp(&sink, &picture, BITMAP_FILE, &host.progress);
        }
    } else {
        BYTE* image = static_cast<BYTE*>(GlobalLock(request.viewImage));
        result = EmitViewImage(image, image != nullptr ? GlobalSize(request.viewImage) : 0, &picture, &host.progress);
        if (image != nullptr) GlobalUnlock(request.viewImage);
        // Only a complete picture is painted.
        if (result == EMIT_COMPLETED && request.imageReady != nullptr) *request.imageReady = TRUE;
    }
    *error = errno != 0 ? errno : EIO;
    UnlockScreenData(job.screen1.block);
    if (pair) UnlockScreenData(job.screen2.block);
    if (withPalette) UnlockScreenData(job.palette.block);
    return result;
}

JobResult Run(const JobRequest& request, const JobHost& host, Job* job) {
    bool pair = request.kind == JOB_CONVERT && ModeRow(request.mode).fields == 2;
    if (!OpenScreens(request, host, pair, job)) return JOB_ENDED;
    JobResult kinds = TellKindsAndUnpack(request, host, pair, job);
    if (kinds != JOB_DONE) return kinds;
    if (!OpenPalette(request, host, job) || !AcceptShortData(request, host, pair, job) ||
        !HaveMemory(request, host, pair, *job) || (request.kind == JOB_CONVERT && !BeginBitmap(request, host, job))) {
        return JOB_ENDED;
    }
    switch (ReadAll(request, host, *job)) {
        case READ_CANCELLED: return JOB_CANCELLED;
        case READ_FAILED: return JOB_ENDED;
        case READ_DONE: break;
    }
    int error = 0;
    EmitResult emitted = Emit(request, host, pair, *job, &error);
    if (emitted == EMIT_CANCELLED) return JOB_CANCELLED;
    if (request.kind == JOB_VIEW) {
        // The view image is the caller's own block, always large enough: a failure
        // there has nothing to tell the user about.
        return emitted == EMIT_COMPLETED ? JOB_DONE : JOB_ENDED;
    }
    if (emitted == EMIT_FAILED) {
        Failed(host, FAILED_TO_WRITE, request.bitmap, error);
        return JOB_ENDED;
    }
    job->outputBegun = false;  // committed or removed, either way no longer the job's
    if (!CommitOutputFile(&job->output)) {
        Failed(host, FAILED_TO_WRITE, request.bitmap, job->output.error);
        return JOB_ENDED;
    }
    return JOB_DONE;
}

void EndJob(Job* job) {
    if (job->outputBegun) AbandonOutputFile(&job->output);
    ReleaseLoadedFile(&job->screen1);
    ReleaseLoadedFile(&job->screen2);
    ReleaseLoadedFile(&job->palette);
}

}  // namespace

JobResult RunJob(const JobRequest* request, const JobHost* host) {
    Job job;
    JobResult result = Run(*request, *host, &job);
    EndJob(&job);
    return result;
}
