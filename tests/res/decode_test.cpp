// Decoding details checked on hand-made images: every icon depth with its
// colour table, padding and mask, the choice of a group's image, and UTF-16
// beyond the basic plane.
#include <algorithm>
#include <functional>
#include <string>

#include "tests/res/res_test_support.h"

namespace {

// Builds icon and string resources byte by byte in memory, loads them through
// win16::LoadResourceImage and compares what FindIcon and FindString return with values worked out
// here. IconDib and Group make the payloads, and restest::ImageOf joins the entries into one
// image. The lookups are given no image, so each test has to load its own before it asks for
// anything. Expected pixels are 0xAARRGGBB with the top row first, while the stored rows run
// bottom first.
constexpr uint16_t kIcon = 3, kString = 6, kGroupIcon = 14;

using Pixel = std::function<uint32_t(int x, int y)>;        // top row is y = 0
using Transparent = std::function<bool(int x, int y)>;

// A DIB icon image: header, colour table (0x00RRGGBB values), colour rows of
// indices (or 0xAARRGGBB values at 24 and 32 bits) and mask rows, bottom first.
std::vector<uint8_t> IconDib(int width, int height, int bits, const std::vector<uint32_t>& table,
                             uint32_t coloursUsed, const Pixel& colour, const Transparent& transparent) {
    // The callbacks take y from the top; the row loops below turn the image over. Indices must fit
    // in the given depth, since nothing here masks them.
    std::vector<uint8_t> dib;
    restest::PutDword(dib, 40);
    restest::PutDword(dib, width);
    // An icon's header counts the colour rows and the mask rows together, so a 2-row icon says 4.
    restest::PutDword(dib, height * 2);
    restest::PutWord(dib, 1);
    restest::PutWord(dib, bits);
    // The rest of the 40-byte header. A coloursUsed of 0 stands for a full table, 2 entries at 1
    // bit and 16 at 4 bits; a shorter table has to give its count, or the pixels would be looked
    // for too far on.
    for (uint32_t field : {0u, 0u, 0u, 0u, coloursUsed, 0u}) restest::PutDword(dib, field);
    for (uint32_t entry : table) restest::PutDword(dib, entry);
    // Rows are padded to whole 32-bit units: 3 pixels at 24 bits are 72 bits, so (72 + 31) / 32 *
    // 4 gives 12 bytes, of which 9 are used.
    size_t colourStride = (width * bits + 31) / 32 * 4;
    size_t maskStride = (width + 31) / 32 * 4;
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(colourStride, 0);
        for (int x = 0; x < width; ++x) {
            uint32_t value = colour(x, y);
            if (bits <= 8) {
                int bit = x * bits;
                // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0, sharing byte 0; at 1 bit, x = 8 goes to the top bit of byte 1. The OR
                // needs the row to start as zeros.
                row[bit / 8] |= static_cast<uint8_t>(value << (8 - bits - bit % 8));
            } else {
                // Low byte first, which gives blue, green, red and, at 32 bits only, alpha.
                for (int byte = 0; byte < bits / 8; ++byte) row[x * bits / 8 + byte] = (value >> (8 * byte)) & 0xFF;
            }
        }
        dib.insert(dib.end(), row.begin(), row.end());
    }
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskStride, 0);
        for (int x = 0; x < width; ++x) {
            // A set mask bit means transparent, with the leftmost pixel in the top bit.
            if (transparent(x, y)) row[x / 8] |= 0x80 >> (x % 8);
        }
        dib.insert(dib.end(), row.begin(), row.end());
    }
    return dib;
}

std::vector<uint8_t> Group(const std::vector<std::pair<int, uint16_t>>& sizesAndIds) {
    // The directory's type 1 means icons; each entry names its image by the id of a separate icon
    // resource.
    std::vector<uint8_t> group;
    restest::PutWord(group, 0);
    restest::PutWord(group, 1);
    restest::PutWord(group, static_cast<uint16_t>(sizesAndIds.size()));
    for (auto [size, id] : sizesAndIds) {
        // One byte each for width and height, so 256 can only be written as 0. The same size is
        // used for both, even where the image isn't square.
        group.push_back(static_cast<uint8_t>(size));
        group.push_back(static_cast<uint8_t>(size));
        group.push_back(0);
        group.push_back(0);
        restest::PutWord(group, 1);
        // Depth 4 and length 0 are written whatever the image really holds, so the expected
        // bitCount can only come from the image's own header.
        restest::PutWord(group, 4);
        restest::PutDword(group, 0);
        restest::PutWord(group, id);
    }
    return group;
}

// One image to build and the pixels it must decode to. The colour callback gives a table index up
// to 8 bits and a colour value above that.
struct DepthCase {
    const char* what;
    int width, height, bits;
    std::vector<uint32_t> table;
    uint32_t coloursUsed;
    Pixel colour;
    Transparent transparent;
    std::function<uint32_t(int x, int y)> expected;  // 0xAARRGGBB
};

// A transparent pixel keeps its colour and loses only its alpha. The two 32-bit cases differ in
// whether any alpha is stored: if so, it stands even under a mask that is transparent everywhere;
// if it is all zero, the mask decides.
const std::vector<DepthCase> kDepths = {
    {"1 bit, 9 wide (a row spills into a second byte)", 9, 2, 1, {0x000000, 0xFFFFFF}, 0,
     [](int x, int y) { return static_cast<uint32_t>((x + y) % 2); },
     [](int x, int y) { return x == 8 && y == 0; },
     [](int x, int y) -> uint32_t {
         if (x == 8 && y == 0) return 0x00000000;  // index 0, black, and transparent
         return (x + y) % 2 ? 0xFFFFFFFF : 0xFF000000;
     }},
    {"4 bits, 3 wide (odd nibble count, row padded)", 3, 2, 4, std::vector<uint32_t>(16, 0), 0,
     [](int x, int y) { return static_cast<uint32_t>(x + 3 * y); },
     [](int, int) { return false; },
     [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x + 3 * y) * 0x10; }},
    {"8 bits with a 3-entry table", 2, 2, 8, {0x112233, 0x445566, 0x778899}, 3,
     [](int x, int y) { return static_cast<uint32_t>(std::min(x + 2 * y, 2)); },
     [](int x, int y) { return x == 1 && y == 1; },
     [](int x, int y) -> uint32_t {
         uint32_t rgb[] = {0x112233, 0x445566, 0x778899};
         // Pixel (1,1) gives min(3, 2) = 2, so its expected value is 0x00778899, transparent but
         // with its colour kept.
         uint32_t c = rgb[std::min(x + 2 * y, 2)];
         return x == 1 && y == 1 ? c : 0xFF000000u | c;
     }},
    {"24 bits", 3, 2, 24, {}, 0,
     [](int x, int y) { return static_cast<uint32_t>(0x102030 * (x + 1) + 0x010101 * y); },
     [](int x, int) { return x == 2; },
     [](int x, int y) -> uint32_t {
         // Each pixel differs, so swapped rows or channels show: (2,1) is 0x306090 + 0x010101 =
         // 0x316191.
         uint32_t c = 0x102030 * (x + 1) + 0x010101 * y;
         return x == 2 ? c : 0xFF000000u | c;
     }},
    {"32 bits with alpha: the alpha channel rules", 2, 1, 32, {}, 0,
     [](int x, int) { return x == 0 ? 0x80ABCDEFu : 0xFF123456u; },
     [](int, int) { return true; },
     [](int x, int) { return x == 0 ? 0x80ABCDEFu : 0xFF123456u; }},
    {"32 bits without alpha: the mask rules", 2, 1, 32, {}, 0,
     [](int, int) { return 0x00ABCDEFu; },
     [](int x, int) { return x == 1; },
     [](int x, int) { return x == 1 ? 0x00ABCDEFu : 0xFFABCDEFu; }},
};

TEST(IconDecoding, EveryDepthGivesTopRowFirstArgbPixels) {
    for (const DepthCase& c : kDepths) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> table = c.table;
        // The 4-bit case lists only zeros as its table. Filling it here makes index 5 the colour
        // 0x000050, as its expected callback computes.
        if (c.bits == 4) {
            for (uint32_t i = 0; i < 16; ++i) table[i] = i * 0x10;
        }
        std::vector<uint8_t> dib = IconDib(c.width, c.height, c.bits, table, c.coloursUsed, c.colour, c.transparent);
        std::vector<uint8_t> image = restest::ImageOf({
            [&](auto& out) { restest::AppendEntry(out, kIcon, 1, dib); },
            [&](auto& out) { restest::AppendEntry(out, kGroupIcon, 2, Group({{c.width, 1}})); },
        });
        ASSERT_TRUE(win16::LoadResourceImage(image.data(), image.size()));
        const win16::IconImage* icon = win16::FindIcon(restest::Numbered(2));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->width, c.width);
        EXPECT_EQ(icon->height, c.height);
        EXPECT_EQ(icon->bitCount, c.bits);
        // Fatal on a mismatch, because the loops below index by width and height.
        ASSERT_EQ(icon->pixels.size(), static_cast<size_t>(c.width * c.height));
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                EXPECT_EQ(icon->pixels[y * c.width + x], c.expected(x, y)) << x << "," << y;
            }
        }
    }
}

// The group lists its images; the largest decodable one is kept, wherever the
// images stand in the file, and PNG images are passed over.
TEST(IconDecoding, GroupKeepsItsLargestImage) {
    // Every table entry of an image is the same colour, so the colour alone tells which image was
    // kept.
    auto solid = [](int, int) { return 1u; };
    auto opaque = [](int, int) { return false; };
    std::vector<uint8_t> small = IconDib(16, 16, 4, std::vector<uint32_t>(16, 0x0000FF), 0, solid, opaque);
    std::vector<uint8_t> large = IconDib(32, 32, 4, std::vector<uint32_t>(16, 0x00FF00), 0, solid, opaque);
    // Only the PNG signature and a few zeros, enough to tell the format but not to decode.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0};
    std::vector<uint8_t> image = restest::ImageOf({
        [&](auto& out) { restest::AppendEntry(out, kGroupIcon, 9, Group({{16, 1}, {0, 3}, {32, 2}})); },
        [&](auto& out) { restest::AppendEntry(out, kIcon, 1, small); },
        [&](auto& out) { restest::AppendEntry(out, kIcon, 2, large); },
        [&](auto& out) { restest::AppendEntry(out, kIcon, 3, png); },  // 256x256, but PNG
    });
    ASSERT_TRUE(win16::LoadResourceImage(image.data(), image.size()));
    const win16::IconImage* icon = win16::FindIcon(restest::Numbered(9));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->pixels[0], 0xFF00FF00u);
}

// UTF-16 to UTF-8: a surrogate pair is one four-byte character; a surrogate half
// on its own becomes U+FFFD rather than being passed on or dropped.
TEST(StringDecoding, ConvertsSurrogatePairsAndMarksLoneHalves) {
    struct Case {
        std::vector<uint16_t> units;
        const char* expected;
    };
    // The first pair is 0x10000 + (0x42 << 10) + 0x3B7 = 0x20BB7. Some literals are split because
    // a following b or c would be read as part of the hex escape.
    const std::vector<Case> cases = {
        {{0xD842, 0xDFB7}, "\xF0\xA0\xAE\xB7"},          // U+20BB7
        {{'a', 0xD800, 'b'}, "a\xEF\xBF\xBD" "b"},        // a high half alone
        {{0xDC00, 'c'}, "\xEF\xBF\xBD" "c"},              // a low half alone
        {{'d', 0xD83D}, "d\xEF\xBF\xBD"},                 // a high half at the end
        {{0x00E9, 0x3042, 0xFF71}, "é" "あ" "ｱ"},
    };
    std::vector<uint8_t> block;
    for (const Case& c : cases) {
        // The length counts UTF-16 units, not characters, so the surrogate pair counts as 2.
        restest::PutWord(block, static_cast<uint16_t>(c.units.size()));
        for (uint16_t unit : c.units) restest::PutWord(block, unit);
    }
    // A string block always has 16 slots; an unused one is a zero length.
    for (size_t i = cases.size(); i < 16; ++i) restest::PutWord(block, 0);
    // Block 3 holds ids 32 to 47.
    std::vector<uint8_t> image = restest::ImageOf({[&](auto& out) { restest::AppendEntry(out, kString, 3, block); }});
    ASSERT_TRUE(win16::LoadResourceImage(image.data(), image.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string* text = win16::FindString(static_cast<WORD>(32 + i));
        ASSERT_NE(text, nullptr) << i;
        EXPECT_EQ(*text, cases[i].expected) << i;
    }
    // Id 37 is an empty slot of the loaded block, while 16 belongs to block 2, which the image
    // lacks. Both give null.
    EXPECT_EQ(win16::FindString(static_cast<WORD>(32 + cases.size())), nullptr);
    EXPECT_EQ(win16::FindString(16), nullptr);
}

}  // namespace
