// libFuzzer target: arbitrary screen and palette files through loading, the
// short-data rule, enlarging, chunked reading and EmitBitmap, to the view image
// (the View job's path) and to a whole-or-nothing .BMP (pixador-convert's path).
//
// An input is a small recipe, so that file sizes around every limit are reached
// without megabytes of input:
//   byte 0     bits 0-1 mode; bit 2 a .PL7 beside the screen; bit 3 convert short
//              data anyway; bit 4 cancel after `byte 8` reports; bit 5 the rest of
//              the input is screen 1's whole file, as it is
//   bytes 1-3  screen 1's file size (little-endian, modulo 70,000)
//   bytes 4-6  screen 2's file size, likewise (interlaced mode)
//   byte 7     the .PL7's size, modulo 40
//   byte 8     reports before cancelling
//   the rest   content, repeated to fill every file
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/convert.h"
#include "core/bitmap.h"
#include "jobs/loading.h"
#include "win16/kernel_faults.h"

namespace {

constexpr size_t kRecipeBytes = 9;
constexpr uint32_t kLargestFile = 70000;  // past the 65,536-byte segment

struct Recipe {
    ScreenMode mode;
    bool palette, force, cancel, raw;
    uint32_t size1, size2, paletteSize;
    int cancelAfter;
    const uint8_t* content;
    size_t contentBytes;
};

Recipe ReadRecipe(const uint8_t* data, size_t size) {
    uint8_t head[kRecipeBytes] = {};
    for (size_t i = 0; i < kRecipeBytes && i < size; ++i) head[i] = data[i];
    Recipe recipe;
    recipe.mode = static_cast<ScreenMode>(head[0] & 3);
    recipe.palette = head[0] & 4;
    recipe.force = head[0] & 8;
    recipe.cancel = head[0] & 16;
    recipe.raw = head[0] & 32;
    recipe.size1 = (head[1] | head[2] << 8 | head[3] << 16) % kLargestFile;
    recipe.size2 = (head[4] | head[5] << 8 | head[6] << 16) % kLargestFile;
    recipe.paletteSize = head[7] % 40;
    recipe.cancelAfter = head[8];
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

struct Cancelling {
    int reports = 0;
    int after = -1;
};

ProgressSink SinkFor(Cancelling* cancelling) {
    return ProgressSink{cancelling, [](void* context, int) { ++static_cast<Cancelling*>(context)->reports; },
                        [](void* context) -> BOOL {
                            auto* c = static_cast<Cancelling*>(context);
                            return c->after >= 0 && c->reports >= c->after;
                        }};
}

// The View job's path: one screen into the view image. Returns the image when
// the emission completed, else nothing.
std::vector<BYTE> ViewPath(const Recipe& recipe, const std::string& screenName) {
    std::vector<BYTE> completed;
    OFSTRUCT info;
    LoadedFile screen = NO_FILE, palette = NO_FILE;
    HFILE handle = OpenFile(screenName.c_str(), &info, OF_READ);
    if (handle == HFILE_ERROR) std::abort();
    LoadScreenFile(handle, &screen);
    ScreenMode mode = recipe.mode == SC7INT ? SC7 : recipe.mode;  // pairs are never viewed
    if (mode == SC7) FindPaletteFile(screenName.c_str(), &palette);
    bool go = true;
    const LoadedFile* found = palette.handle != HFILE_ERROR ? &palette : nullptr;
    if (CheckScreenSizes(JOB_VIEW, mode, screen.length, 0, found) == SIZES_SHORT) {
        go = recipe.force && EnlargeShortData(&screen.block, screen.length);
    }
    if (go && screen.block != 0 && !(palette.handle != HFILE_ERROR && palette.length != 0 && palette.block == 0)) {
        Cancelling cancelling;
        cancelling.after = recipe.cancel ? recipe.cancelAfter : -1;
        ProgressSink progress = SinkFor(&cancelling);
        bool read = ReadBlockWithProgress(screen.handle, screen.block, ScreenBytesToRead(screen.length), &progress) &&
                    (palette.block == 0 ||
                     ReadBlockWithProgress(palette.handle, palette.block, palette.length, &progress));
        if (read) {
            std::vector<BYTE> image(VIEW_IMAGE_BYTES);
            BOOL ready = FALSE;
            BitmapSink sink = MemorySink(image.data(), VIEW_IMAGE_BYTES, &ready);
            ScreenData data = LockScreenData(screen.block);
            PaletteData colours = palette.block != 0 ? LockScreenData(palette.block) : PaletteData{nullptr, 0};
            EmitResult result = EmitBitmap(&sink, mode, &data, nullptr, palette.block != 0 ? &colours : nullptr,
                                           &progress);
            UnlockScreenData(screen.block);
            if (palette.block != 0) UnlockScreenData(palette.block);
            if ((result == EMIT_COMPLETED) != (ready == TRUE)) std::abort();
            if (result == EMIT_FAILED) std::abort();  // the view image always has room
            if (result == EMIT_COMPLETED) completed = std::move(image);
        }
    }
    ReleaseLoadedFile(&screen);
    ReleaseLoadedFile(&palette);
    return completed;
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

long FileSize(const std::string& name) {
    FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) return -1;
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    std::fclose(file);
    return size;
}

// Nothing but the inputs and (after success) the bitmap may be in the directory.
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
    static FILE* messages = std::fopen("/dev/null", "w");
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
    std::remove(bitmap.c_str());

    int openFiles = win16::OpenFileCount(), blocks = win16::LiveGlobalBlockCount();
    std::vector<BYTE> viewed = ViewPath(recipe, screen1);
    if (win16::OpenFileCount() != openFiles || win16::LiveGlobalBlockCount() != blocks) std::abort();

    Cancelling cancelling;
    cancelling.after = recipe.cancel ? recipe.cancelAfter : -1;
    ProgressSink progress = SinkFor(&cancelling);
    ConvertRequest request{recipe.mode, screen1.c_str(), screen2.c_str(), nullptr, bitmap.c_str(), recipe.force, true};
    ConvertResult result = ConvertScreenToBitmap(request, &progress, messages);
    if (win16::OpenFileCount() != openFiles || win16::LiveGlobalBlockCount() != blocks) std::abort();
    long written = FileSize(bitmap);
    if (result == CONVERT_DONE && written != ModeLayout(recipe.mode).fileSize) std::abort();
    if (result != CONVERT_DONE && written != -1) std::abort();
    // One screen both viewed and converted: the .BMP is the view image behind a
    // 14-byte file header, and the view image holds nothing after it.
    if (result == CONVERT_DONE && !viewed.empty() && recipe.mode != SC7INT) {
        std::vector<BYTE> file = ReadWhole(bitmap);
        size_t packed = file.size() - 14;
        if (!std::equal(file.begin() + 14, file.end(), viewed.begin())) std::abort();
        if (std::any_of(viewed.begin() + packed, viewed.end(), [](BYTE b) { return b != 0; })) std::abort();
    }
    CheckNoTemporaryFiles(dir);
    return 0;
}
