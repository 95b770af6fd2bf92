// Making MSX screens from a JPEG photograph of 768 × 512 pixels, per mode: the whole
// conversion (reading the JPEG, fitting, colours, the screen file in memory; and
// the same through the job, from a file to a file) next to libjpeg-turbo decoding
// the same JPEG alone. Each iteration of EncodeJpeg decodes the
// JPEG alone and then converts it, timing both by the thread's CPU clock, so that the
// ratio (the counter decodes, which bench/encode_ratio.sh prints) compares the two
// under the same load of a shared machine.
// The photograph is Debian's python3-skimage motorcycle (PIXADOR_BENCH_PHOTO names
// another), fitted to 768 × 512 and saved at quality 90; without it, a made-up one.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/encode.h"
#include "core/fit.h"
#include "core/picture_file.h"
#include "jobs/make_screen.h"
#include "jobs/outfile.h"
#include "tests/support/picture_fixtures.h"

namespace {

RgbImage MadeUpPhotograph() {
    RgbImage image;
    image.Resize(768, 512);
    unsigned noise = 12345;
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 768; ++x) {
            noise = noise * 1103515245 + 12345;
            int n = static_cast<int>((noise >> 16) % 25) - 12;
            BYTE* p = image.Row(y) + 3 * x;
            p[0] = static_cast<BYTE>(std::clamp(static_cast<int>(255.0 * x / 768) + n, 0, 255));
            p[1] = static_cast<BYTE>(std::clamp(static_cast<int>(128 + 120 * std::sin(y * 0.03 + x * 0.01)) + n, 0, 255));
            p[2] = static_cast<BYTE>(std::clamp((x ^ y) & 255, 0, 255));
        }
    }
    return image;
}

const std::vector<BYTE>& Photograph() {
    static const std::vector<BYTE> jpeg = [] {
        const char* name = std::getenv("PIXADOR_BENCH_PHOTO");
        if (name == nullptr) name = "/usr/lib/python3/dist-packages/skimage/data/motorcycle_left.png";
        std::ifstream in(name, std::ios::binary);
        std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        RgbImage picture, fitted;
        if (ReadPicture(bytes.data(), bytes.size(), ReadOptions{}, &picture, nullptr) == READ_OK) {
            FitPicture(picture, 768, 512, FIT_CROP, ASPECT_SQUARE, Rgb8{}, &fitted);
        } else {
            std::fprintf(stderr, "bench: %s cannot be read; a made-up photograph instead\n", name);
            fitted = MadeUpPhotograph();
        }
        return fixtures::MakeJpeg(fitted.width, fitted.height, fitted.pixels, 90, 0, false, false, true);
    }();
    return jpeg;
}

// libjpeg-turbo alone: the JPEG into RGB rows.
void DecodeAlone(const std::vector<BYTE>& jpeg, std::vector<BYTE>* rgb) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    rgb->resize(static_cast<size_t>(info.output_width) * info.output_height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgb->data() + static_cast<size_t>(info.output_scanline) * info.output_width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(rgb->data());
}

double ThreadSeconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

void DecodeJpeg(benchmark::State& state) {
    const std::vector<BYTE>& jpeg = Photograph();
    std::vector<BYTE> rgb;
    for (auto _ : state) DecodeAlone(jpeg, &rgb);
}
BENCHMARK(DecodeJpeg);

// The conversion as pixador-convert would run it, to a screen file in memory; its
// time is the conversion's alone, and `decodes` how many decodings of the same JPEG
// it costs.
void EncodeJpeg(benchmark::State& state) {
    const EncodeMode mode = static_cast<EncodeMode>(state.range(0));
    const std::vector<BYTE>& jpeg = Photograph();
    const EncodeOptions options = DefaultEncodeOptions(mode);
    std::vector<BYTE> rgb;
    double decoding = 0, converting = 0;
    for (auto _ : state) {
        double start = ThreadSeconds();
        DecodeAlone(jpeg, &rgb);
        double decoded = ThreadSeconds();
        RgbImage picture;
        EncodedScreen screen;
        std::vector<BYTE> file;
        bool done = ReadPicture(jpeg.data(), jpeg.size(), ReadOptions{}, &picture, nullptr) == READ_OK &&
                EncodePicture(picture, options, &screen) == ENCODE_OK;
        if (done) {
            file.resize(ScreenFileBytes(screen));
            MemoryBlock block{file.data(), static_cast<DWORD>(file.size()), 0};
            ByteSink sink = MemorySink(&block);
            done = WriteScreenFile(screen, 0, &sink);
        }
        if (!done) state.SkipWithError("the conversion failed");
        benchmark::DoNotOptimize(file.data());
        double converted = ThreadSeconds();
        decoding += decoded - start;
        converting += converted - decoded;
        state.SetIterationTime(converted - decoded);
    }
    state.counters["decodes"] = converting / decoding;
    state.SetLabel(std::string("sc") + EncodeModeRowOf(mode).screenNumber);
}
BENCHMARK(EncodeJpeg)->DenseRange(0, ENCODE_MODE_COUNT - 1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same through the job that pixador-convert and the window run: the JPEG read
// from a file, the screen file written to a temporary file and put in place (over
// the last iteration's), in a folder of memory where the system has one.
void MakeScreenFile(benchmark::State& state) {
    const EncodeMode mode = static_cast<EncodeMode>(state.range(0));
    if (EncodeModeRowOf(mode).decodeMode < 0) {
        state.SkipWithError("PIXADOR cannot decode the mode yet");
        return;
    }
    char folder[] = "/dev/shm/pixador-bench-XXXXXX";
    char fallback[] = "/tmp/pixador-bench-XXXXXX";
    const char* made = mkdtemp(folder) != nullptr ? folder : mkdtemp(fallback);
    if (made == nullptr) {
        state.SkipWithError("no folder to write in");
        return;
    }
    std::string picture = std::string(made) + "/photo.jpg", screen = std::string(made) + "/PHOTO.SCR";
    const std::vector<BYTE>& jpeg = Photograph();
    std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                                  static_cast<std::streamsize>(jpeg.size()));
    MakeRequest request;
    request.picture = picture.c_str();
    request.options = DefaultEncodeOptions(mode);
    request.screens[0] = screen.c_str();
    request.outputFlags = OUTPUT_REPLACE;
    ProgressSink silent{nullptr, [](void*, int) {}, [](void*) -> BOOL { return FALSE; }};
    JobHost host{nullptr, silent, [](void*, const ShortDataFound*) -> BOOL { return FALSE; },
                 [](void*, LPCSTR) -> BOOL { return TRUE; }, [](void*, JobFailure, LPCSTR, int) {}, nullptr, nullptr};
    std::vector<BYTE> rgb;
    double decoding = 0, converting = 0;
    for (auto _ : state) {
        double start = ThreadSeconds();
        DecodeAlone(jpeg, &rgb);
        double decoded = ThreadSeconds();
        if (RunMakeScreenJob(&request, &host) != JOB_DONE) state.SkipWithError("the job failed");
        double converted = ThreadSeconds();
        decoding += decoded - start;
        converting += converted - decoded;
        state.SetIterationTime(converted - decoded);
    }
    state.counters["decodes"] = converting / decoding;
    state.SetLabel(std::string("sc") + EncodeModeRowOf(mode).screenNumber);
    std::remove(screen.c_str());
    std::remove(picture.c_str());
    rmdir(made);
}
BENCHMARK(MakeScreenFile)->DenseRange(0, ENCODE_MODE_COUNT - 1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
