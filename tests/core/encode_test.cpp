// Pictures made into MSX screens: every mode and option round-trips (the files written
// decode through PIXADOR's decoder to exactly what the encoder chose), pictures that
// already fit a mode come back unchanged whatever the dithering, and the files are
// laid out as an MSX loads them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/colour_space.h"
#include "core/encode.h"
#include "core/yjk.h"
#include "tests/support/screen2_reference.h"

namespace {

using Bytes = std::vector<BYTE>;

// An encoding and the files it wrote.
struct Written {
    EncodeResult result;
    EncodedScreen screen;
    Bytes files[2];
    Bytes paletteFile;
};

// A block of `bytes` bytes for a writer to fill, and a sink into it; `used` then
// says how much it wrote.
struct Filled {
    Bytes bytes;
    MemoryBlock block;
    ByteSink sink;
    explicit Filled(size_t size) : bytes(size), block{bytes.data(), static_cast<DWORD>(size), 0}, sink(MemorySink(&block)) {}
    Bytes Written() const { return Bytes(bytes.begin(), bytes.begin() + block.used); }
};

Written Encode(const RgbImage& picture, const EncodeOptions& options) {
    Written w;
    w.result = EncodePicture(picture, options, &w.screen);
    if (w.result != ENCODE_OK) return w;
    for (int field = 0; field < w.screen.fields; ++field) {
        // Room for more than the file: the writer's own length is what is checked.
        Filled file(ScreenFileBytes(w.screen) + 64);
        EXPECT_TRUE(WriteScreenFile(w.screen, field, &file.sink));
        w.files[field] = file.Written();
    }
    if (w.screen.row->colours > 0) {
        Filled file(64);
        EXPECT_TRUE(WritePaletteFile(w.screen, &file.sink));
        w.paletteFile = file.Written();
    }
    return w;
}

bool IsPattern(EncodeMode mode) { return mode == ENCODE_SC2 || mode == ENCODE_SC4; }

// What the MSX shows of the files, one row a frame row: PIXADOR's decoder (its rows
// doubled in SCREEN 6 and 7 taken once, after checking that they are doubled). For
// SCREEN 2 and 4 the decoder is held against the reference rules too
// (tests/support/screen2_reference.h).
RgbImage Shown(const Written& w, bool withPaletteFile) {
    const EncodeOptions& options = w.screen.options;
    const Bytes* paletteFile = withPaletteFile && !w.paletteFile.empty() ? &w.paletteFile : nullptr;
    RgbImage shown;
    Picture picture;
    EXPECT_EQ(MakePreviewPicture(options.mode, w.screen.fields, w.files, paletteFile, options.range, &picture),
              PREVIEW_OK);
    RgbImage preview;
    PictureToRgb(picture, &preview);
    if (IsPattern(options.mode)) {
        Bytes data(w.files[0].begin() + 7, w.files[0].end());
        auto pixels = screen2_reference::Decode(data, paletteFile, options.range == COLOURS_FULL);
        EXPECT_EQ(preview.width * preview.height, static_cast<int>(pixels.size()));
        for (size_t i = 0; i < pixels.size() && i * 3 + 2 < preview.pixels.size(); ++i) {
            Rgb8 decoded{preview.pixels[3 * i], preview.pixels[3 * i + 1], preview.pixels[3 * i + 2]};
            Rgb8 rules{BYTE(pixels[i].red), BYTE(pixels[i].green), BYTE(pixels[i].blue)};
            if (!(decoded == rules)) {
                ADD_FAILURE() << "pixel " << i << ": the decoder and the rules differ";
                break;
            }
        }
    }
    const int frameHeight = w.screen.target.height;
    if (preview.height == frameHeight) return preview;
    EXPECT_EQ(preview.height, 2 * frameHeight);
    shown.Resize(preview.width, frameHeight);
    for (int y = 0; y < frameHeight; ++y) {
        EXPECT_EQ(std::memcmp(preview.Row(2 * y), preview.Row(2 * y + 1), 3 * preview.width), 0) << "line " << y;
        std::memcpy(shown.Row(y), preview.Row(2 * y), 3 * preview.width);
    }
    return shown;
}

// The first pixel where two pictures differ, for messages.
std::string FirstDifference(const RgbImage& a, const RgbImage& b) {
    if (a.width != b.width || a.height != b.height) {
        return std::to_string(a.width) + "x" + std::to_string(a.height) + " against " + std::to_string(b.width) +
               "x" + std::to_string(b.height);
    }
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            Rgb8 p = a.At(x, y), q = b.At(x, y);
            if (!(p == q)) {
                return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(p.red) + "," +
                       std::to_string(p.green) + "," + std::to_string(p.blue) + " against " + std::to_string(q.red) +
                       "," + std::to_string(q.green) + "," + std::to_string(q.blue);
            }
        }
    }
    return "none";
}

// A picture like a photograph, of a size no mode has: smooth gradients, hard edges,
// saturated and dark areas, and noise.
RgbImage Photo(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 6);
    RgbImage image;
    image.Resize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            double r = 255 * u, g = 255 * (0.5 + 0.5 * std::sin(7 * v + 3 * u)), b = 255 * v * v;
            if ((x / 37 + y / 29) % 5 == 0) r = 250, g = 30, b = 40;  // saturated blocks
            if (x * x + y * y < 2500) r = g = b = 8;                      // a dark corner
            BYTE* p = image.Row(y) + 3 * x;
            p[0] = static_cast<BYTE>(std::clamp(r + noise(random), 0.0, 255.0));
            p[1] = static_cast<BYTE>(std::clamp(g + noise(random), 0.0, 255.0));
            p[2] = static_cast<BYTE>(std::clamp(b + noise(random), 0.0, 255.0));
        }
    }
    return image;
}

const char* DitherName(DitherKind d) {
    switch (d) {
        case DITHER_NONE: return "none";
        case DITHER_FLOYD_STEINBERG: return "floyd-steinberg";
        case DITHER_ATKINSON: return "atkinson";
        case DITHER_ORDERED: return "ordered";
    }
    return "?";
}

const EncodeMode kModes[] = {ENCODE_SC2, ENCODE_SC4, ENCODE_SC5, ENCODE_SC6, ENCODE_SC7,
                             ENCODE_SC8, ENCODE_SC10, ENCODE_SC11, ENCODE_SC12};
const DitherKind kDithers[] = {DITHER_NONE, DITHER_FLOYD_STEINBERG, DITHER_ATKINSON, DITHER_ORDERED};

std::string ModeName(EncodeMode mode) { return std::string("SCREEN ") + EncodeModeRowOf(mode).screenNumber; }

class EncodeEveryMode : public testing::TestWithParam<EncodeMode> {};
INSTANTIATE_TEST_SUITE_P(Modes, EncodeEveryMode, testing::ValuesIn(kModes),
                         [](const testing::TestParamInfo<EncodeMode>& info) {
                             return std::string("SC") + EncodeModeRowOf(info.param).screenNumber;
                         });

// The files decode to exactly the colours the encoder chose for each pixel, with the
// palette file beside them or without it, for every dithering and every other option.
TEST_P(EncodeEveryMode, TheFilesDecodeToWhatTheEncoderChose) {
    const EncodeMode mode = GetParam();
    const RgbImage photo = Photo(300, 230, 7);
    std::vector<EncodeOptions> variants;
    for (DitherKind dither : kDithers) {
        EncodeOptions o = DefaultEncodeOptions(mode);
        o.dither = dither;
        variants.push_back(o);
    }
    EncodeOptions o = DefaultEncodeOptions(mode);
    o.range = COLOURS_FULL;
    variants.push_back(o);
    o = DefaultEncodeOptions(mode);
    o.fit = FIT_PAD, o.aspect = ASPECT_60HZ, o.background = Rgb8{40, 80, 120};
    variants.push_back(o);
    o = DefaultEncodeOptions(mode);
    o.fit = FIT_STRETCH, o.aspect = ASPECT_50HZ, o.dither = DITHER_ATKINSON;
    variants.push_back(o);
    if (EncodeModeRowOf(mode).colours > 0) {
        for (PaletteWanted palette : {PALETTE_CHOOSE, PALETTE_KEEP_GIVEN, PALETTE_KEEP_POWER_ON}) {
            o = DefaultEncodeOptions(mode);
            o.palette = palette;
            for (int i = 0; i < MSX_PALETTE_BYTES; ++i) o.givenPalette[i] = static_cast<BYTE>(i * 37 + 11);
            variants.push_back(o);
        }
    }
    if (EncodeModeRowOf(mode).interlace) {
        o = DefaultEncodeOptions(mode);
        o.interlaced = TRUE;
        variants.push_back(o);
        o.dither = DITHER_ORDERED, o.range = COLOURS_FULL;
        variants.push_back(o);
    }
    for (const EncodeOptions& options : variants) {
        SCOPED_TRACE(ModeName(mode) + " dither " + DitherName(options.dither) + (options.interlaced ? " interlaced" : "") +
                     (options.range == COLOURS_FULL ? " full" : "") + " fit " + std::to_string(options.fit) +
                     " palette " + std::to_string(options.palette));
        Written w = Encode(photo, options);
        ASSERT_EQ(w.result, ENCODE_OK);
        const int lines = EncodeModeRowOf(mode).lines * w.screen.fields;
        ASSERT_EQ(w.screen.target.width, EncodeModeRowOf(mode).width);
        ASSERT_EQ(w.screen.target.height, lines);
        RgbImage shown = Shown(w, false);
        EXPECT_TRUE(shown.pixels == w.screen.modelled.pixels) << FirstDifference(shown, w.screen.modelled);
        if (!w.paletteFile.empty()) {
            RgbImage withFile = Shown(w, true);
            EXPECT_TRUE(withFile.pixels == shown.pixels) << FirstDifference(withFile, shown);
        }
    }
}

// BSAVE files as BLOAD ,S takes them: 0xFE, start 0, the end address, execution 0;
// the data from address 0 over the picture and the palette table, the table there
// (and in the palette file), and the sprites hidden where the range covers them.
TEST_P(EncodeEveryMode, TheFilesAreLaidOutAsAnMsxLoadsThem) {
    const EncodeMode mode = GetParam();
    const EncodeModeRow& row = EncodeModeRowOf(mode);
    struct Expected {
        DWORD dataBytes, paletteAt, spritesAt;
        BYTE spritesEnd;
    };
    const Expected expected = [&]() -> Expected {
        switch (mode) {
            case ENCODE_SC2: return {0x3800, 0x1B80, 0x1B00, 208};
            case ENCODE_SC4: return {0x3800, 0x1B80, 0x1E00, 216};
            case ENCODE_SC5: case ENCODE_SC6: return {0x76A0, 0x7680, 0x7600, 216};
            case ENCODE_SC7: case ENCODE_SC10: case ENCODE_SC11: return {0xFAA0, 0xFA80, 0xFA00, 216};
            default: return {0xD400, 0, 0, 0};
        }
    }();
    EncodeOptions options = DefaultEncodeOptions(mode);
    options.interlaced = row.interlace;
    options.palette = row.colours > 0 ? PALETTE_KEEP_GIVEN : PALETTE_CHOOSE;
    for (int i = 0; i < MSX_PALETTE_BYTES; ++i) options.givenPalette[i] = static_cast<BYTE>(0xFF - i * 5);
    Written w = Encode(Photo(120, 90, 3), options);
    ASSERT_EQ(w.result, ENCODE_OK);
    for (int field = 0; field < w.screen.fields; ++field) {
        const Bytes& file = w.files[field];
        ASSERT_EQ(file.size(), 7 + expected.dataBytes);
        const DWORD end = expected.dataBytes - 1;
        EXPECT_EQ(Bytes(file.begin(), file.begin() + 7), (Bytes{0xFE, 0, 0, BYTE(end & 0xFF), BYTE(end >> 8), 0, 0}));
        if (expected.paletteAt != 0) {
            for (int i = 0; i < MSX_PALETTE_BYTES; ++i) {
                BYTE mask = i % 2 == 0 ? 0x77 : 0x07;
                EXPECT_EQ(file[7 + expected.paletteAt + i], options.givenPalette[i] & mask) << i;
            }
        }
        if (expected.spritesAt != 0) {
            EXPECT_EQ(file[7 + expected.spritesAt], expected.spritesEnd);
        }
    }
    if (expected.paletteAt != 0) {
        ASSERT_EQ(w.paletteFile.size(), 32u);
        EXPECT_EQ(Bytes(w.paletteFile.begin(), w.paletteFile.end()),
                  Bytes(w.files[0].begin() + 7 + expected.paletteAt, w.files[0].begin() + 7 + expected.paletteAt + 32));
    } else {
        EXPECT_TRUE(w.paletteFile.empty());
        Filled none(64);
        EXPECT_FALSE(WritePaletteFile(w.screen, &none.sink));
        EXPECT_EQ(none.block.used, 0u);
    }
    if (IsPattern(mode)) {
        // The names: each cell its own pattern, as BASIC sets them.
        for (int k = 0; k < 768; ++k) ASSERT_EQ(w.files[0][7 + 0x1800 + k], k & 255) << k;
    }
}

// Independent colour rules for the test pictures: a 3-bit level and SCREEN 8's byte.
int Level(int c, bool full) { return full ? (c << 5) | (c << 2) | (c >> 1) : c * 36; }
Rgb8 LevelsRgb(int r, int g, int b, bool full) { return Rgb8{BYTE(Level(r, full)), BYTE(Level(g, full)), BYTE(Level(b, full))}; }
Rgb8 Sc8Rgb(int code, bool full) {
    static const int kFullBlue[4] = {0, 2, 4, 7};
    int blue = full ? Level(kFullBlue[code & 3], true) : (code & 3) * 84;
    return Rgb8{BYTE(Level((code >> 2) & 7, full)), BYTE(Level(code >> 5, full)), BYTE(blue)};
}

void Put(RgbImage* image, int x, int y, Rgb8 c) {
    BYTE* p = image->Row(y) + 3 * x;
    p[0] = c.red, p[1] = c.green, p[2] = c.blue;
}

// `count` different random grid colours as palette entries.
std::vector<Rgb8> RandomGridColours(int count, bool full, std::mt19937* random, BYTE* entries = nullptr,
                                    bool (*allowed)(Rgb8, bool) = nullptr) {
    std::vector<Rgb8> colours;
    std::vector<int> used;
    while (static_cast<int>(colours.size()) < count) {
        int levels = static_cast<int>((*random)() % 512);
        if (std::find(used.begin(), used.end(), levels) != used.end()) continue;
        Rgb8 colour = LevelsRgb(levels >> 6, (levels >> 3) & 7, levels & 7, full);
        if (allowed != nullptr && !allowed(colour, full)) continue;
        used.push_back(levels);
        if (entries != nullptr) {
            entries[2 * colours.size()] = static_cast<BYTE>((levels >> 6) << 4 | (levels & 7));
            entries[2 * colours.size() + 1] = static_cast<BYTE>((levels >> 3) & 7);
        }
        colours.push_back(colour);
    }
    return colours;
}

// Whether any YJK colour of even Y is `colour` (SCREEN 10/11's YJK pixels).
bool NotYjkOfEvenY(Rgb8 colour, bool full) {
    static std::vector<uint32_t> shown[2];
    std::vector<uint32_t>& set = shown[full];
    if (set.empty()) {
        for (int j = -32; j < 32; ++j) {
            for (int k = -32; k < 32; ++k) {
                for (int y = 0; y < 32; y += 8) {
                    BYTE group[4] = {BYTE(y << 3 | (k & 7)), BYTE((y + 2) << 3 | ((k >> 3) & 7)),
                                     BYTE((y + 4) << 3 | (j & 7)), BYTE((y + 6) << 3 | ((j >> 3) & 7))};
                    BYTE pixels[12];
                    yjk::Group(group, full ? COLOURS_FULL : COLOURS_CLASSIC, pixels);
                    for (int i = 0; i < 4; ++i) set.push_back(pixels[3 * i + 2] << 16 | pixels[3 * i + 1] << 8 | pixels[3 * i]);
                }
            }
        }
        std::sort(set.begin(), set.end());
    }
    uint32_t key = colour.red << 16 | colour.green << 8 | colour.blue;
    return !std::binary_search(set.begin(), set.end(), key);
}

// A picture that fits `mode` exactly (its size, its colours, its rules), and the
// options it needs (a given palette for SCREEN 10/11's palette colours when `given`).
struct Fitting {
    RgbImage picture;
    EncodeOptions options;
};

Fitting FittingPicture(EncodeMode mode, bool full, bool interlaced, bool given, unsigned seed) {
    std::mt19937 random(seed);
    const EncodeModeRow& row = EncodeModeRowOf(mode);
    Fitting f;
    f.options = DefaultEncodeOptions(mode);
    f.options.range = full ? COLOURS_FULL : COLOURS_CLASSIC;
    f.options.interlaced = interlaced;
    const int height = row.lines * (interlaced ? 2 : 1);
    f.picture.Resize(row.width, height);
    const ColourRange range = f.options.range;
    switch (mode) {
        case ENCODE_SC5: case ENCODE_SC6: case ENCODE_SC7: {
            // The mode's number of grid colours, in blobs and single pixels.
            std::vector<Rgb8> colours = RandomGridColours(row.colours, full, &random);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < row.width; ++x) {
                    int pick = (random() % 4 == 0) ? static_cast<int>(random() % colours.size()) : ((x / 9 + y / 7) % colours.size());
                    Put(&f.picture, x, y, colours[static_cast<size_t>(pick)]);
                }
            }
            break;
        }
        case ENCODE_SC8:
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < row.width; ++x) Put(&f.picture, x, y, Sc8Rgb(static_cast<int>(random() % 256), full));
            }
            break;
        case ENCODE_SC12:
        case ENCODE_SC10:
        case ENCODE_SC11: {
            // Groups of random bytes as the decoder shows them; SCREEN 10/11 with its
            // palette colours among them, not colours YJK could show.
            const bool yae = mode != ENCODE_SC12;
            RGBQUAD quads[16];
            std::vector<Rgb8> palette;
            if (yae) {
                palette = RandomGridColours(16, full, &random, f.options.givenPalette, NotYjkOfEvenY);
                f.options.palette = given ? PALETTE_KEEP_GIVEN : PALETTE_CHOOSE;
                for (int i = 0; i < 16; ++i) quads[i] = RGBQUAD{palette[i].blue, palette[i].green, palette[i].red, 0};
            }
            for (int y = 0; y < height; ++y) {
                for (int gx = 0; gx < row.width; gx += 4) {
                    BYTE group[4], pixels[12];
                    for (BYTE& b : group) b = static_cast<BYTE>(random());
                    if (yae) {
                        // Half the groups all YJK, some all palette colours, the rest mixed.
                        int kind = static_cast<int>(random() % 4);
                        for (BYTE& b : group) {
                            if (kind < 2) b &= 0xF7;
                            if (kind == 2) b |= 0x08;
                        }
                        DecodeYaeGroup(group, quads, range, pixels);
                    } else {
                        yjk::Group(group, range, pixels);
                    }
                    for (int i = 0; i < 4; ++i) Put(&f.picture, gx + i, y, Rgb8{pixels[3 * i + 2], pixels[3 * i + 1], pixels[3 * i]});
                }
            }
            break;
        }
        case ENCODE_SC2:
        case ENCODE_SC4: {
            // Two of the power-on colours a segment (entries 1-15: entry 0 is black again).
            std::vector<Rgb8> colours;
            static const int kPowerOn[16][3] = {{0, 0, 0}, {0, 0, 0}, {1, 6, 1}, {3, 7, 3}, {1, 1, 7}, {2, 3, 7},
                                                {5, 1, 1}, {2, 6, 7}, {7, 1, 1}, {7, 3, 3}, {6, 6, 1}, {6, 6, 4},
                                                {1, 4, 1}, {6, 2, 5}, {5, 5, 5}, {7, 7, 7}};
            for (int i = 1; i < 16; ++i) colours.push_back(LevelsRgb(kPowerOn[i][0], kPowerOn[i][1], kPowerOn[i][2], full));
            for (int y = 0; y < height; ++y) {
                for (int x0 = 0; x0 < row.width; x0 += 8) {
                    Rgb8 a = colours[random() % 15], b = colours[random() % 15];
                    for (int i = 0; i < 8; ++i) Put(&f.picture, x0 + i, y, random() % 2 ? a : b);
                }
            }
            break;
        }
    }
    return f;
}

// A picture that already fits the mode comes back exactly, whatever the dithering,
// in both colour ranges and interlaced.
TEST_P(EncodeEveryMode, APictureThatFitsComesBackUnchanged) {
    const EncodeMode mode = GetParam();
    const EncodeModeRow& row = EncodeModeRowOf(mode);
    unsigned seed = 100;
    for (bool full : {false, true}) {
        for (bool interlaced : {false, true}) {
            if (interlaced && !row.interlace) continue;
            for (bool given : {false, true}) {
                if (given && mode != ENCODE_SC10 && mode != ENCODE_SC11) continue;
                for (DitherKind dither : kDithers) {
                    SCOPED_TRACE(ModeName(mode) + (full ? " full" : " classic") + (interlaced ? " interlaced" : "") +
                                 (given ? " given palette" : "") + " dither " + DitherName(dither));
                    Fitting f = FittingPicture(mode, full, interlaced, given, ++seed);
                    f.options.dither = dither;
                    Written w = Encode(f.picture, f.options);
                    ASSERT_EQ(w.result, ENCODE_OK);
                    RgbImage shown = Shown(w, false);
                    EXPECT_TRUE(shown.pixels == f.picture.pixels) << FirstDifference(shown, f.picture);
                }
            }
        }
    }
}

TEST(EncodePicture, AGivenOrPowerOnPaletteIsKeptExactly) {
    const RgbImage photo = Photo(256, 212, 11);
    EncodeOptions options = DefaultEncodeOptions(ENCODE_SC5);
    options.palette = PALETTE_KEEP_GIVEN;
    const BYTE given[32] = {0x70, 0x07, 0x07, 0x00, 0x34, 0x05, 0x12, 0x06, 0x66, 0x06, 0x01, 0x01, 0x77, 0x07,
                            0x00, 0x00, 0x25, 0x03, 0x52, 0x02, 0x43, 0x04, 0x16, 0x07, 0x61, 0x00, 0x07, 0x07,
                            0x70, 0x00, 0x33, 0x03};
    std::memcpy(options.givenPalette, given, sizeof given);
    Written w = Encode(photo, options);
    ASSERT_EQ(w.result, ENCODE_OK);
    EXPECT_EQ(w.paletteFile, Bytes(given, given + 32));
    options.palette = PALETTE_KEEP_POWER_ON;
    w = Encode(photo, options);
    const BYTE powerOn[32] = {0x00, 0, 0x00, 0, 0x11, 6, 0x33, 7, 0x17, 1, 0x27, 3, 0x51, 1, 0x27, 6,
                              0x71, 1, 0x73, 3, 0x61, 6, 0x64, 6, 0x11, 4, 0x65, 2, 0x55, 5, 0x77, 7};
    EXPECT_EQ(w.paletteFile, Bytes(powerOn, powerOn + 32));
    // SCREEN 2 and 4 keep the power-on colours unless told otherwise.
    EXPECT_EQ(DefaultEncodeOptions(ENCODE_SC2).palette, PALETTE_KEEP_POWER_ON);
    EXPECT_EQ(DefaultEncodeOptions(ENCODE_SC7).palette, PALETTE_CHOOSE);
}

// The mean light of an area is kept by the dithering that diffuses error: a flat grey
// no palette colour shows becomes a mix of colours whose light is the grey's.
TEST(EncodePicture, ErrorDiffusionKeepsTheLightOfAnArea) {
    RgbImage grey;
    grey.Resize(256, 212);
    std::fill(grey.pixels.begin(), grey.pixels.end(), BYTE{90});  // between the levels 72 and 108
    const float wanted = SrgbToLinear(90);
    for (DitherKind dither : kDithers) {
        EncodeOptions options = DefaultEncodeOptions(ENCODE_SC8);
        options.dither = dither;
        Written w = Encode(grey, options);
        RgbImage shown = Shown(w, false);
        double light = 0;
        int distinct = 0;
        std::vector<bool> seen(1 << 24);
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x) {
                Rgb8 p = shown.At(x, y);
                light += 0.2126 * SrgbToLinear(p.red) + 0.7152 * SrgbToLinear(p.green) + 0.0722 * SrgbToLinear(p.blue);
                int key = p.red << 16 | p.green << 8 | p.blue;
                distinct += !seen[key];
                seen[key] = true;
            }
        }
        light /= shown.width * shown.height;
        if (dither == DITHER_NONE) {
            EXPECT_EQ(distinct, 1);
        } else if (dither == DITHER_ATKINSON) {
            // Atkinson passes on three quarters of the error: nearer, not exactly.
            EXPECT_GT(distinct, 1);
            EXPECT_NEAR(light, wanted, 0.25 * wanted) << DitherName(dither);
        } else {
            EXPECT_GT(distinct, 1);
            EXPECT_NEAR(light, wanted, 0.03 * wanted) << DitherName(dither);
        }
    }
}

// SCREEN 2 without dithering: each segment's pair is the best of all pairs, every
// pixel the nearer of its two (by CIELAB, as the encoder compares).
TEST(EncodePicture, EverySegmentTakesTheBestPairOfAll) {
    const RgbImage photo = Photo(256, 192, 5);
    EncodeOptions options = DefaultEncodeOptions(ENCODE_SC2);
    options.dither = DITHER_NONE;
    Written w = Encode(photo, options);
    ASSERT_EQ(w.result, ENCODE_OK);
    std::vector<Float4> palette;
    for (int i = 1; i < 16; ++i) {
        RGBQUAD q;
        BYTE entry[2] = {w.screen.palette[2 * i], w.screen.palette[2 * i + 1]};
        q = MsxPaletteEntry(entry, COLOURS_CLASSIC);
        palette.push_back(LinearToLab(LinearOf(q.rgbRed, q.rgbGreen, q.rgbBlue)));
    }
    RgbImage shown = Shown(w, false);
    for (int y = 0; y < 192; y += 5) {
        for (int x0 = 0; x0 < 256; x0 += 8) {
            Float4 lab[8];
            for (int i = 0; i < 8; ++i) {
                Rgb8 p = photo.At(x0 + i, y);
                lab[i] = LinearToLab(LinearOf(p.red, p.green, p.blue));
            }
            float best = 1e9f;
            for (size_t a = 0; a < palette.size(); ++a) {
                for (size_t b = a; b < palette.size(); ++b) {
                    float cost = 0;
                    for (int i = 0; i < 8; ++i) cost += std::min(SquaredDistance(lab[i], palette[a]), SquaredDistance(lab[i], palette[b]));
                    best = std::min(best, cost);
                }
            }
            float chosen = 0;
            for (int i = 0; i < 8; ++i) {
                Rgb8 p = shown.At(x0 + i, y);
                chosen += SquaredDistance(lab[i], LinearToLab(LinearOf(p.red, p.green, p.blue)));
            }
            EXPECT_NEAR(chosen, best, 1e-4f) << x0 << "," << y;
        }
    }
}

// A palette file as the decoder reads one: raw, or after a BSAVE header.
TEST(PaletteFromFile, RawOrBsaved) {
    Bytes raw(32);
    for (int i = 0; i < 32; ++i) raw[i] = static_cast<BYTE>(i * 3);
    BYTE palette[32];
    ASSERT_TRUE(PaletteFromFile(raw.data(), raw.size(), palette));
    EXPECT_EQ(Bytes(palette, palette + 32), raw);
    Bytes bsaved = {0xFE, 0x80, 0xFA, 0x9F, 0xFA, 0, 0};
    bsaved.insert(bsaved.end(), raw.begin(), raw.end());
    ASSERT_TRUE(PaletteFromFile(bsaved.data(), bsaved.size(), palette));
    EXPECT_EQ(Bytes(palette, palette + 32), raw);
    // 32 bytes starting with 0xFE are entries, as the decoder takes them.
    raw[0] = 0xFE;
    ASSERT_TRUE(PaletteFromFile(raw.data(), raw.size(), palette));
    EXPECT_EQ(palette[0], 0xFE);
    EXPECT_FALSE(PaletteFromFile(raw.data(), 31, palette));
    EXPECT_FALSE(PaletteFromFile(bsaved.data(), 0, palette));
}

// A picture of one pixel fills every mode's screen and still round-trips.
TEST(EncodePicture, OnePixelFillsTheScreen) {
    RgbImage dot;
    dot.Resize(1, 1);
    dot.pixels = {180, 60, 200};
    for (EncodeMode mode : kModes) {
        Written w = Encode(dot, DefaultEncodeOptions(mode));
        ASSERT_EQ(w.result, ENCODE_OK) << ModeName(mode);
        EXPECT_EQ(w.screen.target.At(17, 33), (Rgb8{180, 60, 200})) << ModeName(mode);
        RgbImage shown = Shown(w, false);
        EXPECT_TRUE(shown.pixels == w.screen.modelled.pixels) << ModeName(mode) << FirstDifference(shown, w.screen.modelled);
    }
}

TEST(EncodePicture, RefusesWhatCannotBeWritten) {
    RgbImage photo = Photo(64, 64, 1);
    EncodedScreen screen;
    EncodeOptions options = DefaultEncodeOptions(ENCODE_SC2);
    options.interlaced = TRUE;
    EXPECT_EQ(EncodePicture(photo, options, &screen), ENCODE_BAD_OPTIONS);
    options = DefaultEncodeOptions(ENCODE_SC5);
    EXPECT_EQ(EncodePicture(RgbImage(), options, &screen), ENCODE_BAD_OPTIONS);
    options.mode = static_cast<EncodeMode>(ENCODE_MODE_COUNT);
    EXPECT_EQ(EncodePicture(photo, options, &screen), ENCODE_BAD_OPTIONS);

    // A sink that fails: the writers say so.
    ASSERT_EQ(EncodePicture(photo, DefaultEncodeOptions(ENCODE_SC5), &screen), ENCODE_OK);
    ByteSink failing{nullptr, [](void*, const void*, DWORD) -> BOOL { return FALSE; }, nullptr, nullptr};
    EXPECT_FALSE(WriteScreenFile(screen, 0, &failing));
    EXPECT_FALSE(WriteScreenFile(screen, 1, &failing));
    EXPECT_FALSE(WritePaletteFile(screen, &failing));
    // Something that is not a screen file is no preview.
    Bytes notScreen[1] = {Bytes{0x89, 'P', 'N', 'G', 0, 0, 0, 0}};
    Picture picture;
    EXPECT_EQ(MakePreviewPicture(ENCODE_SC5, 1, notScreen, nullptr, COLOURS_CLASSIC, &picture), PREVIEW_NOT_A_SCREEN);
    // SCREEN 2 and 4 decode, one field; two fields of them are no picture the decoder has.
    ASSERT_EQ(EncodePicture(photo, DefaultEncodeOptions(ENCODE_SC2), &screen), ENCODE_OK);
    Bytes files[2];
    for (Bytes& file : files) {
        Filled filled(ScreenFileBytes(screen));
        ASSERT_TRUE(WriteScreenFile(screen, 0, &filled.sink));
        file = filled.Written();
    }
    EXPECT_EQ(MakePreviewPicture(ENCODE_SC2, 1, files, nullptr, COLOURS_CLASSIC, &picture), PREVIEW_OK);
    EXPECT_EQ(picture.row->mode, SC2);
    EXPECT_EQ(MakePreviewPicture(ENCODE_SC2, 2, files, nullptr, COLOURS_CLASSIC, &picture), PREVIEW_NO_DECODER);
    EXPECT_EQ(MakePreviewPicture(ENCODE_SC4, 1, files, nullptr, COLOURS_CLASSIC, &picture), PREVIEW_OK);
    EXPECT_EQ(picture.row->mode, SC4);
}

}  // namespace

namespace {

// The encoder's rows and the mode table describe the same screens: where the table
// has the mode, its SCREEN number, size, palette table and pair agree, and the
// files written are long enough that the decoder never finds them short.
TEST(EncodeModes, AgreeWithTheModeTable) {
    int made = 0;
    for (int m = 0; m < ENCODE_MODE_COUNT; ++m) {
        const EncodeModeRow& row = EncodeModeRowOf(static_cast<EncodeMode>(m));
        SCOPED_TRACE(ModeName(row.mode));
        if (row.decodeMode < 0) continue;
        ++made;
        ASSERT_TRUE(IsScreenMode(row.decodeMode));
        const ScreenModeRow& single = ModeRow(static_cast<ScreenMode>(row.decodeMode));
        EXPECT_EQ(std::string(single.screenNumber), row.screenNumber);
        EXPECT_EQ(single.fields, 1);
        EXPECT_EQ(single.lines, row.lines);
        EXPECT_EQ(single.layout.imageWidth, row.width);
        EXPECT_GE(static_cast<LONG>(row.dataBytes), single.minimumImageData);
        EXPECT_GE(static_cast<LONG>(row.dataBytes), single.minimumTableData);
        EXPECT_EQ(row.colours > 0, single.paletteRule != PALETTE_RULE_NONE);
        if (row.colours > 0) {
            EXPECT_EQ(single.paletteOffset, row.paletteOffset);
        }
        EXPECT_EQ(row.interlace, single.pairMode >= 0 ? TRUE : FALSE);
        BOOL interlaced = TRUE;
        EXPECT_EQ(EncodeModeOfScreen(row.decodeMode, &interlaced), row.mode);
        EXPECT_FALSE(interlaced);
        if (row.interlace) {
            EXPECT_EQ(row.decodePairMode, single.pairMode);
            EXPECT_EQ(EncodeModeOfScreen(row.decodePairMode, &interlaced), row.mode);
            EXPECT_TRUE(interlaced);
        }
    }
    EXPECT_GE(made, 7) << "SCREEN 5, 6, 7, 8, 10, 11 and 12 at least";
    // Every mode of the table is made by the row that names it, or by none.
    for (int mode = 0; mode < SCREEN_MODE_COUNT; ++mode) {
        int encoder = EncodeModeOfScreen(mode, nullptr);
        if (encoder < 0) continue;
        const EncodeModeRow& row = EncodeModeRowOf(static_cast<EncodeMode>(encoder));
        EXPECT_TRUE(mode == row.decodeMode || mode == row.decodePairMode) << mode;
    }
    EXPECT_EQ(EncodeModeOfScreen(-1, nullptr), -1);
    EXPECT_EQ(EncodeModeOfScreen(SCREEN_MODE_COUNT, nullptr), -1);
}

struct Stopping {
    std::vector<int> reports;
    int stopAt;  // the report after which the user stops; 0: never
};

TEST(EncodePicture, TellsItsStepsAndStopsWhenAsked) {
    RgbImage photo = Photo(80, 60, 3);
    for (int stopAt : {0, 1, 2, 3}) {
        SCOPED_TRACE(stopAt);
        Stopping stopping{{}, stopAt};
        ProgressSink progress{&stopping, [](void* c, int p) { static_cast<Stopping*>(c)->reports.push_back(p); },
                              [](void* c) -> BOOL {
                                  auto* s = static_cast<Stopping*>(c);
                                  return s->stopAt != 0 && static_cast<int>(s->reports.size()) >= s->stopAt;
                              }};
        EncodedScreen screen;
        EncodeResult result = EncodePicture(photo, DefaultEncodeOptions(ENCODE_SC5), &screen, &progress);
        std::vector<int> all = {30, 50, 100};
        if (stopAt == 0) {
            EXPECT_EQ(result, ENCODE_OK);
            EXPECT_EQ(stopping.reports, all);
        } else {
            EXPECT_EQ(result, ENCODE_CANCELLED);
            EXPECT_EQ(stopping.reports, std::vector<int>(all.begin(), all.begin() + stopAt));
        }
    }
}

}  // namespace
