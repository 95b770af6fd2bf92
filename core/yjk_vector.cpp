// SCREEN 10, 11 and 12 lines 32 pixels at a time with AVX2, on the processors that
// have it: the same bytes as yjk::Group and yjk::YaeGroup (core/yjk.h), which stay
// the reference.
#include "core/yjk_vector.h"

#include "core/yjk.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace {

// Each 128-bit half of a register holds 16 pixels: 4 groups. The work is in 16-bit
// lanes, the even pixels (each lane's low byte) apart from the odd ones, so that a
// group's chroma serves both; a channel's bytes then come out as the 8 even
// pixels, then the 8 odd ones.
constexpr int PlaceOfPixel(int pixel) { return pixel % 2 == 0 ? pixel / 2 : 8 + pixel / 2; }

// The byte shuffles that interleave 16 blues, greens and reds into 48 bytes of
// blue, green, red: output byte g takes pixel g / 3 of channel g % 3.
struct Interleave {
    alignas(32) signed char mask[3][3][32];  // [output register][channel][byte], both halves alike
};

constexpr Interleave MakeInterleave() {
    Interleave masks{};
    for (int out = 0; out < 3; ++out) {
        for (int channel = 0; channel < 3; ++channel) {
            for (int i = 0; i < 32; ++i) {
                int g = 16 * out + i % 16;
                masks.mask[out][channel][i] =
                    static_cast<signed char>(g % 3 == channel ? PlaceOfPixel(g / 3) : -128);
            }
        }
    }
    return masks;
}
constexpr Interleave kInterleave = MakeInterleave();

#define VECTOR_CODE __attribute__((target("avx2")))

VECTOR_CODE inline __m256i Load(const signed char* bytes) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes));
}

// A channel's 16-bit values as bytes: classic × 8 with unsigned saturation to
// 0-255; full limited to 0-31 and spread to (v << 3) | (v >> 2).
VECTOR_CODE inline __m256i ChannelBytes(__m256i even, __m256i odd, ColourRange range) {
    if (range == COLOURS_FULL) {
        const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi16(31);
        even = _mm256_min_epi16(_mm256_max_epi16(even, zero), top);
        odd = _mm256_min_epi16(_mm256_max_epi16(odd, zero), top);
        even = _mm256_or_si256(_mm256_slli_epi16(even, 3), _mm256_srli_epi16(even, 2));
        odd = _mm256_or_si256(_mm256_slli_epi16(odd, 3), _mm256_srli_epi16(odd, 2));
        return _mm256_packus_epi16(even, odd);
    }
    return _mm256_packus_epi16(_mm256_slli_epi16(even, 3), _mm256_slli_epi16(odd, 3));
}

// Blue's chroma terms, the same for every pixel of a group: classic
// -(K + 2) / 4 - (J + 1) / 2, each division truncating toward zero (a negative
// dividend is raised by the divisor less 1 before the shift); full 2 - 2J - K.
VECTOR_CODE inline __m256i BlueChroma(__m256i j, __m256i k, ColourRange range) {
    if (range == COLOURS_FULL) return _mm256_sub_epi16(_mm256_set1_epi16(2), _mm256_add_epi16(_mm256_add_epi16(j, j), k));
    __m256i k2 = _mm256_add_epi16(k, _mm256_set1_epi16(2));
    __m256i kTerm = _mm256_srai_epi16(
        _mm256_add_epi16(k2, _mm256_and_si256(_mm256_srai_epi16(k2, 15), _mm256_set1_epi16(3))), 2);
    __m256i j1 = _mm256_add_epi16(j, _mm256_set1_epi16(1));
    __m256i jTerm = _mm256_srai_epi16(_mm256_add_epi16(j1, _mm256_srli_epi16(j1, 15)), 1);
    return _mm256_sub_epi16(_mm256_setzero_si256(), _mm256_add_epi16(kTerm, jTerm));
}

// Blue of the pixels of luminance y: classic (5Y + 2) / 4 plus the chroma terms;
// full (5Y + the terms) / 4 rounded toward minus infinity (the arithmetic shift).
VECTOR_CODE inline __m256i Blue(__m256i y, __m256i chroma, ColourRange range) {
    if (range == COLOURS_FULL) {
        __m256i fiveY = _mm256_add_epi16(_mm256_slli_epi16(y, 2), y);
        return _mm256_srai_epi16(_mm256_add_epi16(fiveY, chroma), 2);
    }
    // (5Y + 2) / 4 as Y + (Y + 2) / 4: one step fewer.
    __m256i quarter = _mm256_srli_epi16(_mm256_add_epi16(y, _mm256_set1_epi16(2)), 2);
    return _mm256_add_epi16(_mm256_add_epi16(y, quarter), chroma);
}

// The palette's 16 colours as three byte tables, each in both 128-bit halves, for
// the shuffles that look a pixel's colour up.
struct PaletteTables {
    __m256i channel[3];  // blue, green, red
};

VECTOR_CODE inline PaletteTables MakePaletteTables(const RGBQUAD palette[MSX_PALETTE_ENTRIES]) {
    alignas(32) signed char bytes[3][32];
    for (int i = 0; i < 32; ++i) {
        const RGBQUAD& colour = palette[i % 16];
        bytes[0][i] = static_cast<signed char>(colour.rgbBlue);
        bytes[1][i] = static_cast<signed char>(colour.rgbGreen);
        bytes[2][i] = static_cast<signed char>(colour.rgbRed);
    }
    return PaletteTables{{Load(bytes[0]), Load(bytes[1]), Load(bytes[2])}};
}

// Blue, green and red of 32 pixels, each as bytes: in each 128-bit half the 8 even
// pixels, then the 8 odd ones (PlaceOfPixel). SCREEN 12's bytes are YYYYYccc;
// with `palette` they are SCREEN 10's YYYYAccc, whose pixels with A take palette
// colour YYYY, the others the YJK colour of luminance YYYY × 2.
VECTOR_CODE inline void Channels(const BYTE* line, ColourRange range, const PaletteTables* palette,
                                 __m256i channels[3]) {
    __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line));
    // The luminance of the even and of the odd pixels...
    __m256i yEven, yOdd;
    if (palette == nullptr) {
        yEven = _mm256_srli_epi16(_mm256_and_si256(bytes, _mm256_set1_epi16(0x00F8)), 3);
        yOdd = _mm256_srli_epi16(bytes, 11);
    } else {
        yEven = _mm256_srli_epi16(_mm256_and_si256(bytes, _mm256_set1_epi16(0x00F0)), 3);
        yOdd = _mm256_and_si256(_mm256_srli_epi16(bytes, 11), _mm256_set1_epi16(0x1E));
    }
    // ...and K = low0 + 8·low1, J = low2 + 8·low3, 6-bit two's complement.
    __m256i fields = _mm256_maddubs_epi16(_mm256_and_si256(bytes, _mm256_set1_epi8(7)), _mm256_set1_epi16(0x0801));
    __m256i chroma = _mm256_sub_epi16(_mm256_xor_si256(fields, _mm256_set1_epi16(32)), _mm256_set1_epi16(32));
    // Each spread to both lanes of its group by shifts, not shuffles: the shuffles
    // all queue for one execution port, which the interleaving below keeps busy.
    const __m256i lowLane = _mm256_set1_epi32(0x0000FFFF);
    __m256i k = _mm256_or_si256(_mm256_and_si256(chroma, lowLane), _mm256_slli_epi32(chroma, 16));
    __m256i j = _mm256_or_si256(_mm256_andnot_si256(lowLane, chroma), _mm256_srli_epi32(chroma, 16));
    __m256i blueChroma = BlueChroma(j, k, range);

    channels[0] = ChannelBytes(Blue(yEven, blueChroma, range), Blue(yOdd, blueChroma, range), range);
    channels[1] = ChannelBytes(_mm256_add_epi16(yEven, k), _mm256_add_epi16(yOdd, k), range);
    channels[2] = ChannelBytes(_mm256_add_epi16(yEven, j), _mm256_add_epi16(yOdd, j), range);
    if (palette == nullptr) return;
    // The palette colours, and where A is set, in the channels' order of pixels.
    __m256i index = _mm256_packus_epi16(_mm256_srli_epi16(_mm256_and_si256(bytes, _mm256_set1_epi16(0x00F0)), 4),
                                        _mm256_srli_epi16(bytes, 12));
    __m256i marked = _mm256_packs_epi16(
        _mm256_cmpeq_epi16(_mm256_and_si256(bytes, _mm256_set1_epi16(0x0008)), _mm256_set1_epi16(0x0008)),
        _mm256_cmpeq_epi16(_mm256_and_si256(bytes, _mm256_set1_epi16(0x0800)), _mm256_set1_epi16(0x0800)));
    for (int c = 0; c < 3; ++c) {
        channels[c] = _mm256_blendv_epi8(channels[c], _mm256_shuffle_epi8(palette->channel[c], index), marked);
    }
}

// 32 pixels of blue, green, red, interleaved by byte shuffles within each half.
VECTOR_CODE inline void DecodeThirtyTwo(const BYTE* line, ColourRange range, const PaletteTables* palette,
                                        BYTE* row) {
    __m256i channels[3];
    Channels(line, range, palette, channels);
    __m256i out[3];
    for (int o = 0; o < 3; ++o) {
        out[o] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(channels[0], Load(kInterleave.mask[o][0])),
                                                 _mm256_shuffle_epi8(channels[1], Load(kInterleave.mask[o][1]))),
                                 _mm256_shuffle_epi8(channels[2], Load(kInterleave.mask[o][2])));
    }
    // The low halves hold pixels 0-15 (48 bytes), the high halves pixels 16-31.
    __m256i* target = reinterpret_cast<__m256i*>(row);
    _mm256_storeu_si256(target, _mm256_permute2x128_si256(out[0], out[1], 0x20));
    _mm256_storeu_si256(target + 1, _mm256_permute2x128_si256(out[2], out[0], 0x30));
    _mm256_storeu_si256(target + 2, _mm256_permute2x128_si256(out[1], out[2], 0x31));
}

// The whole line in one function of the vector code, so that its steps inline;
// one loop for each range, with the palette or without, so that none carries the
// registers of another's constants.
template <ColourRange range, bool withPalette>
VECTOR_CODE int DecodeBlocks(const BYTE* line, int lineBytes, const RGBQUAD* palette, BYTE* row) {
    PaletteTables tables;
    if constexpr (withPalette) tables = MakePaletteTables(palette);
    int done = 0;
    for (; done + 32 <= lineBytes; done += 32) {
        DecodeThirtyTwo(line + done, range, withPalette ? &tables : nullptr, row + 3 * done);
    }
    return done;
}

int Blocks(const BYTE* line, int lineBytes, ColourRange range, const RGBQUAD* palette, BYTE* row) {
    if (palette != nullptr) {
        return range == COLOURS_FULL ? DecodeBlocks<COLOURS_FULL, true>(line, lineBytes, palette, row)
                                     : DecodeBlocks<COLOURS_CLASSIC, true>(line, lineBytes, palette, row);
    }
    return range == COLOURS_FULL ? DecodeBlocks<COLOURS_FULL, false>(line, lineBytes, palette, row)
                                 : DecodeBlocks<COLOURS_CLASSIC, false>(line, lineBytes, palette, row);
}

}  // namespace

void DecodeYjkVector(const BYTE* line, int lineBytes, ColourRange range, BYTE* row) {
    int done = Blocks(line, lineBytes, range, nullptr, row);
    for (; done + 4 <= lineBytes; done += 4) yjk::Group(line + done, range, row + 3 * done);
}

void DecodeYaeVector(const BYTE* line, int lineBytes, const RGBQUAD palette[MSX_PALETTE_ENTRIES], ColourRange range,
                     BYTE* row) {
    int done = Blocks(line, lineBytes, range, palette, row);
    for (; done + 4 <= lineBytes; done += 4) yjk::YaeGroup(line + done, palette, range, row + 3 * done);
}

#else

void DecodeYjkVector(const BYTE* line, int lineBytes, ColourRange range, BYTE* row) {
    for (int done = 0; done + 4 <= lineBytes; done += 4) yjk::Group(line + done, range, row + 3 * done);
}

void DecodeYaeVector(const BYTE* line, int lineBytes, const RGBQUAD palette[MSX_PALETTE_ENTRIES], ColourRange range,
                     BYTE* row) {
    for (int done = 0; done + 4 <= lineBytes; done += 4) yjk::YaeGroup(line + done, palette, range, row + 3 * done);
}

#endif
