// Generated benchmark inputs: noise that exercises every colour path.
#include "bench/bench_inputs.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace bench {

const std::vector<BYTE>& ScreenDataFor(ScreenMode mode, int which) {
    static std::map<std::pair<int, int>, std::vector<BYTE>> made;
    auto key = std::make_pair(static_cast<int>(mode), which);
    auto found = made.find(key);
    if (found != made.end()) return found->second;
    // The picture, and up to the end of the palette table where the dump has one.
    const ScreenModeRow& row = ModeRow(mode);
    size_t length = static_cast<size_t>(row.pictureBytes);
    if (row.paletteOffset != 0) length = std::max<size_t>(length, row.paletteOffset + 2 * SC7_PALETTE_ENTRIES);
    std::vector<BYTE> data(length);
    unsigned state = 0x9E3779B9u + static_cast<unsigned>(which);
    for (BYTE& byte : data) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<BYTE>(state >> 24);
    }
    return made.emplace(key, std::move(data)).first->second;
}

long FileBytes(ScreenMode mode) { return ModeLayout(mode).fileSize; }

long MemoryBytes(ScreenMode mode) {
    const ModeLayoutRow& layout = ModeLayout(mode);
    return 40 + 4L * layout.colourEntries + static_cast<long>(layout.bytesPerRow) * layout.imageHeight;
}

const std::string& ScratchDirectory() {
    // Never destroyed, so that the removal at exit can still read it.
    static const std::string* path = [] {
        char pattern[] = "/tmp/pixador-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) std::abort();
        std::atexit([] { std::filesystem::remove_all(ScratchDirectory()); });
        return new std::string(pattern);
    }();
    return *path;
}

}  // namespace bench
