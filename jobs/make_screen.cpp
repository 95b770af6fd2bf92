// RunMakeScreenJob: the steps of making an MSX screen of a picture, one ending that
// releases all, and the names of the files a made screen has.
#include "jobs/make_screen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "core/picture_file.h"
#include "core/picture_module.h"
#include "core/png.h"
#include "jobs/filename.h"
#include "jobs/loading.h"
#include "jobs/outfile.h"

namespace {

// The outputs of one job: each field's screen file, the palette file, the preview.
enum { OUT_FIELD1, OUT_FIELD2, OUT_PALETTE, OUT_PREVIEW, OUT_COUNT };

// Everything one job holds; EndJob gives all of it back.
struct Job {
    HFILE picture = HFILE_ERROR;
    LONG pictureLength = 0;
    std::vector<BYTE> pictureBytes;
    LoadedFile palette = NO_FILE;
    OutputFile outputs[OUT_COUNT]{};
    LPCSTR outputNames[OUT_COUNT] = {};
    bool begun[OUT_COUNT] = {};
    int count = 0;  // the outputs asked for, in `order`
    int order[OUT_COUNT] = {};
};

// The job's reports within a step's share: `from` at the step's 0, `to` at its 100.
struct Share {
    const ProgressSink* outer;
    int from, to;
};

ProgressSink ShareOf(Share* share) {
    return ProgressSink{share,
                        [](void* context, int percent) {
                            const Share* s = static_cast<const Share*>(context);
                            s->outer->Report(s->outer->context, s->from + (s->to - s->from) * percent / 100);
                        },
                        [](void* context) -> BOOL {
                            const Share* s = static_cast<const Share*>(context);
                            return s->outer->IsCancelled(s->outer->context);
                        }};
}

bool Failed(const JobHost& host, JobFailure failure, LPCSTR file, int error) {
    host.Failed(host.context, failure, file, error);
    return false;
}

bool FailedWithReason(const JobHost& host, JobFailure failure, LPCSTR file, const std::string& reason) {
    if (host.FailedWithReason != nullptr) {
        host.FailedWithReason(host.context, failure, file, reason.c_str());
        return false;
    }
    return Failed(host, failure, file, 0);
}

bool OpenForReading(LPCSTR name, HFILE* handle, int* error) {
    OFSTRUCT info;
    *handle = OpenFile(name, &info, OF_READ);
    *error = info.nErrCode;
    return *handle != HFILE_ERROR;
}

// Step 1: the picture, its length, and the room for its bytes.
bool OpenPicture(const MakeRequest& request, const JobHost& host, Job* job) {
    int error = 0;
    job->picture = request.openPicture;
    if (job->picture == HFILE_ERROR && !OpenForReading(request.picture, &job->picture, &error)) {
        return Failed(host, FAILED_TO_OPEN, request.picture, error);
    }
    job->pictureLength = MeasureFile(job->picture, 0);
    if (job->pictureLength < 0) return Failed(host, FAILED_TO_MEASURE, request.picture, EFBIG);
    if (job->pictureLength > PICTURE_FILE_LIMIT) return Failed(host, FAILED_TOO_LARGE, request.picture, 0);
    try {
        job->pictureBytes.resize(static_cast<size_t>(job->pictureLength));
    } catch (const std::bad_alloc&) {
        return Failed(host, FAILED_NO_MEMORY, request.picture, 0);
    }
    return true;
}

// Step 2: the palette file whose colours are kept.
bool OpenPalette(const MakeRequest& request, const JobHost& host, Job* job) {
    if (request.options.palette != PALETTE_KEEP_GIVEN) return true;
    HFILE handle;
    int error;
    if (!OpenForReading(request.palette, &handle, &error)) return Failed(host, FAILED_TO_OPEN, request.palette, error);
    LoadPaletteFile(handle, &job->palette);
    if (job->palette.length < 0) return Failed(host, FAILED_TO_MEASURE, request.palette, EFBIG);
    if (job->palette.length < MSX_PALETTE_BYTES) return Failed(host, FAILED_NOT_A_PALETTE, request.palette, 0);
    if (job->palette.block == 0) {
        bool tooLarge = static_cast<DWORD>(job->palette.length) > GLOBAL_BLOCK_LIMIT;
        return Failed(host, tooLarge ? FAILED_TOO_LARGE : FAILED_NO_MEMORY, request.palette, 0);
    }
    return true;
}

// Step 3: each output, and the overwrite question for one that is there already.
bool BeginOutputs(const MakeRequest& request, const JobHost& host, Job* job) {
    // A pair is written whole or not at all: without a name for its second field, not.
    if (request.options.interlaced && request.screens[1] == nullptr) {
        return Failed(host, FAILED_TO_CREATE, request.screens[0], ENOENT);
    }
    job->outputNames[OUT_FIELD1] = request.screens[0];
    job->outputNames[OUT_FIELD2] = request.options.interlaced ? request.screens[1] : nullptr;
    job->outputNames[OUT_PALETTE] = request.paletteFile;
    job->outputNames[OUT_PREVIEW] = request.preview;
    for (int k = 0; k < OUT_COUNT; ++k) {
        LPCSTR name = job->outputNames[k];
        if (name == nullptr) continue;
        OutputFile* output = &job->outputs[job->count];
        UINT how = request.outputFlags | OUTPUT_KEEP_EXISTING;
        bool begun = BeginOutputFile(output, name, how);
        if (!begun && output->error == EEXIST) {
            if (!host.ReplaceBitmap(host.context, name)) return false;
            begun = BeginOutputFile(output, name, how | OUTPUT_REPLACE);
        }
        if (!begun) return Failed(host, FAILED_TO_CREATE, name, output->error);
        job->begun[job->count] = true;
        job->order[job->count++] = k;
    }
    return true;
}

// The output of kind `k`, or nullptr when it was not asked for.
OutputFile* OutputOf(Job* job, int k) {
    for (int i = 0; i < job->count; ++i) {
        if (job->order[i] == k) return &job->outputs[i];
    }
    return nullptr;
}

// Step 4: the picture's bytes in chunks, reporting 0 after each, then the palette
// file's.
ReadResult ReadFiles(const MakeRequest& request, const JobHost& host, Job* job) {
    DWORD done = 0, length = static_cast<DWORD>(job->pictureLength);
    while (done < length) {
        UINT chunk = length - done < READ_CHUNK_BYTES ? static_cast<UINT>(length - done) : READ_CHUNK_BYTES;
        errno = 0;
        UINT got = _lread(job->picture, job->pictureBytes.data() + done, chunk);
        if (got != chunk) {
            // A read that failed, or gave less than the file had (it shrank).
            bool failed = got == static_cast<UINT>(HFILE_ERROR);
            Failed(host, FAILED_TO_READ, request.picture, failed ? (errno != 0 ? errno : EIO) : 0);
            return READ_FAILED;
        }
        done += got;
        if (ReportAndCheck(&host.progress, 0)) return READ_CANCELLED;
    }
    int error = 0;
    ReadResult result = ReadLoadedFile(&job->palette, &host.progress, &error);
    if (result == READ_FAILED) Failed(host, FAILED_TO_READ, request.palette, error);
    return result;
}

// A block of memory that a writer fills and the job reads back.
struct Written {
    std::vector<BYTE> bytes;
    MemoryBlock block{};
    ByteSink sink{};
    explicit Written(size_t size) : bytes(size) {
        block = MemoryBlock{bytes.data(), static_cast<DWORD>(size), 0};
        sink = MemorySink(&block);
    }
};

bool WriteAll(OutputFile* output, const std::vector<BYTE>& bytes) {
    ByteSink sink = FileSink(output->handle);
    return PutBytes(&sink, bytes.data(), static_cast<DWORD>(bytes.size()));
}

// Step 7: the files. The screen files are made in memory and written as they are;
// the preview is what PIXADOR's decoder makes of those very bytes (with the palette
// file beside them, when one is written), through the .BMP or PNG writer.
JobResult WriteFiles(const MakeRequest& request, const JobHost& host, const EncodedScreen& screen, Job* job) {
    std::vector<BYTE> files[2];
    std::vector<BYTE> paletteBytes;
    LPCSTR failedName = nullptr;
    errno = 0;
    for (int field = 0; field < screen.fields && failedName == nullptr; ++field) {
        Written file(ScreenFileBytes(screen));
        WriteScreenFile(screen, field, &file.sink);
        files[field] = std::move(file.bytes);
        OutputFile* output = OutputOf(job, field == 0 ? OUT_FIELD1 : OUT_FIELD2);
        if (!WriteAll(output, files[field])) failedName = job->outputNames[field == 0 ? OUT_FIELD1 : OUT_FIELD2];
    }
    if (failedName == nullptr && ReportAndCheck(&host.progress, 80)) return JOB_CANCELLED;
    OutputFile* paletteOutput = OutputOf(job, OUT_PALETTE);
    if (failedName == nullptr && paletteOutput != nullptr) {
        Written file(MSX_PALETTE_BYTES);
        WritePaletteFile(screen, &file.sink);
        paletteBytes = std::move(file.bytes);
        if (!WriteAll(paletteOutput, paletteBytes)) failedName = request.paletteFile;
    }
    OutputFile* previewOutput = OutputOf(job, OUT_PREVIEW);
    if (failedName == nullptr && previewOutput != nullptr) {
        Picture picture;
        MakePreviewPicture(screen.options.mode, screen.fields, files, paletteOutput != nullptr ? &paletteBytes : nullptr,
                           screen.options.range, &picture);
        ByteSink sink = FileSink(previewOutput->handle);
        Share share{&host.progress, 80, 96};
        ProgressSink progress = ShareOf(&share);
        EmitResult emitted = request.previewPng ? EmitPng(&sink, &picture, &progress)
                                                : EmitBmp(&sink, &picture, BITMAP_FILE, &progress);
        if (emitted == EMIT_CANCELLED) return JOB_CANCELLED;
        if (emitted == EMIT_FAILED) failedName = request.preview;
    }
    if (failedName != nullptr) {
        Failed(host, FAILED_TO_WRITE, failedName, errno != 0 ? errno : EIO);
        return JOB_ENDED;
    }
    return JOB_DONE;
}

JobResult Run(const MakeRequest& request, const JobHost& host, Job* job) {
    if (!OpenPicture(request, host, job) || !OpenPalette(request, host, job) || !BeginOutputs(request, host, job)) {
        return JOB_ENDED;
    }
    switch (ReadFiles(request, host, job)) {
        case READ_CANCELLED: return JOB_CANCELLED;
        case READ_FAILED: return JOB_ENDED;
        case READ_DONE: break;
    }
    EncodeOptions options = request.options;
    if (options.palette == PALETTE_KEEP_GIVEN) {
        ScreenData data = LockScreenData(job->palette.block);
        BOOL kept = PaletteFromFile(data.bytes, data.length, options.givenPalette);
        UnlockScreenData(job->palette.block);
        if (!kept) {
            Failed(host, FAILED_NOT_A_PALETTE, request.palette, 0);
            return JOB_ENDED;
        }
    }
    RgbImage picture;
    std::string reason;
    // The encoder, and the PNG and JPEG readers, are in the module of pictures.
    const PictureModule* module = ThePictureModule(&reason);
    if (module == nullptr) {
        FailedWithReason(host, FAILED_NOT_A_PICTURE, request.picture, reason);
        return JOB_ENDED;
    }
    ReadOptions reading;
    reading.background = options.background;
    PictureReadResult read = ReadPicture(job->pictureBytes.data(), job->pictureBytes.size(), reading, &picture, &reason);
    job->pictureBytes = std::vector<BYTE>();
    if (read == READ_NO_MEMORY) {
        Failed(host, FAILED_NO_MEMORY, request.picture, 0);
        return JOB_ENDED;
    }
    if (read != READ_OK) {
        FailedWithReason(host, FAILED_NOT_A_PICTURE, request.picture, reason);
        return JOB_ENDED;
    }
    if (ReportAndCheck(&host.progress, 10)) return JOB_CANCELLED;

    EncodedScreen screen;
    Share share{&host.progress, 10, 70};
    ProgressSink progress = ShareOf(&share);
    switch (module->encodePicture(picture, options, &screen, &progress)) {
        case ENCODE_OK: break;
        case ENCODE_CANCELLED: return JOB_CANCELLED;
        case ENCODE_NO_MEMORY: Failed(host, FAILED_NO_MEMORY, request.picture, 0); return JOB_ENDED;
        // The callers ask only for what can be written.
        case ENCODE_BAD_OPTIONS: Failed(host, FAILED_NOT_A_PICTURE, request.picture, 0); return JOB_ENDED;
    }
    picture = RgbImage();
    JobResult written = WriteFiles(request, host, screen, job);
    if (written != JOB_DONE) return written;

    for (int i = 0; i < job->count; ++i) job->begun[i] = false;  // committed or removed, either way not the job's
    int failed = 0;
    if (!CommitOutputFiles(job->outputs, job->count, &failed)) {
        Failed(host, FAILED_TO_WRITE, job->outputNames[job->order[failed]], job->outputs[failed].error);
        return JOB_ENDED;
    }
    return JOB_DONE;
}

void EndJob(Job* job) {
    for (int i = 0; i < job->count; ++i) {
        if (job->begun[i]) AbandonOutputFile(&job->outputs[i]);
    }
    if (job->picture != HFILE_ERROR) _lclose(job->picture);
    ReleaseLoadedFile(&job->palette);
}

// The letters of `extension` in the case of `like`'s extension: lower case when it
// has lower-case letters and no capitals.
void CaseOf(LPCSTR like, char* extension) {
    // A hidden file's leading dots start no extension.
    LPCSTR part = FileNamePart(like);
    part += std::strspn(part, ".");
    LPCSTR dot = std::strrchr(part, '.');
    bool lower = false, upper = false;
    for (LPCSTR c = dot != nullptr ? dot : ""; *c != '\0'; ++c) {
        lower |= std::islower(static_cast<unsigned char>(*c)) != 0;
        upper |= std::isupper(static_cast<unsigned char>(*c)) != 0;
    }
    if (!lower || upper) return;
    for (char* c = extension; *c != '\0'; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
}

// The character the names of `mode`'s screens end in (its first, in upper case).
char ModeCharacter(const ScreenModeRow& row) {
    const char* characters = row.commandLineNames.characters;
    if (characters[0] != '\0') return static_cast<char>(std::toupper(static_cast<unsigned char>(characters[0])));
    const char* extension = row.commandLineNames.extensions[0];
    return extension != nullptr && extension[0] != '\0' ? extension[std::strlen(extension) - 1] : '0';
}

// The row of the single screen of `mode` (a pair's first field).
const ScreenModeRow& SingleRow(ScreenMode mode) {
    const ScreenModeRow& row = ModeRow(mode);
    if (row.fields == 1) return row;
    for (const ScreenModeRow* single : ModesInScreenOrder()) {
        if (single->pairMode == mode) return *single;
    }
    return row;
}

}  // namespace

JobResult RunMakeScreenJob(const MakeRequest* request, const JobHost* host) {
    Job job;
    JobResult result = Run(*request, *host, &job);
    EndJob(&job);
    return result;
}

void ScreenExtension(ScreenMode mode, char extension[8]) {
    const ScreenModeRow& row = SingleRow(mode);
    if (row.commandLineNames.characters[0] == '\0' && row.commandLineNames.extensions[0] != nullptr) {
        std::snprintf(extension, 8, "%s", row.commandLineNames.extensions[0]);
        return;
    }
    std::snprintf(extension, 8, ".SC%c", ModeCharacter(row));
}

int SecondFieldName(LPCSTR first, ScreenMode mode, LPSTR target, int bytes) {
    char extension[8];
    std::snprintf(extension, sizeof extension, ".S1%c", ModeCharacter(SingleRow(mode)));
    CaseOf(first, extension);
    // The last extension goes, so that the fields pair by their names wherever the
    // name has dots (my.photo.SC5 with my.photo.S15).
    LPCSTR part = FileNamePart(first);
    LPCSTR dot = std::strrchr(part, '.');
    size_t keep = dot != nullptr && dot != part ? static_cast<size_t>(dot - first) : std::strlen(first);
    if (keep + std::strlen(extension) + 1 > static_cast<size_t>(bytes)) {
        if (bytes > 0) target[0] = '\0';
        return 0;
    }
    std::memmove(target, first, keep);
    std::strcpy(target + keep, extension);
    return 1;
}

int PaletteFileName(LPCSTR first, ScreenMode mode, LPSTR target, int bytes) {
    const char* palette = SingleRow(mode).paletteExtension;
    if (palette == nullptr) {
        if (bytes > 0) target[0] = '\0';
        return 0;
    }
    char extension[8];
    std::snprintf(extension, sizeof extension, "%s", palette);
    CaseOf(first, extension);
    // Named as the decoder looks for it beside the screen.
    return ReplaceExtension(target, bytes, first, extension);
}

BOOL IsPictureFile(LPCSTR name) {
    // Read as it is, never waiting: a pipe or a device is no picture file (and
    // would lose what was read of it).
    int descriptor = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return FALSE;
    struct stat status {};
    BYTE start[16];
    ssize_t got = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) ? ::pread(descriptor, start, sizeof start, 0) : -1;
    ::close(descriptor);
    return got > 0 && PictureKindOf(start, static_cast<size_t>(got)) != PICTURE_UNKNOWN;
}
