// The view image and .BMP files of each mode, and PNG files of the same pictures,
// per mode, with memcpy and write() of the bitmap's number of bytes as the yardsticks.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/bench_inputs.h"
#include "core/bitmap.h"
#include "core/png.h"
#include "win16/kernel.h"

namespace {

void Ignore(void*, int) {}
BOOL NeverCancelled(void*) { return FALSE; }
const ProgressSink kSilent = {nullptr, Ignore, NeverCancelled};


struct Sources {
    ScreenData first, second;
};

Sources SourcesFor(ScreenMode mode) {
    const std::vector<BYTE>& first = bench::ScreenDataFor(mode, 0);
    const std::vector<BYTE>& second = bench::ScreenDataFor(mode, ModeRow(mode).fields == 2 ? 1 : 0);
    return Sources{{first.data(), static_cast<DWORD>(first.size())}, {second.data(), static_cast<DWORD>(second.size())}};
}

// The picture of `mode`: of a pair of fields in a file, of one screen in the view
// image (the first field alone, each of its lines doubled).
Picture PictureFor(ScreenMode mode, const Sources& sources, bool inMemory) {
    Picture picture;
    MakePicture(&picture, mode, sources.first, inMemory ? &sources.first : &sources.second, nullptr, COLOURS_CLASSIC);
    return picture;
}

void EmitToMemory(benchmark::State& state) {
    ScreenMode mode = static_cast<ScreenMode>(state.range(0));
    Sources sources = SourcesFor(mode);
    Picture picture = PictureFor(mode, sources, true);
    // A View's image, or more for an interlaced pair of full-colour screens, which
    // is only ever converted to a file.
    std::vector<BYTE> image(std::max<size_t>(VIEW_IMAGE_BYTES, bench::MemoryBytes(mode)));
    for (auto _ : state) {
        if (EmitViewImage(image.data(), static_cast<DWORD>(image.size()), &picture, &kSilent) != EMIT_COMPLETED) {
            state.SkipWithError("emission failed");
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bench::MemoryBytes(mode));
    state.SetLabel(ModeRow(mode).optionName);
}

// The decoder alone: every row of the picture one after the other into one
// buffer, as the view image gets them (a mode of tiles a tile row at a time) but
// without the writer around it.
void DecodeRows(benchmark::State& state) {
    ScreenMode mode = static_cast<ScreenMode>(state.range(0));
    Sources sources = SourcesFor(mode);
    Picture picture = PictureFor(mode, sources, true);
    const ModeLayoutRow& layout = ModeLayout(mode);
    const size_t rowBytes = static_cast<size_t>(layout.bytesPerRow);
    std::vector<BYTE> rows(rowBytes * layout.imageHeight);
    const TileRowDecoder decodeTileRow = ModeRow(mode).decodeTileRow;
    for (auto _ : state) {
        if (decodeTileRow != nullptr) {
            for (int y = 0; y < layout.imageHeight; y += TILE_ROWS) {
                decodeTileRow(picture, y / TILE_ROWS, rows.data() + rowBytes * y, static_cast<ptrdiff_t>(rowBytes));
            }
        } else {
            for (int y = 0; y < layout.imageHeight; ++y) DecodePictureRow(picture, y, rows.data() + rowBytes * y);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(rows.size()));
    state.SetLabel(ModeRow(mode).optionName);
}

void EmitToFile(benchmark::State& state) {
    ScreenMode mode = static_cast<ScreenMode>(state.range(0));
    Sources sources = SourcesFor(mode);
    Picture picture = PictureFor(mode, sources, false);
    std::string name = bench::ScratchDirectory() + "/emit.bmp";
    for (auto _ : state) {
        OFSTRUCT info;
        HFILE file = OpenFile(name.c_str(), &info, OF_CREATE);
        ByteSink sink = FileSink(file);
        EmitResult result = EmitBmp(&sink, &picture, BITMAP_FILE, &kSilent);
        if (_lclose(file) != 0 || result != EMIT_COMPLETED) state.SkipWithError("writing failed");
    }
    state.SetBytesProcessed(state.iterations() * bench::FileBytes(mode));
    state.SetLabel(ModeRow(mode).optionName);
}

// EmitToFile's pictures as PNG files. Bytes are counted as the bitmap's, so that
// the two rates compare; png_bytes is what the compression left of them.
void EmitPngToFile(benchmark::State& state) {
    ScreenMode mode = static_cast<ScreenMode>(state.range(0));
    Sources sources = SourcesFor(mode);
    Picture picture = PictureFor(mode, sources, false);
    std::string name = bench::ScratchDirectory() + "/emit.png";
    for (auto _ : state) {
        OFSTRUCT info;
        HFILE file = OpenFile(name.c_str(), &info, OF_CREATE);
        ByteSink sink = FileSink(file);
        EmitResult result = EmitPng(&sink, &picture, &kSilent);
        if (_lclose(file) != 0 || result != EMIT_COMPLETED) state.SkipWithError("writing failed");
    }
    state.SetBytesProcessed(state.iterations() * bench::FileBytes(mode));
    state.counters["png_bytes"] = static_cast<double>(std::filesystem::file_size(name));
    state.SetLabel(ModeRow(mode).optionName);
}

// The same number of bytes as the memory sink of a mode, copied in one memcpy.
void PlainMemcpy(benchmark::State& state) {
    ScreenMode mode = static_cast<ScreenMode>(state.range(0));
    size_t bytes = static_cast<size_t>(bench::MemoryBytes(mode));
    std::vector<BYTE> source(bytes, 0x5A), target(bytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes));
    state.SetLabel(ModeRow(mode).optionName);
}

// The same number of bytes as a mode's .BMP file: create, one write(), close.
void PlainWrite(benchmark::State& state) {
    ScreenMode mode = static_cast<ScreenMode>(state.range(0));
    size_t bytes = static_cast<size_t>(bench::FileBytes(mode));
    std::vector<BYTE> source(bytes, 0x5A);
    std::string name = bench::ScratchDirectory() + "/write.bmp";
    for (auto _ : state) {
        int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        bool ok = descriptor >= 0 && ::write(descriptor, source.data(), bytes) == static_cast<ssize_t>(bytes);
        if (descriptor < 0 || ::close(descriptor) != 0 || !ok) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes));
    state.SetLabel(ModeRow(mode).optionName);
}

void EveryMode(benchmark::internal::Benchmark* benchmark) {
    for (int mode = 0; mode < SCREEN_MODE_COUNT; ++mode) benchmark->Arg(mode);
}

}  // namespace

BENCHMARK(EmitToMemory)->Apply(EveryMode);
BENCHMARK(DecodeRows)->Apply(EveryMode);
BENCHMARK(PlainMemcpy)->Apply(EveryMode);
BENCHMARK(EmitToFile)->Apply(EveryMode)->UseRealTime();  // the disk's time counts too
BENCHMARK(EmitPngToFile)->Apply(EveryMode)->UseRealTime();
BENCHMARK(PlainWrite)->Apply(EveryMode)->UseRealTime();
