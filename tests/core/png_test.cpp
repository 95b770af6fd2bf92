// PNG files: every mode in both colour ranges read back by libpng and compared with
// the .BMP of the same picture; its chunks, its reports, cancelling and failing.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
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
    // The pattern modes: colour codes of 4 bits, of which 0 (transparent) and 1 are
    // both black, one entry in the PNG.
    {SC2, P, 4, 15},    {SC3, P, 4, 15},    {SC4, P, 4, 15},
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
    // Entry for entry where no two of the bitmap's colours are the same (else the
    // pixels below tell).
    if (fromBmp.palette.size() == form.entries) {
        for (size_t i = 0; i < form.entries; ++i) EXPECT_EQ(fromPng.palette[i], fromBmp.palette[i]) << "entry " << i;
    }
    ASSERT_EQ(fromPng.pixels.size(), fromBmp.pixels.size());
    for (int y = 0; y < fromBmp.height; ++y) {
        for (int x = 0; x < fromBmp.width; ++x) {
            ASSERT_EQ(fromPng.Colour(x, y), fromBmp.Colour(x, y)) << "x " << x << ", y " << y;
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

// A write that fails ends the writing with EMIT_FAILED at once, and nothing is
// said on stderr. The rows are all prepared before the compressed image goes out,
// so a full disk shows there, after the last row's report.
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
            EXPECT_EQ(recorder.reports.size(), 214u) << "3, 5 and the rows, then the image data met the full disk";
            EXPECT_EQ(_lclose(file), HFILE_ERROR);
        }
    }
}

// Whichever write fails, the writer stops there: no write after it, EMIT_FAILED.
TEST(Png, NoWriteAfterOneFails) {
    struct CountingSink {
        int calls = 0;
        int failAt = 0;  // the call that fails, from 1
        int callsAfterFailure = 0;
    };
    for (ScreenMode mode : {SC8, SC12}) {
        Source source(mode);
        Picture picture = PictureOf(mode, source, COLOURS_CLASSIC);
        for (int failAt = 1; failAt <= 3; ++failAt) {
            SCOPED_TRACE(std::string(ModeRow(mode).optionName) + ": write " + std::to_string(failAt) + " fails");
            CountingSink counting;
            counting.failAt = failAt;
            ByteSink sink{&counting,
                          [](void* context, const void*, DWORD) -> BOOL {
                              auto* c = static_cast<CountingSink*>(context);
                              ++c->calls;
                              if (c->calls > c->failAt) ++c->callsAfterFailure;
                              return c->calls < c->failAt;
                          },
                          nullptr};
            ProgressRecorder recorder;
            ProgressSink progress = recorder.Sink();
            EmitResult result = EmitPng(&sink, &picture, &progress);
            // An RGB picture has no PLTE to write: its second write is the last.
            if (mode == SC12 && failAt == 3) {
                EXPECT_EQ(result, EMIT_COMPLETED);
                EXPECT_EQ(counting.calls, 2);
                continue;
            }
            EXPECT_EQ(result, EMIT_FAILED);
            EXPECT_EQ(counting.calls, failAt);
            EXPECT_EQ(counting.callsAfterFailure, 0);
        }
    }
}

// ---- The PNG's form: as few bits as the picture's colours need -------------------

// The number of distinct colours of a decoded picture.
size_t DistinctColours(const DecodedImage& image) {
    std::set<uint32_t> colours;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) colours.insert(image.Colour(x, y));
    }
    return colours.size();
}

// Screens whose bytes are `kinds` values drawn from noise (so that the pictures
// have few colours, or one), the palette table (where the mode has one) noise.
Bytes FewBytes(const ScreenModeRow& row, unsigned seed, int kinds) {
    Bytes noise = Noise(row, seed);
    Bytes values = NoiseBytes(static_cast<size_t>(kinds), seed + 100);
    Bytes restricted = noise;
    for (size_t at = 0; at < restricted.size(); ++at) restricted[at] = values[noise[at] % kinds];
    if (row.paletteOffset != 0) {
        std::copy(noise.begin() + row.paletteOffset, noise.begin() + row.paletteOffset + MSX_PALETTE_BYTES,
                  restricted.begin() + row.paletteOffset);
    }
    return restricted;
}

// In every mode and both colour ranges, pictures of one colour, of a few and of
// many: the PNG holds the .BMP's colours pixel for pixel; with 256 colours or fewer
// it is indexed, at the fewest of 1, 2, 4 and 8 bits that hold them, its PLTE
// exactly those colours (none unused, none twice); with more it is 8-bit RGB.
TEST(PngForm, TheFewestBitsThatHoldThePicturesColours) {
    for (int value = 0; value < SCREEN_MODE_COUNT; ++value) {
        ScreenMode mode = static_cast<ScreenMode>(value);
        const ScreenModeRow& row = ModeRow(mode);
        for (ColourRange range : {COLOURS_CLASSIC, COLOURS_FULL}) {
            for (int kinds : {1, 2, 3, 6, 40, 256}) {
                SCOPED_TRACE(Name(mode, range) + ", bytes of " + std::to_string(kinds) + " values");
                Source source(mode);
                source.first = FewBytes(row, 3, kinds);
                source.second = FewBytes(row, 4, kinds);
                Picture picture = PictureOf(mode, source, range);
                Written bmp = Write(BMP, picture), png = Write(PNG, picture);
                ASSERT_EQ(png.result, EMIT_COMPLETED);
                DecodedImage fromBmp = DecodeBmp(bmp.bytes), fromPng = DecodePng(png.bytes);
                ASSERT_TRUE(fromBmp.ok) << fromBmp.error;
                ASSERT_TRUE(fromPng.ok) << fromPng.error;
                ASSERT_EQ(fromPng.width, fromBmp.width);
                ASSERT_EQ(fromPng.height, fromBmp.height);
                int wrong = 0;
                for (int y = 0; y < fromBmp.height && wrong < 3; ++y) {
                    for (int x = 0; x < fromBmp.width && wrong < 3; ++x) {
                        if (fromPng.Colour(x, y) != fromBmp.Colour(x, y)) {
                            ADD_FAILURE() << "x " << x << ", y " << y;
                            ++wrong;
                        }
                    }
                }
                const size_t colours = DistinctColours(fromBmp);
                if (colours > 256) {
                    EXPECT_EQ(fromPng.colourType, PNG_COLOR_TYPE_RGB);
                    EXPECT_EQ(fromPng.bitDepth, 8);
                    EXPECT_TRUE(fromPng.palette.empty());
                    continue;
                }
                EXPECT_EQ(fromPng.colourType, PNG_COLOR_TYPE_PALETTE);
                const int depth = colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
                EXPECT_EQ(fromPng.bitDepth, depth) << colours << " colours";
                EXPECT_EQ(fromPng.palette.size(), colours);
                std::set<std::array<uint8_t, 3>> entries(fromPng.palette.begin(), fromPng.palette.end());
                EXPECT_EQ(entries.size(), fromPng.palette.size()) << "an entry twice";
            }
        }
    }
}

// A palette table that gives several entries one colour: the entries share one of
// PLTE, the first such index's, and PLTE keeps the order of the table.
TEST(PngForm, EntriesOfOneColourShareOne) {
    Source source(SC7);
    // Entries 0-15 in four colours: 0, 4, 8 and 12 new, the others repeating them.
    const BYTE colours[4][2] = {{0x70, 0x00}, {0x07, 0x00}, {0x00, 0x07}, {0x35, 0x02}};
    for (int entry = 0; entry < 16; ++entry) {
        source.first[0xFA80 + 2 * entry] = colours[entry / 4][0];
        source.first[0xFA80 + 2 * entry + 1] = colours[entry / 4][1];
    }
    Picture picture = PictureOf(SC7, source, COLOURS_CLASSIC);
    DecodedImage fromPng = DecodePng(Write(PNG, picture).bytes);
    DecodedImage fromBmp = DecodeBmp(Write(BMP, picture).bytes);
    ASSERT_TRUE(fromPng.ok) << fromPng.error;
    EXPECT_EQ(fromPng.bitDepth, 2);
    ASSERT_EQ(fromPng.palette.size(), 4u);
    for (int entry = 0; entry < 4; ++entry) EXPECT_EQ(fromPng.palette[entry], fromBmp.palette[4 * entry]);
    for (int y = 0; y < fromBmp.height; ++y) {
        for (int x = 0; x < fromBmp.width; ++x) ASSERT_EQ(fromPng.At(x, y), fromBmp.At(x, y) / 4) << x << "," << y;
    }
}

// The filter types that lead the rows of a PNG, from its inflated IDAT chunks.
std::vector<int> RowFilters(const Bytes& png, size_t rowBytes, int height) {
    Bytes stream;
    for (size_t at = 8; at + 12 <= png.size();) {
        size_t length = size_t{png[at]} << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        if (std::string(png.begin() + at + 4, png.begin() + at + 8) == "IDAT") {
            stream.insert(stream.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
        }
        at += 12 + length;
    }
    Bytes image((rowBytes + 1) * height);
    uLongf size = image.size();
    if (uncompress(image.data(), &size, stream.data(), stream.size()) != Z_OK || size != image.size()) return {};
    std::vector<int> filters;
    for (int y = 0; y < height; ++y) filters.push_back(image[(rowBytes + 1) * y]);
    return filters;
}

// An indexed PNG's rows are unfiltered; an RGB one's rows all take one filter, the
// one that suits the picture: a smooth one is predicted, noise is not.
TEST(PngForm, OneFilterForEveryRowChosenForThePicture) {
    struct Case {
        const char* what;
        ScreenMode mode;
        bool smooth;
    };
    for (const Case& c : {Case{"noise", SC12, false}, Case{"a smooth YJK picture", SC12, true},
                          Case{"indexed", SC8, false}}) {
        SCOPED_TRACE(c.what);
        Source source(c.mode);
        if (c.smooth) {
            // Each group its neighbour's luminance plus one: J and K still noise row
            // by row, but the same across each row.
            for (int line = 0; line < 212; ++line) {
                for (int group = 0; group < 64; ++group) {
                    for (int i = 0; i < 4; ++i) {
                        BYTE& byte = source.first[256 * line + 4 * group + i];
                        byte = static_cast<BYTE>(((group / 2 + i / 2) & 31) << 3 | (source.first[256 * line + i] & 7));
                    }
                }
            }
        }
        Picture picture = PictureOf(c.mode, source, COLOURS_CLASSIC);
        Bytes png = Write(PNG, picture).bytes;
        DecodedImage decoded = DecodePng(png);
        ASSERT_TRUE(decoded.ok) << decoded.error;
        const size_t rowBytes = decoded.colourType == PNG_COLOR_TYPE_RGB ? 3 * decoded.width
                                                                         : (decoded.width * decoded.bitDepth + 7) / 8;
        std::vector<int> filters = RowFilters(png, rowBytes, decoded.height);
        ASSERT_EQ(filters.size(), static_cast<size_t>(decoded.height));
        EXPECT_EQ(std::set<int>(filters.begin(), filters.end()).size(), 1u) << "one filter for all rows";
        if (c.mode == SC8) {
            EXPECT_EQ(filters[0], 0) << "indices are not filtered";
        } else {
            ASSERT_EQ(decoded.colourType, PNG_COLOR_TYPE_RGB) << "more than 256 colours";
            if (c.smooth) { EXPECT_NE(filters[0], 0) << "a smooth picture is predicted"; }
            if (!c.smooth) { EXPECT_EQ(filters[0], 0) << "noise is not predicted"; }
        }
    }
}

}  // namespace
