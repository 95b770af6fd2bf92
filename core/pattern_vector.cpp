// SCREEN 2, 3 and 4 tile rows with AVX2: 8 tiles at a time, each 128-bit half of a
// register 4 of them, so that every store is 32 bytes of one pixel row.
#include "core/pattern_vector.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>

namespace {

#define VECTOR_CODE __attribute__((target("avx2")))

// In each 128-bit half: a nibble n as n * 0x11, a byte of two pixels of colour n.
VECTOR_CODE inline __m256i Doubled() {
    return _mm256_setr_epi8(0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, char(0x88), char(0x99), char(0xAA),
                            char(0xBB), char(0xCC), char(0xDD), char(0xEE), char(0xFF), 0x00, 0x11, 0x22, 0x33, 0x44,
                            0x55, 0x66, 0x77, char(0x88), char(0x99), char(0xAA), char(0xBB), char(0xCC), char(0xDD),
                            char(0xEE), char(0xFF));
}

// A nibble's 4 pattern bits as the masks of two output bytes (a bit 1 is the
// pixel's 4 bits set, the left pixel in the high nibble): bits 3-2 for the first,
// bits 1-0 for the second.
constexpr char MaskOfTwo(int bits) { return static_cast<char>((bits & 2 ? 0xF0 : 0) | (bits & 1 ? 0x0F : 0)); }
#define MASKS(shift)                                                                                                  \
    MaskOfTwo(0 >> shift & 3), MaskOfTwo(1 >> shift & 3), MaskOfTwo(2 >> shift & 3), MaskOfTwo(3 >> shift & 3),     \
        MaskOfTwo(4 >> shift & 3), MaskOfTwo(5 >> shift & 3), MaskOfTwo(6 >> shift & 3), MaskOfTwo(7 >> shift & 3), \
        MaskOfTwo(8 >> shift & 3), MaskOfTwo(9 >> shift & 3), MaskOfTwo(10 >> shift & 3),                          \
        MaskOfTwo(11 >> shift & 3), MaskOfTwo(12 >> shift & 3), MaskOfTwo(13 >> shift & 3),                        \
        MaskOfTwo(14 >> shift & 3), MaskOfTwo(15 >> shift & 3)

VECTOR_CODE inline __m256i LeftMasks() { return _mm256_setr_epi8(MASKS(2), MASKS(2)); }
VECTOR_CODE inline __m256i RightMasks() { return _mm256_setr_epi8(MASKS(0), MASKS(0)); }

long long Load8(const BYTE* bytes) {
    long long word;
    std::memcpy(&word, bytes, 8);
    return word;
}

// The 8 bytes at table + 8 n of tiles a, b (low half) and of c, d (high half).
// (The names as size_t, so that 8 n is the address's own scale.)
VECTOR_CODE inline __m256i TileBytes(const BYTE* table, size_t a, size_t b, size_t c, size_t d) {
    __m128i low = _mm_set_epi64x(Load8(table + 8 * b), Load8(table + 8 * a));
    __m128i high = _mm_set_epi64x(Load8(table + 8 * d), Load8(table + 8 * c));
    return _mm256_set_m128i(high, low);
}

// Two tiles' bytes a half (rows 0-7 of one, then of the other) and two more, in
// the order of the pixel rows: in each half, rows 0-3 of the 4 tiles (`upper`),
// then rows 4-7 (`lower`), the tiles of a row side by side.
VECTOR_CODE inline void ByRow(__m256i first, __m256i second, __m256i* upper, __m256i* lower) {
    const __m256i pairs = _mm256_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15,  //
                                           0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
    first = _mm256_shuffle_epi8(first, pairs);
    second = _mm256_shuffle_epi8(second, pairs);
    *upper = _mm256_unpacklo_epi16(first, second);
    *lower = _mm256_unpackhi_epi16(first, second);
}

// 4 pixel rows of 8 tiles from their pattern and colour bytes in ByRow's order:
// each byte's 8 pixels become 4 output bytes, background ^ (difference & mask),
// put side by side for each tile.
VECTOR_CODE inline void FourRows(__m256i patterns, __m256i colours, BYTE* top, ptrdiff_t stride) {
    const __m256i nibble = _mm256_set1_epi8(0x0F), doubled = Doubled();
    const __m256i left = LeftMasks(), right = RightMasks();
    __m256i high = _mm256_and_si256(_mm256_srli_epi16(patterns, 4), nibble), low = _mm256_and_si256(patterns, nibble);
    __m256i background = _mm256_shuffle_epi8(doubled, _mm256_and_si256(colours, nibble));
    __m256i foreground = _mm256_shuffle_epi8(doubled, _mm256_and_si256(_mm256_srli_epi16(colours, 4), nibble));
    __m256i difference = _mm256_xor_si256(background, foreground);
    __m256i out[4];
    const __m256i masks[4] = {_mm256_shuffle_epi8(left, high), _mm256_shuffle_epi8(right, high),
                              _mm256_shuffle_epi8(left, low), _mm256_shuffle_epi8(right, low)};
    for (int i = 0; i < 4; ++i) out[i] = _mm256_xor_si256(background, _mm256_and_si256(difference, masks[i]));
    // Output bytes 0 and 1 of each tile's row, then 2 and 3, then all 4.
    __m256i firstUpper = _mm256_unpacklo_epi8(out[0], out[1]), secondUpper = _mm256_unpacklo_epi8(out[2], out[3]);
    __m256i firstLower = _mm256_unpackhi_epi8(out[0], out[1]), secondLower = _mm256_unpackhi_epi8(out[2], out[3]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(top), _mm256_unpacklo_epi16(firstUpper, secondUpper));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(top + stride), _mm256_unpackhi_epi16(firstUpper, secondUpper));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(top + 2 * stride), _mm256_unpacklo_epi16(firstLower, secondLower));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(top + 3 * stride), _mm256_unpackhi_epi16(firstLower, secondLower));
}

}  // namespace

VECTOR_CODE void DecodePatternTilesVector(const BYTE* patterns, const BYTE names[32], BYTE* top, ptrdiff_t stride) {
    const BYTE* colours = patterns + PATTERN_COLOURS_APART;
    for (int group = 0; group < 32; group += 8, top += 32) {
        size_t n[8];
        for (int i = 0; i < 8; ++i) n[i] = names[group + i];
        __m256i upperPatterns, lowerPatterns, upperColours, lowerColours;
        ByRow(TileBytes(patterns, n[0], n[1], n[4], n[5]), TileBytes(patterns, n[2], n[3], n[6], n[7]), &upperPatterns,
              &lowerPatterns);
        ByRow(TileBytes(colours, n[0], n[1], n[4], n[5]), TileBytes(colours, n[2], n[3], n[6], n[7]), &upperColours,
              &lowerColours);
        FourRows(upperPatterns, upperColours, top, stride);
        FourRows(lowerPatterns, lowerColours, top + 4 * stride, stride);
    }
}

VECTOR_CODE void DecodeMulticolourTilesVector(const BYTE* blocks, const BYTE names[32], BYTE* top, ptrdiff_t stride) {
    // From each tile's 4 bytes (upper left, upper right, lower left, lower right)
    // the 4 of its upper rows (left, left, right, right), and of its lower rows.
    const __m256i upper = _mm256_setr_epi8(0, 0, 1, 1, 4, 4, 5, 5, 8, 8, 9, 9, 12, 12, 13, 13,  //
                                           0, 0, 1, 1, 4, 4, 5, 5, 8, 8, 9, 9, 12, 12, 13, 13);
    const __m256i lower = _mm256_setr_epi8(2, 2, 3, 3, 6, 6, 7, 7, 10, 10, 11, 11, 14, 14, 15, 15,  //
                                           2, 2, 3, 3, 6, 6, 7, 7, 10, 10, 11, 11, 14, 14, 15, 15);
    for (int group = 0; group < 32; group += 8, top += 32) {
        // Each tile's two bytes side by side (put into the register one by one: stored
        // to memory and loaded as one, they would wait for the stores), then their
        // nibbles as pixel bytes.
        short pair[8];
        for (int i = 0; i < 8; ++i) std::memcpy(&pair[i], blocks + 8 * static_cast<size_t>(names[group + i]), 2);
        __m128i bytes = _mm_setr_epi16(pair[0], pair[1], pair[2], pair[3], pair[4], pair[5], pair[6], pair[7]);
        const __m128i nibble = _mm_set1_epi8(0x0F), doubled = _mm256_castsi256_si128(Doubled());
        __m128i leftColours = _mm_shuffle_epi8(doubled, _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble));
        __m128i rightColours = _mm_shuffle_epi8(doubled, _mm_and_si128(bytes, nibble));
        __m256i sides = _mm256_set_m128i(_mm_unpackhi_epi8(leftColours, rightColours),
                                         _mm_unpacklo_epi8(leftColours, rightColours));
        __m256i upperRows = _mm256_shuffle_epi8(sides, upper), lowerRows = _mm256_shuffle_epi8(sides, lower);
        for (int row = 0; row < 4; ++row) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(top + row * stride), upperRows);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(top + (row + 4) * stride), lowerRows);
        }
    }
}

#else

void DecodePatternTilesVector(const BYTE*, const BYTE*, BYTE*, ptrdiff_t) {}
void DecodeMulticolourTilesVector(const BYTE*, const BYTE*, BYTE*, ptrdiff_t) {}

#endif
