// A whole pixador-convert conversion in-process, per mode: opening and measuring
// the screen files, reading them, emitting and renaming the bitmap into place.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_inputs.h"
#include "cli/convert.h"

namespace {

void Ignore(void*, int) {}
BOOL NeverCancelled(void*) { return FALSE; }

const char* kModeNames[] = {"SC7", "SC7INT", "SC8", "SC12"};

std::string WriteDump(const std::string& name, const std::vector<BYTE>& data) {
    std::string path = bench::ScratchDirectory() + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    const BYTE header[7] = {0xFE, 0, 0, static_cast<BYTE>(data.size() - 1), static_cast<BYTE>((data.size() - 1) >> 8), 0, 0};
    std::fwrite(header, 1, sizeof header, file);
    std::fwrite(data.data(), 1, data.size(), file);
    std::fclose(file);
    return path;
}

void WholeConversion(benchmark::State& state) {
    ScreenMode mode = static_cast<ScreenMode>(state.range(0));
    std::string first = WriteDump(std::string("first.") + kModeNames[mode], bench::ScreenDataFor(mode, 0));
    std::string second = WriteDump(std::string("second.") + kModeNames[mode], bench::ScreenDataFor(mode, 1));
    std::string bitmap = bench::ScratchDirectory() + "/whole.bmp";
    ConvertRequest request{mode, first.c_str(), second.c_str(), nullptr, bitmap.c_str(), false, true};
    ProgressSink silent = {nullptr, Ignore, NeverCancelled};
    for (auto _ : state) {
        if (ConvertScreenToBitmap(request, &silent, stderr) != CONVERT_DONE) state.SkipWithError("conversion failed");
    }
    state.SetBytesProcessed(state.iterations() * bench::FileBytes(mode));
    state.SetLabel(kModeNames[mode]);
}

}  // namespace

BENCHMARK(WholeConversion)->DenseRange(SC7, SC12)->UseRealTime();
