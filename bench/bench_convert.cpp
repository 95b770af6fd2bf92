// A whole pixador-convert conversion in-process, per mode: opening and measuring
// the screen files, reading them, emitting and renaming the bitmap into place.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_inputs.h"
#include "cli/convert.h"
#include "tests/support/bsave.h"

namespace {

void Ignore(void*, int) {}
BOOL NeverCancelled(void*) { return FALSE; }


// Aborts the whole run when the dump cannot be written, so no timing is taken on a missing or
// partial input.
std::string WriteDump(const std::string& name, const std::vector<BYTE>& data) {
    std::string path = bench::ScratchDirectory() + "/" + name;
    if (!WriteBsaveFile(path, data)) std::abort();
    return path;
}

// Both dumps are written before the timed loop; their noise differs because the field number (0 or
// 1) offsets the generator's seed.
void WholeConversion(benchmark::State& state) {
    ScreenMode mode = static_cast<ScreenMode>(state.range(0));
    std::string first = WriteDump(std::string("first.") + ModeRow(mode).optionName, bench::ScreenDataFor(mode, 0));
    std::string second = WriteDump(std::string("second.") + ModeRow(mode).optionName, bench::ScreenDataFor(mode, 1));
    std::string bitmap = bench::ScratchDirectory() + "/whole.bmp";
    // The paths are named strings rather than temporaries so that these pointers stay valid
    // through every iteration.
    ConvertRequest request{mode, first.c_str(), second.c_str(), nullptr, bitmap.c_str(), false, true};
    ProgressSink silent = {nullptr, Ignore, NeverCancelled};
    for (auto _ : state) {
        if (ConvertScreenToBitmap(request, &silent, stderr) != CONVERT_DONE) state.SkipWithError("conversion failed");
    }
    // The rate counts the bytes of the finished .BMP, not those of the dumps read.
    state.SetBytesProcessed(state.iterations() * bench::FileBytes(mode));
    state.SetLabel(ModeRow(mode).optionName);
}

}  // namespace

// DenseRange includes both ends, hence the - 1. Wall-clock time also counts waits on the disk,
// which CPU time would miss.
BENCHMARK(WholeConversion)->DenseRange(0, SCREEN_MODE_COUNT - 1)->UseRealTime();
