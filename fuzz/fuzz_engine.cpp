// libFuzzer target: the conversion engine the programs run, on arbitrary screen and
// palette files, with a host that answers its questions from the input and with
// allocations or writes failing after a number of steps.
//
// An input is a small recipe, so that file sizes around every limit are reached
// without megabytes of input:
//   byte 0     bits 0-1 mode; bit 2 a palette file beside the screen; bit 3 answer
//              Yes to the short-data question; bit 4 cancel after `byte 8`
//              reports; bit 5 the rest of the input is screen 1's whole file, as
//              it is; bit 6 answer Yes to the overwrite question; bit 7 a bitmap
//              is there before the conversion
//   bytes 1-3  screen 1's file size (little-endian, modulo 70,000)
//   bytes 4-6  screen 2's file size, likewise (interlaced mode)
//   byte 7     the palette file's size, modulo 40
//   byte 8     reports before cancelling
//   byte 9     bits 0-1 the palette: 0 looked for beside the screen, 1 named (the
//              one beside), 2 named but missing; bits 2-3 the fault: 0 none,
//              1 allocations fail, 2 writes fail, after `byte 10` of them; bit 4
//              write a PNG; bit 5 full-range colours; bits 6-7 added to the mode
//              (so that all of them are reached)
//   byte 10    steps before the fault
//   byte 11    bits 0-1 what a file that is no MSX screen is taken for: 0 refused,
//              1 a dump all the same, 2 every file raw video memory from byte 0;
//              bit 2 adds 16 to the mode (so that SCREEN 2, 3 and 4 are reached);
//              bits 3-4 the Convert's pixel shape: 0 square, 1 60 Hz, 2 50 Hz
//   the rest   content, repeated to fill every file (a first byte 0xFD makes a
//              compressed Graph Saurus file of it)
// Each input runs a View of screen 1 (never a pair) and a Convert; when both
// complete in square pixels, the .BMP is the view image behind a 14-byte file
// header.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "jobs/engine.h"
#include "win16/kernel_faults.h"

namespace {

constexpr size_t kRecipeBytes = 12;
constexpr uint32_t kLargestFile = 70000;  // past the 65,536-byte segment

enum PaletteChoice { PALETTE_BESIDE, PALETTE_NAMED, PALETTE_NAMED_MISSING };
enum Fault { FAULT_NONE, FAULT_ALLOCATION, FAULT_WRITE };

struct Recipe {
    ScreenMode mode;
    bool palette, goOnShort, cancel, raw, replace, bitmapThere;
    uint32_t size1, size2, paletteSize;
    int cancelAfter;
    PaletteChoice paletteChoice;
    Fault fault;
    bool png;
    PixelShape shape;  // of a Convert: the bitmap's own square pixels, or an MSX's
    ColourRange range;
    int faultAfter;
    ScreenContent contentRule;
    const uint8_t* content;
    size_t contentBytes;
};

Recipe ReadRecipe(const uint8_t* data, size_t size) {
    uint8_t head[kRecipeBytes] = {};
    for (size_t i = 0; i < kRecipeBytes && i < size; ++i) head[i] = data[i];
    Recipe recipe;
    recipe.mode =
        static_cast<ScreenMode>(((head[0] & 3) + 4 * (head[9] >> 6) + 16 * ((head[11] >> 2) & 1)) % SCREEN_MODE_COUNT);
    recipe.contentRule = static_cast<ScreenContent>((head[11] & 3) % 3);
    recipe.palette = head[0] & 4;
    recipe.goOnShort = head[0] & 8;
    recipe.cancel = head[0] & 16;
    recipe.raw = head[0] & 32;
    recipe.replace = head[0] & 64;
    recipe.bitmapThere = head[0] & 128;
    recipe.size1 = (head[1] | head[2] << 8 | head[3] << 16) % kLargestFile;
    recipe.size2 = (head[4] | head[5] << 8 | head[6] << 16) % kLargestFile;
    recipe.paletteSize = head[7] % 40;
    recipe.cancelAfter = head[8];
    recipe.paletteChoice = static_cast<PaletteChoice>((head[9] & 3) % 3);
    recipe.fault = static_cast<Fault>(((head[9] >> 2) & 3) % 3);
    recipe.faultAfter = head[10];
    recipe.png = head[9] & 16;
    recipe.shape = static_cast<PixelShape>(((head[11] >> 3) & 3) % PIXEL_SHAPE_COUNT);
    recipe.range = head[9] & 32 ? COLOURS_FULL : COLOURS_CLASSIC;
    recipe.content = size > kRecipeBytes ? data + kRecipeBytes : nullptr;
    recipe.contentBytes = size > kRecipeBytes ? size - kRecipeBytes : 0;
    return recipe;
}

const std::string& WorkDirectory() {
    // Never destroyed, so that the removal at exit can still read it.
    static const std::string* path = [] {
        // Memory-backed when the system has it: every run writes a few files.
        auto* made = new std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm/pixador-fuzz-XXXXXX"
                                                                   : "/tmp/pixador-fuzz-XXXXXX");
        if (mkdtemp(made->data()) == nullptr) std::abort();
        std::atexit([] { std::filesystem::remove_all(WorkDirectory()); });
        return made;
    }();
    return *path;
}

void WriteFile(const std::string& name, const uint8_t* content, size_t contentBytes, size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size && contentBytes > 0; ++i) bytes[i] = content[i % contentBytes];
    FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(bytes.data(), 1, size, file) != size) std::abort();
    std::fclose(file);
}

std::vector<BYTE> ReadWhole(const std::string& name) {
    std::vector<BYTE> bytes;
    FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) return bytes;
    int c;
    while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<BYTE>(c));
    std::fclose(file);
    return bytes;
}

// The host: answers from the recipe, and checks that the engine asks each question
// at most once, tells at most one failure, and asks nothing after either.
struct RecordingHost {
    const Recipe* recipe;
    bool packed = false;  // a screen is compressed: its chunks are read and reported before any question
    int reports = 0;
    int cancelAfter = -1;
    int shortQuestions = 0, overwriteQuestions = 0, failures = 0, powerOnNotes = 0;
    bool saidNo = false;

    void CheckNothingAfterTheEnd() const {
        if (saidNo || failures > 0) std::abort();
    }
};

JobHost HostFor(RecordingHost* recording) {
    ProgressSink progress{recording,
                          [](void* c, int percent) {
                              auto* host = static_cast<RecordingHost*>(c);
                              if (percent < 0 || percent > 96) std::abort();
                              host->CheckNothingAfterTheEnd();
                              ++host->reports;
                          },
                          [](void* c) -> BOOL {
                              auto* host = static_cast<RecordingHost*>(c);
                              return host->cancelAfter >= 0 && host->reports >= host->cancelAfter;
                          }};
    return JobHost{recording, progress,
                   [](void* c, const ShortDataFound* found) -> BOOL {
                       auto* host = static_cast<RecordingHost*>(c);
                       host->CheckNothingAfterTheEnd();
                       if (found->conditions == 0 || ++host->shortQuestions > 1 || (host->reports > 0 && !host->packed)) {
                           std::abort();
                       }
                       host->saidNo = !host->recipe->goOnShort;
                       return host->recipe->goOnShort;
                   },
                   [](void* c, LPCSTR) -> BOOL {
                       auto* host = static_cast<RecordingHost*>(c);
                       host->CheckNothingAfterTheEnd();
                       if (++host->overwriteQuestions > 1 || (host->reports > 0 && !host->packed)) std::abort();
                       host->saidNo = !host->recipe->replace;
                       return host->recipe->replace;
                   },
                   [](void* c, JobFailure, LPCSTR file, int) {
                       auto* host = static_cast<RecordingHost*>(c);
                       host->CheckNothingAfterTheEnd();
                       if (file == nullptr) std::abort();
                       ++host->failures;
                   },
                   [](void* c, LPCSTR screen, LPCSTR paletteName) {
                       auto* host = static_cast<RecordingHost*>(c);
                       host->CheckNothingAfterTheEnd();
                       if (screen == nullptr || paletteName == nullptr || ++host->powerOnNotes > 1) std::abort();
                   },
                   // A Convert or View says every failure through Failed.
                   [](void*, JobFailure, LPCSTR, LPCSTR) { std::abort(); }};
}

void ArmFault(const Recipe& recipe) {
    int steps = 0;
    if (recipe.fault == FAULT_ALLOCATION) {
        win16::SetAllocationFailure([steps, after = recipe.faultAfter](DWORD) mutable { return steps++ >= after; });
    } else if (recipe.fault == FAULT_WRITE) {
        win16::SetWriteFailure([steps, after = recipe.faultAfter]() mutable { return steps++ >= after; });
    }
}

void DisarmFaults() {
    win16::SetAllocationFailure({});
    win16::SetWriteFailure({});
}

// Checks what every run must hold whatever happened, and returns its result.
JobResult RunChecked(const JobRequest& request, const Recipe& recipe, RecordingHost* recording) {
    int openFiles = win16::OpenFileCount(), blocks = win16::LiveGlobalBlockCount();
    recording->cancelAfter = recipe.cancel ? recipe.cancelAfter : -1;
    JobHost host = HostFor(recording);
    JobResult result = RunJob(&request, &host);
    DisarmFaults();
    if (win16::OpenFileCount() != openFiles || win16::LiveGlobalBlockCount() != blocks) std::abort();
    if (result == JOB_DONE && (recording->failures != 0 || recording->saidNo)) std::abort();
    if (result == JOB_ENDED && recording->failures + (recording->saidNo ? 1 : 0) != 1) std::abort();
    if (result == JOB_CANCELLED && (recording->cancelAfter < 0 || recording->failures != 0)) std::abort();
    return result;
}

// Nothing but the inputs and the bitmap may be in the directory.
void CheckNoTemporaryFiles(const std::string& directory) {
    DIR* listing = opendir(directory.c_str());
    while (dirent* entry = readdir(listing)) {
        std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) std::abort();
    }
    closedir(listing);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Recipe recipe = ReadRecipe(data, size);
    const std::string& dir = WorkDirectory();
    std::string screen1 = dir + "/IN.SC7", screen2 = dir + "/TWO.SC7", paletteName = dir + "/IN.PL7",
                bitmap = dir + "/OUT.BMP";
    if (recipe.raw) {
        WriteFile(screen1, data + 1, size > 0 ? size - 1 : 0, size > 0 ? size - 1 : 0);
    } else {
        WriteFile(screen1, recipe.content, recipe.contentBytes, recipe.size1);
    }
    WriteFile(screen2, recipe.content, recipe.contentBytes, recipe.size2);
    if (recipe.palette) {
        WriteFile(paletteName, recipe.content, recipe.contentBytes, recipe.paletteSize);
    } else {
        std::remove(paletteName.c_str());
    }
    const std::vector<BYTE> before = {0x42, 0x4D, 0x01};
    if (recipe.bitmapThere) {
        WriteFile(bitmap, before.data(), before.size(), before.size());
    } else {
        std::remove(bitmap.c_str());
    }
    std::string missing = dir + "/MISSING.PL7";
    const char* named = recipe.paletteChoice == PALETTE_NAMED           ? paletteName.c_str()
                        : recipe.paletteChoice == PALETTE_NAMED_MISSING ? missing.c_str()
                                                                        : nullptr;

    // The View job's path: one screen (a pair's first) into the view image.
    std::vector<BYTE> image(VIEW_IMAGE_BYTES);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, VIEW_IMAGE_BYTES);
    if (block == 0) std::abort();
    BOOL ready = FALSE;
    // A pair is viewed as its first field alone, as the window shows one screen.
    ScreenMode viewed = recipe.mode;
    for (int mode = 0; mode < SCREEN_MODE_COUNT; ++mode) {
        if (ModeRow(static_cast<ScreenMode>(mode)).pairMode == recipe.mode) viewed = static_cast<ScreenMode>(mode);
    }
    JobRequest view{.mode = viewed,
                    .kind = JOB_VIEW,
                    .screen1 = screen1.c_str(),
                    .palette = named,
                    .viewImage = block,
                    .imageReady = &ready,
                    .range = recipe.range};
    view.content[0] = view.content[1] = recipe.contentRule;
    // Whether a screen file starts as a compressed one, which is then read first.
    auto packed = [&](const std::string& name) {
        std::vector<BYTE> start = ReadWhole(name);
        return recipe.contentRule != CONTENT_HEADERLESS && start.size() >= 7 && start[0] == 0xFD;
    };
    RecordingHost viewHost{&recipe};
    viewHost.packed = packed(screen1);
    JobResult viewResult = RunChecked(view, recipe, &viewHost);
    if ((viewResult == JOB_DONE) != (ready == TRUE)) std::abort();
    if (viewHost.overwriteQuestions != 0) std::abort();
    const BYTE* viewBytes = static_cast<const BYTE*>(GlobalLock(block));
    std::copy(viewBytes, viewBytes + VIEW_IMAGE_BYTES, image.begin());
    GlobalUnlock(block);
    GlobalFree(block);

    // The Convert job's path, with the fault armed.
    JobRequest convert{.mode = recipe.mode,
                       .kind = JOB_CONVERT,
                       .screen1 = screen1.c_str(),
                       .screen2 = screen2.c_str(),
                       .palette = named,
                       .bitmap = bitmap.c_str(),
                       .range = recipe.range,
                       .png = recipe.png,
                       .shape = recipe.shape};
    convert.content[0] = convert.content[1] = recipe.contentRule;
    RecordingHost convertHost{&recipe};
    convertHost.packed = packed(screen1) || (ModeRow(recipe.mode).fields == 2 && packed(screen2));
    ArmFault(recipe);
    JobResult converted = RunChecked(convert, recipe, &convertHost);
    if (!recipe.bitmapThere && convertHost.overwriteQuestions != 0) std::abort();
    std::vector<BYTE> file = ReadWhole(bitmap);
    static const BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (converted == JOB_DONE && recipe.png) {
        if (file.size() < 8 || !std::equal(kPngSignature, kPngSignature + 8, file.begin())) std::abort();
    } else if (converted == JOB_DONE && recipe.shape != SHAPE_SQUARE) {
        // A 24-bit .BMP of the shape's width, its rows padded to whole words.
        const ModeLayoutRow& layout = ModeLayout(recipe.mode);
        long width = ShapedWidth(layout.imageWidth, layout.imageHeight, recipe.shape, 1);
        if (static_cast<long>(file.size()) != 54 + (width * 3 + 3) / 4 * 4 * layout.imageHeight) std::abort();
    } else if (converted == JOB_DONE) {
        if (static_cast<long>(file.size()) != ModeLayout(recipe.mode).fileSize) std::abort();
    } else if (recipe.bitmapThere ? file != before : !file.empty() || std::filesystem::exists(bitmap)) {
        std::abort();  // a bitmap that was there is as it was; none is made
    }
    // One screen both viewed and converted: the .BMP is the view image behind its
    // 14-byte file header, and the view image holds nothing after it.
    if (converted == JOB_DONE && viewResult == JOB_DONE && viewed == recipe.mode && !recipe.png &&
        recipe.shape == SHAPE_SQUARE) {
        size_t packed = file.size() - 14;
        if (!std::equal(file.begin() + 14, file.end(), image.begin())) std::abort();
        if (std::any_of(image.begin() + static_cast<long>(packed), image.end(), [](BYTE b) { return b != 0; })) {
            std::abort();
        }
    }
    CheckNoTemporaryFiles(dir);
    return 0;
}
