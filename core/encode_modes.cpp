// The table of the modes PIXADOR writes, their defaults, and the files of an encoded
// screen.
#include "core/encode.h"

#include <cstring>

namespace {

// The first sprite's Y that ends the sprites: 208 in sprite mode 1 (SCREEN 2), 216 in
// sprite mode 2 (the V9938's other modes). It is written where a mode's saved range
// covers its sprite attribute table (BASIC's addresses), so that BLOAD ,S shows no
// stray sprites; SCREEN 8 and 12 are saved without it.
constexpr BYTE kSpriteMode1End = 0xD0, kSpriteMode2End = 0xD8;

constexpr EncodeModeRow kRows[ENCODE_MODE_COUNT] = {
    // The colour table ends at 0x37FF; the palette table lies inside at 0x1B80.
    {ENCODE_SC2, "2", 256, 192, 0, 16, 0x1B80, 0x3800, 0x1B00, kSpriteMode1End, FALSE, SC2, -1},
    {ENCODE_SC4, "4", 256, 192, 0, 16, 0x1B80, 0x3800, 0x1E00, kSpriteMode2End, FALSE, SC4, -1},
    // The picture to 0x69FF, then sprites; the palette table at 0x7680-0x769F.
    {ENCODE_SC5, "5", 256, 212, 4, 16, 0x7680, 0x76A0, 0x7600, kSpriteMode2End, TRUE, SC5, SC5INT},
    {ENCODE_SC6, "6", 512, 212, 2, 4, 0x7680, 0x76A0, 0x7600, kSpriteMode2End, TRUE, SC6, SC6INT},
    // The picture to 0xD3FF, then sprites; the palette table at 0xFA80-0xFA9F.
    {ENCODE_SC7, "7", 512, 212, 4, 16, 0xFA80, 0xFAA0, 0xFA00, kSpriteMode2End, TRUE, SC7, SC7INT},
    {ENCODE_SC8, "8", 256, 212, 8, 0, 0, 0xD400, 0, 0, TRUE, SC8, SC8INT},
    {ENCODE_SC10, "10", 256, 212, 8, 16, 0xFA80, 0xFAA0, 0xFA00, kSpriteMode2End, TRUE, SC10, SC10INT},
    {ENCODE_SC11, "11", 256, 212, 8, 16, 0xFA80, 0xFAA0, 0xFA00, kSpriteMode2End, TRUE, SC11, SC11INT},
    {ENCODE_SC12, "12", 256, 212, 8, 0, 0, 0xD400, 0, 0, TRUE, SC12, SC12INT},
};

constexpr bool RowsInOrder() {
    for (int i = 0; i < ENCODE_MODE_COUNT; ++i) {
        const EncodeModeRow& row = kRows[i];
        if (row.mode != i) return false;
        // The picture and the palette table lie inside the saved range.
        DWORD picture = row.bitsPerPixel == 0 ? 0x3800 : static_cast<DWORD>(row.width * row.bitsPerPixel / 8 * row.lines);
        if (picture > row.dataBytes) return false;
        if (row.colours > 0 && row.paletteOffset + MSX_PALETTE_BYTES > row.dataBytes) return false;
        if (row.spriteAttributes >= row.dataBytes) return false;
    }
    return true;
}
static_assert(RowsInOrder(), "one row per mode in order, each saving its picture and palette table");

}  // namespace

BOOL PaletteFromFile(const BYTE* bytes, size_t length, BYTE palette[MSX_PALETTE_BYTES]) {
    size_t start = length >= BSAVED_PALETTE_BYTES && bytes[0] == 0xFE ? 7 : 0;
    if (length - start < MSX_PALETTE_BYTES) return FALSE;
    std::memcpy(palette, bytes + start, MSX_PALETTE_BYTES);
    return TRUE;
}

BOOL IsEncodeMode(int value) { return value >= 0 && value < ENCODE_MODE_COUNT; }

const EncodeModeRow& EncodeModeRowOf(EncodeMode mode) { return kRows[IsEncodeMode(mode) ? mode : ENCODE_SC5]; }

EncodeOptions DefaultEncodeOptions(EncodeMode mode) {
    EncodeOptions options{};
    options.mode = mode;
    options.interlaced = FALSE;
    options.fit = FIT_CROP;
    options.aspect = ASPECT_SQUARE;
    options.dither = DITHER_FLOYD_STEINBERG;
    // The pattern modes keep the power-on colours (their pictures are drawn in them).
    options.palette = EncodeModeRowOf(mode).bitsPerPixel == 0 ? PALETTE_KEEP_POWER_ON : PALETTE_CHOOSE;
    options.range = COLOURS_CLASSIC;
    options.background = Rgb8{0, 0, 0};
    return options;
}

int EncodeModeOfScreen(int mode, BOOL* interlaced) {
    for (const EncodeModeRow& row : kRows) {
        if (row.decodeMode < 0) continue;
        bool pair = row.decodePairMode >= 0 && mode == row.decodePairMode;  // SCREEN 2 and 4 have none
        if (mode == row.decodeMode || pair) {
            if (interlaced != nullptr) *interlaced = pair;
            return row.mode;
        }
    }
    return -1;
}

DWORD ScreenFileBytes(const EncodedScreen& screen) { return 7 + screen.row->dataBytes; }

BOOL WriteScreenFile(const EncodedScreen& screen, int field, const ByteSink* sink) {
    if (field < 0 || field >= screen.fields) return FALSE;
    const std::vector<BYTE>& video = screen.video[field];
    const DWORD end = static_cast<DWORD>(video.size()) - 1;
    // BSAVE's header: 0xFE, then the start, end and execution addresses, little-endian.
    const BYTE header[7] = {0xFE, 0x00, 0x00, static_cast<BYTE>(end & 0xFF), static_cast<BYTE>(end >> 8), 0x00, 0x00};
    return PutBytes(sink, header, sizeof header) && PutBytes(sink, video.data(), static_cast<DWORD>(video.size()));
}

BOOL WritePaletteFile(const EncodedScreen& screen, const ByteSink* sink) {
    if (screen.row->colours == 0) return FALSE;
    return PutBytes(sink, screen.palette, MSX_PALETTE_BYTES);
}
