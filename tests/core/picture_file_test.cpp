// Reading ordinary pictures: each kind told by its content, every PNG form, JPEG with
// its EXIF orientation, the BMP kinds, transparency over the background, and clear
// failures for damaged or cut-short files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/exif.h"
#include "core/picture_file.h"
#include "tests/support/picture_fixtures.h"

namespace {

using fixtures::Bytes;

// A small picture whose every pixel differs: red from x, green from y, blue from both.
Bytes Pattern(int width, int height) {
    // The casts keep only the low byte, so values wrap: x = 7 gives 7 * 37 + 5 = 264, stored as 8.
    // Both 37 and 53 are odd, so red does not repeat within 256 columns nor green within 256 rows,
    // which is what keeps the pixels distinct in larger pictures.
    Bytes rgb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rgb.push_back(static_cast<uint8_t>(x * 37 + 5));
            rgb.push_back(static_cast<uint8_t>(y * 53 + 11));
            rgb.push_back(static_cast<uint8_t>((x * 7 + y * 13) * 3));
        }
    }
    return rgb;
}

// The background matters only to pictures with transparency, so it defaults to black. The reason
// may be left null by tests that look only at the result.
PictureReadResult Read(const Bytes& file, RgbImage* image, std::string* reason = nullptr, Rgb8 background = {0, 0, 0}) {
    ReadOptions options;
    options.background = background;
    return ReadPicture(file.data(), file.size(), options, image, reason);
}

TEST(PictureKind, ToldByTheFirstBytesAlone) {
    Bytes png = fixtures::RgbPng(2, 2, Pattern(2, 2));
    Bytes jpeg = fixtures::MakeJpeg(8, 8, Pattern(8, 8));
    fixtures::BmpFixture bmpFixture;
    bmpFixture.width = 1;
    bmpFixture.height = 1;
    bmpFixture.pixels = {1, 2, 3, 0};
    Bytes bmp = fixtures::MakeBmp(bmpFixture);
    EXPECT_EQ(PictureKindOf(png.data(), png.size()), PICTURE_PNG);
    EXPECT_EQ(PictureKindOf(jpeg.data(), jpeg.size()), PICTURE_JPEG);
    EXPECT_EQ(PictureKindOf(bmp.data(), bmp.size()), PICTURE_BMP);
    // The second entry has the shape of a seven-byte BSAVE header. The last three are signatures
    // cut too soon: one byte of "BM", four of PNG's eight, and two of the three JPEG bytes.
    const Bytes others[] = {{}, {0xFE, 0, 0, 0xFF, 0xD3, 0, 0}, {'B'}, {0x89, 'P', 'N', 'G'}, {0xFF, 0xD8}};
    for (const Bytes& other : others) {
        // An empty vector may give a null data(), so the size has to be looked at before any byte
        // is.
        EXPECT_EQ(PictureKindOf(other.data(), other.size()), PICTURE_UNKNOWN);
        RgbImage image;
        std::string reason;
        EXPECT_EQ(Read(other, &image, &reason), READ_NOT_A_PICTURE);
        EXPECT_EQ(reason, "not a picture PIXADOR reads (PNG, JPEG or BMP)");
    }
}

// Every colour type and depth gives the same 8-bit RGB.
TEST(ReadPng, EveryFormAsEightBitRgb) {
    const int w = 5, h = 3;
    Bytes rgb = Pattern(w, h);
    // The fixture holds the rows as the file stores them, packed to its own depth. The expected
    // bytes are always red, green, blue, one byte each.
    struct Form {
        const char* name;
        fixtures::PngFixture fixture;
        Bytes expected;
    };
    std::vector<Form> forms;
    {
        fixtures::PngFixture s;
        s.width = w, s.height = h, s.rows = rgb;
        forms.push_back({"RGB 8", s, rgb});
        // The same fixture is used again with its rows still in plain order, so interlacing must
        // make no difference to the result.
        s.interlaced = true;
        forms.push_back({"RGB 8 interlaced", s, rgb});
    }
    {
        // 16 bits: each byte doubled (v × 257) reads back as the byte.
        fixtures::PngFixture s;
        s.width = w, s.height = h, s.bitDepth = 16;
        // With both bytes equal, neither the byte order nor the way of reducing matters: 0x2A
        // becomes 0x2A2A, and keeping the high byte or dividing by 257 both give 0x2A again.
        for (uint8_t v : rgb) { s.rows.push_back(v); s.rows.push_back(v); }
        forms.push_back({"RGB 16", s, rgb});
    }
    {
        // Grey at 1, 2, 4, 8 bits: levels spread over 0-255.
        for (int depth : {1, 2, 4, 8}) {
            fixtures::PngFixture s;
            s.width = w, s.height = h, s.colourType = PNG_COLOR_TYPE_GRAY, s.bitDepth = depth;
            Bytes expected;
            int levels = 1 << depth;
            for (int y = 0; y < h; ++y) {
                // Starts as zeros because pixels are OR-ed in. The colour type and depth must be
                // set first, since the row's length depends on them.
                Bytes packed(s.RowBytes(), 0);
                for (int x = 0; x < w; ++x) {
                    int level = (x + 2 * y) % levels;
                    // The leftmost pixel takes the highest bits. At depth 2, x = 1 goes to byte 0
                    // with a shift of 8 - 2 - 2 = 4; at depth 4, x = 3 goes to byte 1 with a shift
                    // of 0.
                    packed[x * depth / 8] |= level << (8 - depth - (x * depth) % 8);
                    // The division is exact at every depth here, as 1, 3, 15 and 255 all divide
                    // 255: level 2 of 4 gives 510 / 3 = 170. Rounding therefore cannot cause a
                    // mismatch.
                    uint8_t grey = static_cast<uint8_t>(level * 255 / (levels - 1));
                    expected.insert(expected.end(), {grey, grey, grey});
                }
                s.rows.insert(s.rows.end(), packed.begin(), packed.end());
            }
            forms.push_back({"grey", s, expected});
        }
    }
    {
        // Indexed at 4 bits.
        fixtures::PngFixture s;
        s.width = w, s.height = h, s.colourType = PNG_COLOR_TYPE_PALETTE, s.bitDepth = 4;
        for (int i = 0; i < 16; ++i) s.palette.push_back({uint8_t(i * 16), uint8_t(255 - i * 9), uint8_t(i * 5)});
        Bytes expected;
        for (int y = 0; y < h; ++y) {
            Bytes packed(s.RowBytes(), 0);
            for (int x = 0; x < w; ++x) {
                int index = (x * 3 + y * 5) % 16;
                // Even columns take the high half of the byte. Five pixels fill two and a half
                // bytes, so the low half of the row's third byte stays zero and must not appear as
                // a pixel.
                packed[x / 2] |= index << (x % 2 == 0 ? 4 : 0);
                expected.insert(expected.end(), {s.palette[index].red, s.palette[index].green, s.palette[index].blue});
            }
            s.rows.insert(s.rows.end(), packed.begin(), packed.end());
        }
        forms.push_back({"indexed 4", s, expected});
    }
    for (const Form& form : forms) {
        Bytes file = fixtures::MakePng(form.fixture);
        // An empty file means the fixture could not be encoded. Stopping here keeps that apart
        // from a failure of the reader.
        ASSERT_FALSE(file.empty()) << form.name;
        RgbImage image;
        std::string reason;
        ASSERT_EQ(Read(file, &image, &reason), READ_OK) << form.name << ": " << reason;
        EXPECT_EQ(image.width, w) << form.name;
        EXPECT_EQ(image.height, h) << form.name;
        // Comparing whole vectors also fixes the layout: 5 * 3 * 3 = 45 bytes, red first, top row
        // first, with no padding between rows.
        EXPECT_EQ(image.pixels, form.expected) << form.name;
    }
}

// Alpha composed over the background in linear light: opaque pixels keep their
// colour, clear ones show the background, half-covered ones lie between in light.
TEST(ReadPng, TransparencyOverTheBackground) {
    fixtures::PngFixture s;
    s.width = 3, s.height = 1, s.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    // Three pixels of red, green, blue and alpha: one opaque, one fully clear, and white at 128.
    // The clear one still carries 200, 100, 50, which must not show through.
    s.rows = {200, 100, 50, 255, 200, 100, 50, 0, 255, 255, 255, 128};
    Bytes file = fixtures::MakePng(s);
    for (Rgb8 background : {Rgb8{0, 0, 0}, Rgb8{10, 200, 30}}) {
        RgbImage image;
        ASSERT_EQ(Read(file, &image, nullptr, background), READ_OK);
        EXPECT_EQ(image.At(0, 0), (Rgb8{200, 100, 50}));
        EXPECT_EQ(image.At(1, 0), background);
        // The value for the half-covered pixel holds for black only. Mixing the stored bytes
        // directly would give 128; mixing light gives 0.502, which is 188 once encoded as sRGB.
        if (background == Rgb8{0, 0, 0}) {
            // White at alpha 128/255 over black: half the light, sRGB 188.
            EXPECT_EQ(image.At(2, 0), (Rgb8{188, 188, 188}));
        }
    }
    // The transparent colour of an RGB picture, and the alphas of an indexed one.
    fixtures::PngFixture key;
    // The second pixel equals the transparent colour in all three channels, so it gives way to the
    // background. The first differs and stays.
    key.width = 2, key.height = 1, key.rows = {1, 2, 3, 9, 9, 9};
    key.hasTransparentColour = true;
    key.transparentColour.red = 9, key.transparentColour.green = 9, key.transparentColour.blue = 9;
    RgbImage image;
    ASSERT_EQ(Read(fixtures::MakePng(key), &image, nullptr, Rgb8{0, 0, 255}), READ_OK);
    EXPECT_EQ(image.At(0, 0), (Rgb8{1, 2, 3}));
    EXPECT_EQ(image.At(1, 0), (Rgb8{0, 0, 255}));

    fixtures::PngFixture indexed;
    indexed.width = 2, indexed.height = 1, indexed.colourType = PNG_COLOR_TYPE_PALETTE;
    indexed.palette = {{50, 60, 70}, {80, 90, 100}};
    // One alpha for two palette entries: PNG lets the list be shorter than the palette, and
    // entries past its end are opaque. So index 0 shows the background and index 1 keeps its
    // colour.
    indexed.paletteAlpha = {0};
    indexed.rows = {0, 1};
    ASSERT_EQ(Read(fixtures::MakePng(indexed), &image, nullptr, Rgb8{7, 7, 7}), READ_OK);
    EXPECT_EQ(image.At(0, 0), (Rgb8{7, 7, 7}));
    EXPECT_EQ(image.At(1, 0), (Rgb8{80, 90, 100}));
}

// `good` cut to each of `lengths` is malformed, with a reason and no picture.
void ExpectCutShortFails(const Bytes& good, std::initializer_list<size_t> lengths) {
    // Each length must be no more than the size of the good file, or the iterator would run past
    // its end. It must also leave enough bytes to tell the kind, or the result would be
    // READ_NOT_A_PICTURE instead.
    for (size_t length : lengths) {
        RgbImage image;
        std::string reason;
        Bytes cut(good.begin(), good.begin() + static_cast<long>(length));
        EXPECT_EQ(Read(cut, &image, &reason), READ_MALFORMED) << length;
        EXPECT_FALSE(reason.empty()) << length;
        EXPECT_TRUE(image.pixels.empty()) << length;
    }
}

// The cuts fall right after the signature, inside IHDR, inside the header of the chunk after it,
// and halfway. The last one removes the whole 12-byte IEND and one byte of the chunk before it.
TEST(ReadPng, DamagedOrCutShortFilesFailClearly) {
    Bytes good = fixtures::RgbPng(16, 16, Pattern(16, 16));
    RgbImage image;
    std::string reason;
    // Cut anywhere after the signature.
    ExpectCutShortFails(good, {8, 20, 40, good.size() / 2, good.size() - 13});
    // A byte of IHDR changed: its CRC no longer matches.
    Bytes bad = good;
    // Byte 18 is the third of the four big-endian width bytes, so the change would turn a width of
    // 16 into 16 + 0x4000 = 16400. The report must be of damage, not of a picture that is too
    // large.
    bad[18] ^= 0x40;
    EXPECT_EQ(Read(bad, &image, &reason), READ_MALFORMED);
    EXPECT_NE(reason.find("damaged PNG"), std::string::npos) << reason;
}

TEST(ReadPng, ALargePictureIsRefusedBeforeItIsAllocated) {
    // IHDR of 20000 x 1 pixels and nothing after it.
    fixtures::PngFixture s;
    s.width = 20000, s.height = 1;
    // The single row is complete, so the file is well formed and its size is the only ground for
    // refusal. It has just 20000 pixels in all; it is the width that is large.
    s.rows.assign(s.RowBytes(), 0);
    Bytes file = fixtures::MakePng(s);
    RgbImage image;
    std::string reason;
    EXPECT_EQ(Read(file, &image, &reason), READ_TOO_LARGE);
    EXPECT_NE(reason.find("too large"), std::string::npos);
}

// Mean colour of a block, for lossy pictures.
Rgb8 BlockMean(const RgbImage& image, int x0, int y0, int size) {
    // The block must lie wholly inside the picture. The division at the end drops the fraction, so
    // a mean can come out up to one level low, well within the tolerance it is compared with.
    long sum[3] = {0, 0, 0};
    for (int y = y0; y < y0 + size; ++y) {
        for (int x = x0; x < x0 + size; ++x) {
            Rgb8 p = image.At(x, y);
            sum[0] += p.red, sum[1] += p.green, sum[2] += p.blue;
        }
    }
    long n = static_cast<long>(size) * size;
    return Rgb8{static_cast<BYTE>(sum[0] / n), static_cast<BYTE>(sum[1] / n), static_cast<BYTE>(sum[2] / n)};
}

// The bytes are widened to int before subtracting, so a negative difference is handled. A
// tolerance of 12 allows for JPEG loss but cannot confuse two blocks: any two of their colours
// differ by at least 102 in some channel.
bool Near(Rgb8 a, Rgb8 b, int tolerance = 12) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

// A 3 × 2 picture of 8 × 8 blocks of clearly different colours, as stored.
const Rgb8 kBlocks[2][3] = {{{230, 20, 20}, {20, 230, 20}, {20, 20, 230}}, {{230, 230, 20}, {20, 230, 230}, {128, 128, 128}}};

// Dividing by 8 picks the block: x = 17, y = 9 gives kBlocks[1][2], the grey one. The edges fall
// on JPEG's own 8 × 8 transform blocks, so each of these is flat in brightness and loses little.
Bytes BlockPicture() {
    Bytes rgb;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 24; ++x) {
            Rgb8 c = kBlocks[y / 8][x / 8];
            rgb.insert(rgb.end(), {c.red, c.green, c.blue});
        }
    }
    return rgb;
}

TEST(ReadJpeg, ColoursAsStoredWithoutOrientation) {
    RgbImage image;
    std::string reason;
    ASSERT_EQ(Read(fixtures::MakeJpeg(24, 16, BlockPicture()), &image, &reason), READ_OK) << reason;
    ASSERT_EQ(image.width, 24);
    ASSERT_EQ(image.height, 16);
    for (int by = 0; by < 2; ++by) {
        for (int bx = 0; bx < 3; ++bx) EXPECT_TRUE(Near(BlockMean(image, bx * 8, by * 8, 8), kBlocks[by][bx]));
    }
    // A greyscale JPEG becomes grey RGB.
    Bytes grey(16 * 8, 77);
    // Here the buffer has one byte a pixel, 16 * 8 = 128 in all, and the last argument asks for a
    // greyscale file. A flat picture loses almost nothing, hence the tolerance of 2 below.
    ASSERT_EQ(Read(fixtures::MakeJpeg(16, 8, grey, 95, 0, false, true), &image, &reason), READ_OK) << reason;
    EXPECT_TRUE(Near(image.At(3, 3), Rgb8{77, 77, 77}, 2));
}

// Each orientation, in both byte orders, shows the blocks where the eye expects
// them: for each shown block, which stored block it is.
TEST(ReadJpeg, TheExifOrientationIsHonoured) {
    for (bool motorola : {false, true}) {
        for (int orientation = 1; orientation <= 8; ++orientation) {
            RgbImage image;
            std::string reason;
            Bytes file = fixtures::MakeJpeg(24, 16, BlockPicture(), 95, orientation, motorola);
            ASSERT_EQ(Read(file, &image, &reason), READ_OK) << reason;
            // Orientations 5 to 8 exchange rows and columns, so the 24 × 16 picture must come out
            // as 16 × 24.
            bool swapped = orientation >= 5;
            ASSERT_EQ(image.width, swapped ? 16 : 24) << orientation;
            ASSERT_EQ(image.height, swapped ? 24 : 16) << orientation;
            for (int sy = 0; sy < 2; ++sy) {
                for (int sx = 0; sx < 3; ++sx) {
                    // Where stored block (sx, sy) is shown, in blocks (3 × 2 stored).
                    int dx = sx, dy = sy;
                    // Goes from stored place to shown place; orientation 1 has no case and stays
                    // put. Cases 2 and 4 mirror, 3 is a half turn, 5 and 7 flip about the
                    // diagonals, 6 and 8 are quarter turns. For 6, clockwise, stored block (0, 0)
                    // lands at (1, 0), top right, and (2, 0) at (1, 2), bottom right.
                    switch (orientation) {
                        case 2: dx = 2 - sx; break;
                        case 3: dx = 2 - sx, dy = 1 - sy; break;
                        case 4: dy = 1 - sy; break;
                        case 5: dx = sy, dy = sx; break;
                        case 6: dx = 1 - sy, dy = sx; break;
                        case 7: dx = 1 - sy, dy = 2 - sx; break;
                        case 8: dx = sy, dy = 2 - sx; break;
                    }
                    EXPECT_TRUE(Near(BlockMean(image, dx * 8, dy * 8, 8), kBlocks[sy][sx]))
                        << "orientation " << orientation << (motorola ? " MM" : " II") << " block " << sx << "," << sy;
                }
            }
        }
    }
}

TEST(ExifOrientation, MalformedBlocksMeanAsStored) {
    // Offsets count from the byte-order mark at byte 6, so the directory offset of 8 means byte
    // 14. There stands a count of one entry; from byte 16 come tag 0x0112, type 3 at 18, count 1
    // at 20 and the value 6 at 24.
    const uint8_t good[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
                            0x12, 1, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0};
    EXPECT_EQ(ExifOrientation(good, sizeof good), 6);
    // Cut anywhere before the end of the value: never read past the end, and no
    // orientation but the plain one.
    for (size_t length = 0; length < 26; ++length) EXPECT_EQ(ExifOrientation(good, length), 1) << length;
    // Each change breaks one thing: the "Exif" mark, the byte order, the number 42, the directory
    // offset (200, past the 28 bytes), the value's type, its count, and the value itself just
    // outside 1 to 8 at either end.
    struct Change {
        size_t at;
        uint8_t value;
    } changes[] = {{0, 'e'}, {6, 'X'}, {8, 43}, {10, 200}, {18, 4}, {20, 2}, {24, 9}, {24, 0}};
    for (const Change& change : changes) {
        uint8_t bad[sizeof good];
        std::memcpy(bad, good, sizeof good);
        bad[change.at] = change.value;
        EXPECT_EQ(ExifOrientation(bad, sizeof bad), 1) << change.at;
    }
    // A directory offset far past the end, and a count of entries that runs past it.
    uint8_t far[sizeof good];
    std::memcpy(far, good, sizeof good);
    // This is the top byte of the little-endian offset, which becomes 0x7F000008, some two billion
    // bytes past the block.
    far[13] = 0x7F;
    EXPECT_EQ(ExifOrientation(far, sizeof far), 1);
    std::memcpy(far, good, sizeof good);
    // The count becomes 65535 entries of 12 bytes where only one is present. The walk has to be
    // bounded by the block's length, not by the count.
    far[14] = 0xFF, far[15] = 0xFF;
    far[16] = 0;  // the first entry is not the orientation: the walk goes on, to the end
    EXPECT_EQ(ExifOrientation(far, sizeof far), 1);
}

TEST(ReadJpeg, DamagedOrCutShortFilesFailClearly) {
    Bytes good = fixtures::MakeJpeg(64, 64, Pattern(64, 64));
    RgbImage image;
    std::string reason;
    // The last cut removes only the two-byte end marker. libjpeg's own data sources merely warn
    // about an early end and carry on, so the reader has to turn that into a failure itself.
    ExpectCutShortFails(good, {3, 20, 200, good.size() / 2, good.size() - 2});
    // The frame header's precision byte: libjpeg refuses it.
    Bytes bad = good;
    // The search starts after the two-byte start marker. In the frame header the precision follows
    // the marker (2 bytes) and the length (2 bytes), hence i + 4, which the loop's condition keeps
    // inside the file.
    for (size_t i = 2; i + 4 < bad.size(); ++i) {
        if (bad[i] == 0xFF && bad[i + 1] == 0xC0) {
            bad[i + 4] = 3;
            break;
        }
    }
    EXPECT_EQ(Read(bad, &image, &reason), READ_MALFORMED);
    EXPECT_NE(reason.find("damaged JPEG"), std::string::npos) << reason;
}

// BMP rows: bottom-up unless the height is negative, padded to 4 bytes.
Bytes BmpRows(int width, int height, int bits, bool topDown, const std::vector<uint32_t>& values) {
    // Rounds up to whole 32-bit units, so the division must come before the multiplication. Five
    // pixels at 24 bits: (120 + 31) / 32 = 4 units, or 16 bytes, of which the last is padding.
    size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    Bytes rows(stride * height, 0);
    for (int y = 0; y < height; ++y) {
        // Bottom-up, the top row is stored last: with a height of 3, y = 0 goes to stored row 2.
        uint8_t* row = &rows[stride * (topDown ? y : height - 1 - y)];
        for (int x = 0; x < width; ++x) {
            uint32_t v = values[static_cast<size_t>(y) * width + x];
            if (bits < 8) {
                row[x * bits / 8] |= v << (8 - bits - (x * bits) % 8);
            } else {
                // Low byte first, so 0x112233 at 24 bits is stored as 33 22 11, that is blue,
                // green, red. Any bits above the depth are dropped.
                for (int i = 0; i < bits / 8; ++i) row[x * bits / 8 + i] = static_cast<uint8_t>(v >> (8 * i));
            }
        }
    }
    return rows;
}

TEST(ReadBmp, TheKindsPixadorWritesAndMore) {
    const int w = 5, h = 3;
    std::vector<Rgb8> table;
    for (int i = 0; i < 256; ++i) table.push_back(Rgb8{uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)});
    // A header size of 12 is the OS/2 kind, 40 the usual one, 108 and 124 the longer V4 and V5.
    // Compression 3 means bit fields, and zero colours used means a full table for the depth.
    struct Case {
        const char* name;
        int headerSize, bits;
        uint32_t compression, coloursUsed;
        bool topDown;
    } cases[] = {
        {"4-bit", 40, 4, 0, 16, false},       {"8-bit", 40, 8, 0, 0, false},    {"8-bit top-down", 40, 8, 0, 0, true},
        {"1-bit", 40, 1, 0, 2, false},        {"24-bit", 40, 24, 0, 0, false},  {"24-bit top-down", 40, 24, 0, 0, true},
        {"32-bit", 40, 32, 0, 0, false},      {"32-bit top-down", 40, 32, 0, 0, true},
        {"16-bit 555", 40, 16, 0, 0, false},  {"16-bit 565 fields", 40, 16, 3, 0, false},
        {"32-bit fields", 40, 32, 3, 0, true}, {"32-bit V5 fields", 124, 32, 3, 0, false},
        {"OS/2 8-bit", 12, 8, 0, 0, false},   {"V4 24-bit", 108, 24, 0, 0, false},
    };
    for (const Case& c : cases) {
        fixtures::BmpFixture fixture;
        fixture.headerSize = c.headerSize, fixture.width = w, fixture.height = c.topDown ? -h : h, fixture.bits = c.bits;
        fixture.compression = c.compression, fixture.coloursUsed = c.coloursUsed;
        std::vector<uint32_t> values;
        Bytes expected;
        bool indexed = c.bits <= 8;
        bool is565 = c.bits == 16 && c.compression == 3;
        if (indexed) {
            int entries = c.coloursUsed != 0 ? static_cast<int>(c.coloursUsed) : 1 << c.bits;
            for (int i = 0; i < entries; ++i) {
                // Table entries are stored blue first. All but the OS/2 kind add a fourth, unused
                // byte, so a reader that takes the wrong entry size gets every colour after the
                // first wrong.
                fixture.extra.insert(fixture.extra.end(), {table[i].blue, table[i].green, table[i].red});
                if (c.headerSize != 12) fixture.extra.push_back(0);
            }
        }
        if (c.compression == 3) {
            // The 32-bit masks put red in the top byte, unlike the plain 32-bit layout, so a
            // reader that ignored them would show wrong colours.
            uint32_t masks[3] = {is565 ? 0xF800u : 0xFF000000u, is565 ? 0x07E0u : 0x00FF0000u,
                                 is565 ? 0x001Fu : 0x0000FF00u};
            // Only the 40-byte header has its masks after it, ahead of the pixels. The V5 case is
            // patched into the finished file further down.
            if (c.headerSize == 40) {
                for (uint32_t m : masks) for (int i = 0; i < 4; ++i) fixture.extra.push_back(uint8_t(m >> (8 * i)));
            }
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The remainder keeps every index inside the table: the cases that give a count,
                // 16 at 4 bits and 2 at 1 bit, fill their depth exactly.
                int i = (x * 5 + y * 7) % (indexed ? (1 << c.bits) : 256);
                Rgb8 colour;
                if (indexed) {
                    values.push_back(i);
                    colour = table[i];
                } else if (c.bits == 16) {
                    // 5-bit (or 6-bit green) levels spread over 0-255.
                    int r = i % 32, g = (i * 3) % (is565 ? 64 : 32), b = (i * 7) % 32;
                    values.push_back(is565 ? (r << 11 | g << 5 | b) : (r << 10 | g << 5 | b));
                    // Adding half the divisor rounds to the nearest level: 16 of 31 gives (4080 +
                    // 15) / 31 = 132, where plain division would give 131.
                    colour = Rgb8{uint8_t((r * 255 + 15) / 31), uint8_t(is565 ? (g * 255 + 31) / 63 : (g * 255 + 15) / 31),
                                  uint8_t((b * 255 + 15) / 31)};
                } else {
                    colour = Rgb8{uint8_t(i), uint8_t(i * 5), uint8_t(255 - i)};
                    // The 0x77 and 0xAB fill the byte that belongs to no colour, so the test fails
                    // if the reader lets it into the result. At 24 bits BmpRows drops the 0xAB.
                    uint32_t packed = c.compression == 3 ? (uint32_t{colour.red} << 24 | uint32_t{colour.green} << 16 |
                                                            uint32_t{colour.blue} << 8 | 0x77)
                                                         : (uint32_t{colour.red} << 16 | uint32_t{colour.green} << 8 |
                                                            colour.blue | 0xAB000000u);
                    values.push_back(packed);
                }
                expected.insert(expected.end(), {colour.red, colour.green, colour.blue});
            }
        }
        fixture.pixels = BmpRows(w, h, c.bits, c.topDown, values);
        Bytes file = fixtures::MakeBmp(fixture);
        if (c.headerSize == 124 && c.compression == 3) {
            // A V5 header keeps its masks inside itself, after the first 40 bytes.
            uint32_t masks[3] = {0xFF000000u, 0x00FF0000u, 0x0000FF00u};
            // The file header takes 14 bytes, so the red, green and blue masks stand at bytes 54,
            // 58 and 62, each low byte first.
            for (int m = 0; m < 3; ++m) for (int i = 0; i < 4; ++i) file[14 + 40 + 4 * m + i] = uint8_t(masks[m] >> (8 * i));
        }
        RgbImage image;
        std::string reason;
        ASSERT_EQ(Read(file, &image, &reason), READ_OK) << c.name << ": " << reason;
        EXPECT_EQ(image.width, w) << c.name;
        EXPECT_EQ(image.height, h) << c.name;
        EXPECT_EQ(image.pixels, expected) << c.name;
    }
}

TEST(ReadBmp, MalformedOrUnreadFilesFailClearly) {
    fixtures::BmpFixture good;
    good.width = 4, good.height = 2, good.bits = 24;
    // Four pixels at 24 bits make 12 bytes, already a multiple of 4, so the rows have no padding
    // and every byte cut from the end is a pixel's.
    good.pixels.assign(12 * 2, 9);
    Bytes file = fixtures::MakeBmp(good);
    RgbImage image;
    std::string reason;
    // The unchanged file must read first, otherwise the failures below would prove nothing. The
    // cuts then start at two bytes, as a lone "B" is not taken for a BMP at all.
    ASSERT_EQ(Read(file, &image, &reason), READ_OK) << reason;
    // Cut anywhere: never read past the end.
    for (size_t length = 2; length < file.size(); ++length) ExpectCutShortFails(file, {length});
    struct Case {
        const char* name;
        fixtures::BmpFixture fixture;
        PictureReadResult result;
        const char* reason;
    };
    std::vector<Case> cases;
    // Works on a copy of the good fixture, so each case differs from a readable file only by its
    // own change.
    auto with = [&](auto change) { fixtures::BmpFixture s = good; change(s); return s; };
    cases.push_back({"RLE8", with([](auto& s) { s.bits = 8, s.compression = 1; }), READ_UNSUPPORTED,
                     "a BMP compressed by run lengths is not read"});
    cases.push_back({"PNG inside", with([](auto& s) { s.compression = 5; }), READ_UNSUPPORTED,
                     "a BMP holding a JPEG or PNG is not read"});
    cases.push_back({"2 bits", with([](auto& s) { s.bits = 2; }), READ_UNSUPPORTED,
                     "a BMP of an unusual number of bits a pixel"});
    cases.push_back({"no width", with([](auto& s) { s.width = 0; }), READ_MALFORMED, "the picture has no pixels"});
    // The file holds far fewer pixel bytes than this width needs, so the size has to be judged
    // before the length. The null reason means the wording is not checked.
    cases.push_back({"huge", with([](auto& s) { s.width = 100000; }), READ_TOO_LARGE, nullptr});
    cases.push_back({"pixels past the end", with([](auto& s) { s.pixelsAtAdjust = 4; }), READ_MALFORMED,
                     "the BMP ends before its pixels do"});
    // With pixels normally at byte 54, the offset becomes 0xFFFFFFF6. Adding the 24 pixel bytes in
    // 32 bits would wrap round to 14, which looks like a place inside the file.
    cases.push_back({"pixel offset wraps", with([](auto& s) { s.pixelsAtAdjust = 0xFFFFFFC0L; }), READ_MALFORMED,
                     "the BMP ends before its pixels do"});
    // 200 entries of 4 bytes need 800 bytes, but only the 24 pixel bytes follow the header.
    cases.push_back({"table past the end", with([](auto& s) { s.bits = 8, s.coloursUsed = 200; }), READ_MALFORMED,
                     "the BMP ends inside its colour table"});
    cases.push_back({"bit fields at 24 bits", with([](auto& s) { s.compression = 3; }), READ_MALFORMED,
                     "a BMP with bit fields of the wrong depth"});
    cases.push_back({"odd header", with([](auto& s) { s.headerSize = 20; }), READ_UNSUPPORTED,
                     "a BMP with an unknown kind of header"});
    for (const Case& c : cases) {
        Bytes bad = fixtures::MakeBmp(c.fixture);
        EXPECT_EQ(Read(bad, &image, &reason), c.result) << c.name;
        if (c.reason != nullptr) {
            EXPECT_EQ(reason, c.reason) << c.name;
        }
        // The image still held the good picture when the first case was read, so a failed read has
        // to empty it, not merely leave it alone.
        EXPECT_TRUE(image.pixels.empty()) << c.name;
    }
    // Broken bit fields: a mask that is not one run of bits.
    fixtures::BmpFixture fields = good;
    fields.bits = 32, fields.compression = 3, fields.pixels.assign(16 * 2, 0);
    // Red is the broken one: 0x00FF00FF is two runs of eight bits with a gap between them. Green
    // and blue are single runs.
    for (uint32_t m : {0x00FF00FFu, 0x0000FF00u, 0x000000FFu}) for (int i = 0; i < 4; ++i) fields.extra.push_back(uint8_t(m >> (8 * i)));
    EXPECT_EQ(Read(fixtures::MakeBmp(fields), &image, &reason), READ_MALFORMED);
    EXPECT_EQ(reason, "a BMP whose bit fields are not runs of bits");
}

TEST(ReadBmp, AnIndexPastTheColourTableIsBlack) {
    fixtures::BmpFixture fixture;
    fixture.width = 2, fixture.height = 1, fixture.bits = 8, fixture.coloursUsed = 1;
    fixture.extra = {30, 20, 10, 0};
    // Index 5 is valid for 8 bits but the table has one entry. Its place would be 20 bytes from
    // the table's start, while only 8 bytes are left in the file from there. The last two bytes
    // pad the row to four.
    fixture.pixels = {0, 5, 0, 0};
    RgbImage image;
    ASSERT_EQ(Read(fixtures::MakeBmp(fixture), &image), READ_OK);
    EXPECT_EQ(image.At(0, 0), (Rgb8{10, 20, 30}));
    EXPECT_EQ(image.At(1, 0), (Rgb8{0, 0, 0}));
}

}  // namespace
