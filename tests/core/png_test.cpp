// PNG files: every mode in both colour ranges read back by libpng and compared with
// the .BMP of the same picture; its chunks, its reports, cancelling and failing.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "core/png.h"
#include "tests/support/decoded_image.h"
#include "tests/support/noise.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/temp_dir.h"
#include "win16/kernel.h"
#include "win16/kernel_faults.h"

namespace {

using Bytes = std::vector<BYTE>;

// What each mode becomes, written out here rather than taken from the mode table.
struct Form {
    ScreenMode mode;
    int colourType;
    int bitDepth;
    size_t entries;
};
constexpr int P = PNG_COLOR_TYPE_PALETTE, RGB = PNG_COLOR_TYPE_RGB;
constexpr Form kForms[SCREEN_MODE_COUNT] = {
    {SC7, P, 4, 16},    {SC7INT, P, 4, 16}, {SC8, P, 8, 256},    {SC12, RGB, 8, 0},    {SC5, P, 4, 16},
    {SC6, P, 2, 4},     {SC10, RGB, 8, 0},  {SC11, RGB, 8, 0},   {SC5INT, P, 4, 16},   {SC6INT, P, 2, 4},
    {SC8INT, P, 8, 256}, {SC10INT, RGB, 8, 0}, {SC11INT, RGB, 8, 0}, {SC12INT, RGB, 8, 0},
    // The pattern modes: colour codes of 4 bits.
    {SC2, P, 4, 16},    {SC3, P, 4, 16},    {SC4, P, 4, 16},
};

// Noise as long as the picture, or to the end of the palette table where the dump
// has one, so that the table's colours are noise too.
Bytes Noise(const ScreenModeRow& row, unsigned seed) {
    size_t length = static_cast<size_t>(row.pictureBytes);
    if (row.paletteOffset != 0) length = std::max<size_t>(length, row.paletteOffset + MSX_PALETTE_BYTES);
    return NoiseBytes(length, seed);
}

ScreenData View(const Bytes& b) { return ScreenData{b.data(), static_cast<DWORD>(b.size())}; }

// The screens of a picture: a pair's fields differ.
struct Source {
    Bytes first, second;
    explicit Source(ScreenMode mode) : first(Noise(ModeRow(mode), 1)), second(Noise(ModeRow(mode), 2)) {}
};

Picture PictureOf(ScreenMode mode, const Source& source, ColourRange range) {
    Picture picture;
    ScreenData first = View(source.first), second = View(source.second);
    MakePicture(&picture, mode, first, ModeRow(mode).fields == 2 ? &second : nullptr, nullptr, range);
    return picture;
}

// A ProgressSink that also notes the file's length at every report (_llseek writes
// out what the kernel holds back), so that a test sees what was written by then.
struct Watcher {
    ProgressRecorder recorder;
    HFILE file = HFILE_ERROR;
    std::vector<LONG> lengths;

    ProgressSink Sink() {
        return ProgressSink{this,
                            [](void* c, int percent) {
                                auto* w = static_cast<Watcher*>(c);
                                w->recorder.reports.push_back(percent);
                                w->lengths.push_back(_llseek(w->file, 0, FILE_CURRENT));
                            },
                            [](void* c) -> BOOL {
                                ProgressRecorder& r = static_cast<Watcher*>(c)->recorder;
                                return r.cancelAt != 0 && r.reports.size() >= r.cancelAt;
                            }};
    }
};

struct Written {
    Bytes bytes;
    EmitResult result;
    HFILE closed;  // what _lclose said
};

enum Kind { BMP, PNG };

Written Write(Kind kind, const Picture& picture, Watcher& watcher) {
    TempDir dir;
    std::string name = dir.File(kind == PNG ? "out.png" : "out.bmp");
    OFSTRUCT info;
    HFILE file = OpenFile(name.c_str(), &info, OF_CREATE);
    EXPECT_NE(file, HFILE_ERROR);
    watcher.file = file;
    ProgressSink progress = watcher.Sink();
    ByteSink sink = FileSink(file);
    EmitResult result = kind == PNG ? EmitPng(&sink, &picture, &progress) : EmitBmp(&sink, &picture, BITMAP_FILE, &progress);
    HFILE closed = _lclose(file);
    return {ReadWholeFile(name), result, closed};
}

Written Write(Kind kind, const Picture& picture) {
    Watcher watcher;
    return Write(kind, picture, watcher);
}

std::string Name(ScreenMode mode, ColourRange range) {
    return std::string(ModeRow(mode).optionName) + (range == COLOURS_FULL ? "_full" : "_classic");
}

class EveryMode : public testing::TestWithParam<std::tuple<int, ColourRange>> {};

TEST(PngForms, OneRowAModeInOrder) {
    for (int mode = 0; mode < SCREEN_MODE_COUNT; ++mode) EXPECT_EQ(kForms[mode].mode, mode);
}

TEST_P(EveryMode, PngHoldsTheBitmapsPixelsAndOnlyTheFourChunks) {
    ScreenMode mode = static_cast<ScreenMode>(std::get<0>(GetParam()));
    ColourRange range = std::get<1>(GetParam());
    const Form& form = kForms[mode];
    Source source(mode);
    Picture picture = PictureOf(mode, source, range);

    Watcher bmpWatcher, pngWatcher;
    Written bmp = Write(BMP, picture, bmpWatcher);
    Written png = Write(PNG, picture, pngWatcher);
    ASSERT_EQ(bmp.result, EMIT_COMPLETED);
    ASSERT_EQ(png.result, EMIT_COMPLETED);
    ASSERT_EQ(png.closed, 0);
    EXPECT_EQ(pngWatcher.recorder.reports, bmpWatcher.recorder.reports) << "the same progress as the bitmap's";

    DecodedImage fromBmp = DecodeBmp(bmp.bytes);
    DecodedImage fromPng = DecodePng(png.bytes);
    ASSERT_TRUE(fromBmp.ok) << fromBmp.error;
    ASSERT_TRUE(fromPng.ok) << fromPng.error;
    EXPECT_EQ(fromPng.width, fromBmp.width);
    EXPECT_EQ(fromPng.height, fromBmp.height);
    EXPECT_EQ(fromPng.colourType, form.colourType);
    EXPECT_EQ(fromPng.bitDepth, form.bitDepth);
    ASSERT_EQ(fromPng.palette.size(), form.entries);
    for (size_t i = 0; i < form.entries; ++i) EXPECT_EQ(fromPng.palette[i], fromBmp.palette[i]) << "entry " << i;
    ASSERT_EQ(fromPng.pixels.size(), fromBmp.pixels.size());
    for (int y = 0; y < fromBmp.height; ++y) {
        for (int x = 0; x < fromBmp.width; ++x) {
            ASSERT_EQ(fromPng.At(x, y), fromBmp.At(x, y)) << "x " << x << ", y " << y;
        }
    }
    // Noise uses every index, so none of them went astray in the packing.
    std::set<uint32_t> values(fromPng.pixels.begin(), fromPng.pixels.end());
    if (form.entries > 0) { EXPECT_EQ(values.size(), form.entries); }

    std::vector<std::string> expected{"IHDR"};
    if (form.entries > 0) expected.push_back("PLTE");
    std::vector<std::string> types = PngChunkTypes(png.bytes);
    ASSERT_GE(types.size(), expected.size() + 2);
    for (size_t i = expected.size(); i + 1 < types.size(); ++i) expected.push_back("IDAT");
    expected.push_back("IEND");
    EXPECT_EQ(types, expected);

    // The same picture made again from copies of its screens writes the same bytes.
    Source again(mode);
    EXPECT_EQ(Write(PNG, PictureOf(mode, again, range)).bytes, png.bytes);
}

INSTANTIATE_TEST_SUITE_P(Png, EveryMode,
                         testing::Combine(testing::Range(0, SCREEN_MODE_COUNT),
                                          testing::Values(COLOURS_CLASSIC, COLOURS_FULL)),
                         [](const testing::TestParamInfo<EveryMode::ParamType>& info) {
                             return Name(static_cast<ScreenMode>(std::get<0>(info.param)), std::get<1>(info.param));
                         });

TEST(Png, ReportsLikeTheBitmapFile) {
    // 3 after IHDR, 5 after PLTE, then one a line from 10, 2 more each time the
    // lines still to come are a multiple of 5: 96 after the last.
    std::vector<int> expected{3, 5};
    int percent = 10;
    for (int line = 0; line < 212; ++line) {
        if ((211 - line) % 5 == 0) percent += 2;
        expected.push_back(percent);
    }
    ASSERT_EQ(expected.back(), 96);
    for (ScreenMode mode : {SC8, SC6INT}) {
        Source source(mode);
        Watcher watcher;
        Write(PNG, PictureOf(mode, source, COLOURS_CLASSIC), watcher);
        EXPECT_EQ(watcher.recorder.reports, expected) << ModeRow(mode).optionName;
    }
}

// Cancelling right after report k leaves what was written by then and no more:
// the signature and IHDR (8 + 25 bytes), then PLTE (12 + 3 bytes an entry), then
// a part of the rows; never IEND.
TEST(Png, CancelStopsRightAfterTheReport) {
    struct Case {
        ScreenMode mode;
        size_t cancelAt;
        LONG length;  // -1: somewhere in the rows
    };
    const Case cases[] = {
        {SC6, 1, 33},   {SC6, 2, 33 + 12 + 3 * 4}, {SC8, 2, 33 + 12 + 3 * 256}, {SC12, 2, 33},
        {SC6, 150, -1}, {SC12INT, 100, -1},        {SC8, 214, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ModeRow(c.mode).optionName) + " cancelled at report " + std::to_string(c.cancelAt));
        Source source(c.mode);
        Picture picture = PictureOf(c.mode, source, COLOURS_CLASSIC);
        Written whole = Write(PNG, picture);
        Watcher watcher;
        watcher.recorder.cancelAt = c.cancelAt;
        Written cancelled = Write(PNG, picture, watcher);
        EXPECT_EQ(cancelled.result, EMIT_CANCELLED);
        ASSERT_EQ(watcher.recorder.reports.size(), c.cancelAt);
        EXPECT_EQ(static_cast<LONG>(cancelled.bytes.size()), watcher.lengths.back()) << "nothing after the report";
        if (c.length >= 0) { EXPECT_EQ(static_cast<LONG>(cancelled.bytes.size()), c.length); }
        ASSERT_LT(cancelled.bytes.size(), whole.bytes.size());
        EXPECT_TRUE(std::equal(cancelled.bytes.begin(), cancelled.bytes.end(), whole.bytes.begin()))
            << "the beginning of the whole file";
    }
}

// A write that fails ends the writing with EMIT_FAILED at once, and libpng says
// nothing on stderr.
TEST(Png, FailedWriteFails) {
    struct Case {
        const char* what;
        bool closeFirst;  // the handle is no longer open: the very first write fails
    };
    for (const Case& c : {Case{"a full disk", false}, Case{"a closed file", true}}) {
        SCOPED_TRACE(c.what);
        Source source(SC12INT);  // its noise far exceeds what the kernel holds back
        Picture picture = PictureOf(SC12INT, source, COLOURS_CLASSIC);
        TempDir dir;
        OFSTRUCT info;
        HFILE file = OpenFile(dir.File("out.png").c_str(), &info, OF_CREATE);
        ASSERT_NE(file, HFILE_ERROR);
        if (c.closeFirst) { ASSERT_EQ(_lclose(file), 0); }
        ProgressRecorder recorder;
        ProgressSink progress = recorder.Sink();
        if (!c.closeFirst) win16::SetWriteFailure([] { return true; });
        testing::internal::CaptureStderr();
        ByteSink sink = FileSink(file);
        EmitResult result = EmitPng(&sink, &picture, &progress);
        std::string printed = testing::internal::GetCapturedStderr();
        win16::SetWriteFailure({});
        EXPECT_EQ(result, EMIT_FAILED);
        EXPECT_EQ(printed, "");
        if (c.closeFirst) {
            EXPECT_TRUE(recorder.reports.empty()) << "the signature already failed";
        } else {
            EXPECT_GT(recorder.reports.size(), 2u);
            EXPECT_LT(recorder.reports.size(), 214u) << "stopped in the rows";
            EXPECT_EQ(_lclose(file), HFILE_ERROR);
        }
    }
}

}  // namespace
