// Graph Saurus's compressed video memory: every kind of code, codes cut short by the
// end of the file, runs past the 64 KiB of video memory, and data that comes in
// pieces of any size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/unpack.h"
#include "tests/support/graph_saurus.h"
#include "tests/support/noise.h"

namespace {

using Bytes = std::vector<BYTE>;

Bytes Unpack(const Bytes& packed, DWORD capacity, BOOL* room = nullptr) {
    Bytes target(capacity, 0xEE);
    Unpacking unpacking;
    BeginUnpacking(&unpacking, target.data(), capacity);
    BOOL left = UnpackBytes(&unpacking, packed.data(), static_cast<DWORD>(packed.size()));
    if (room != nullptr) *room = left;
    target.resize(unpacking.written);
    return target;
}

Bytes Repeated(BYTE value, size_t count) { return Bytes(count, value); }

Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

struct CodeCase {
    const char* what;
    Bytes packed;
    Bytes unpacked;
};

TEST(Unpack, EachKindOfCode) {
    const CodeCase cases[] = {
        {"bytes from 0x10 stand for themselves", {0x10, 0x7F, 0xFF}, {0x10, 0x7F, 0xFF}},
        {"0x01-0x0F: the next byte that many times", {0x01, 0x05}, {0x05}},
        {"a short run of a byte that is a code itself", {0x03, 0x00}, {0x00, 0x00, 0x00}},
        {"the longest short run", {0x0F, 0xAB}, Repeated(0xAB, 15)},
        {"0x00: the third byte as many times as the second says", {0x00, 0x04, 0x07}, Repeated(0x07, 4)},
        {"the longest long run", {0x00, 0xFF, 0x12}, Repeated(0x12, 255)},
        {"a long run of no bytes", {0x00, 0x00, 0x55, 0x20}, {0x20}},
        {"a long run's byte may be any", {0x00, 0x02, 0x00, 0x00, 0x02, 0x0F}, {0x00, 0x00, 0x0F, 0x0F}},
        {"one after another", {0x41, 0x02, 0x42, 0x00, 0x03, 0x43, 0x44},
         {0x41, 0x42, 0x42, 0x43, 0x43, 0x43, 0x44}},
        // Cut short by the end of the file: the code writes nothing.
        {"a short run without its byte", {0x20, 0x03}, {0x20}},
        {"a long run without its count", {0x20, 0x00}, {0x20}},
        {"a long run without its byte", {0x20, 0x00, 0x09}, {0x20}},
        {"nothing at all", {}, {}},
    };
    for (const CodeCase& c : cases) EXPECT_EQ(Unpack(c.packed, UNPACKED_SCREEN_BYTES), c.unpacked) << c.what;
}

// Video memory ends at 64 KiB: a run that would go past it stops there, and the
// rest changes nothing.
TEST(Unpack, StopsWhereVideoMemoryEnds) {
    BOOL room = TRUE;
    EXPECT_EQ(Unpack({0x00, 0xFF, 0x33, 0x44}, 10, &room), Repeated(0x33, 10));
    EXPECT_FALSE(room);
    EXPECT_EQ(Unpack({0x11, 0x22}, 10, &room), (Bytes{0x11, 0x22}));
    EXPECT_TRUE(room);
    // 257 long runs of 255 and a literal: 65,535 + 1 bytes, then more that is not kept.
    Bytes packed;
    for (int i = 0; i < 257; ++i) packed.insert(packed.end(), {0x00, 0xFF, static_cast<BYTE>(i)});
    packed.insert(packed.end(), {0x99, 0x98, 0x97});
    Bytes unpacked = Unpack(packed, UNPACKED_SCREEN_BYTES, &room);
    ASSERT_EQ(unpacked.size(), static_cast<size_t>(UNPACKED_SCREEN_BYTES));
    EXPECT_FALSE(room);
    EXPECT_EQ(unpacked[255 * 257 - 1], 256 & 0xFF);
    EXPECT_EQ(unpacked.back(), 0x99);
}

// The file is read in chunks: a code split between two of them is the same code.
TEST(Unpack, ACodeSplitBetweenPiecesIsOneCode) {
    Bytes data = Joined({NoiseBytes(300, 7), Repeated(0x05, 40), Repeated(0xC0, 7), Repeated(0x00, 300),
                         {0x10, 0x0F, 0x10}, Repeated(0x77, 2)});
    Bytes packed = graph_saurus::PackCodes(data);
    for (size_t split = 0; split <= packed.size(); ++split) {
        Bytes target(UNPACKED_SCREEN_BYTES);
        Unpacking unpacking;
        BeginUnpacking(&unpacking, target.data(), UNPACKED_SCREEN_BYTES);
        UnpackBytes(&unpacking, packed.data(), static_cast<DWORD>(split));
        UnpackBytes(&unpacking, packed.data() + split, static_cast<DWORD>(packed.size() - split));
        target.resize(unpacking.written);
        ASSERT_EQ(target, data) << "split at " << split;
    }
}

// The tests' packer, which makes every kind of code, and the program's unpacking
// agree on a whole screen's video memory.
TEST(Unpack, AWholeScreenComesBack) {
    Bytes data = NoiseBytes(0x76A0, 9);
    for (size_t i = 0; i < data.size(); i += 97) {
        for (size_t j = i; j < i + (i % 300) && j < data.size(); ++j) data[j] = static_cast<BYTE>(i / 97);
    }
    Bytes packed = graph_saurus::PackCodes(data);
    bool kinds[3] = {};  // literal, short run, long run
    for (size_t i = 0; i < packed.size();) {
        BYTE code = packed[i];
        kinds[code >= 0x10 ? 0 : code > 0 ? 1 : 2] = true;
        i += code >= 0x10 ? 1 : code > 0 ? 2 : 3;
    }
    EXPECT_TRUE(kinds[0] && kinds[1] && kinds[2]);
    EXPECT_EQ(Unpack(packed, UNPACKED_SCREEN_BYTES), data);
}

}  // namespace
