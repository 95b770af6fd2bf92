// Writes PIXADOR's icon, res/pixador.ico: one 32x32 image in the 16 standard
// colours. Run as `make-icon <output.ico>`; the committed icon is its output.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

constexpr int kSize = 32;
constexpr int kTransparent = -1;

// Indices into the standard 16-colour table below.
constexpr int kBlack = 0;
constexpr int kLightGrey = 7;
constexpr int kBlue = 12;

// The 16 colours of the VGA palette, as B, G, R.
constexpr std::array<std::array<uint8_t, 3>, 16> kPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x80}, {0x00, 0x80, 0x00}, {0x00, 0x80, 0x80},
    {0x80, 0x00, 0x00}, {0x80, 0x00, 0x80}, {0x80, 0x80, 0x00}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00}, {0x00, 0xFF, 0xFF},
    {0xFF, 0x00, 0x00}, {0xFF, 0x00, 0xFF}, {0xFF, 0xFF, 0x00}, {0xFF, 0xFF, 0xFF},
}};

// The letters M, S and X, 8x10 each, placed side by side on the band with one
// band pixel around each: columns 3-10, 12-19, 21-28, rows 11-20.
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 10;
constexpr int kGlyphTop = 11;
constexpr std::array<int, 3> kGlyphLeft = {3, 12, 21};
constexpr std::array<std::array<std::string_view, kGlyphHeight>, 3> kGlyphs = {{
    {"XX....XX", "XXX..XXX", "XXXXXXXX", "XX.XX.XX", "XX....XX",
     "XX....XX", "XX....XX", "XX....XX", "XX....XX", "XX....XX"},
    {".XXXXXX.", "XX....XX", "XX......", "XXX.....", ".XXXXX..",
     "..XXXXX.", ".....XXX", "......XX", "XX....XX", ".XXXXXX."},
    {"XX....XX", "XX....XX", ".XX..XX.", "..XXXX..", "...XX...",
     "...XX...", "..XXXX..", ".XX..XX.", "XX....XX", "XX....XX"},
}};

using Picture = std::array<std::array<int, kSize>, kSize>;  // [row][column], row 0 at the top

Picture DrawIcon() {
    Picture picture;
    for (int row = 0; row < kSize; ++row) {
        for (int column = 0; column < kSize; ++column) {
            bool outline = row == 0 || row == kSize - 1 || column == 0 || column == kSize - 1;
            // The band leaves a transparent column between itself and the outline.
            bool band = row >= 8 && row <= 23 && column >= 2 && column <= 29;
            picture[row][column] = outline ? kBlack : band ? kBlue : kTransparent;
        }
    }
    for (size_t letter = 0; letter < kGlyphs.size(); ++letter) {
        for (int y = 0; y < kGlyphHeight; ++y) {
            for (int x = 0; x < kGlyphWidth; ++x) {
                if (kGlyphs[letter][y][x] == 'X') {
                    picture[kGlyphTop + y][kGlyphLeft[letter] + x] = kLightGrey;
                }
            }
        }
    }
    return picture;
}

void PutWord(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}

void PutDword(std::vector<uint8_t>& out, uint32_t value) {
    PutWord(out, value & 0xFFFF);
    PutWord(out, value >> 16);
}

// .ico layout: ICONDIR (6 bytes), one ICONDIRENTRY (16 bytes), then the image:
// a BITMAPINFOHEADER whose height counts the colour and mask bitmaps together,
// the colour table, the 4-bit colour rows and the 1-bit mask rows (1 =
// transparent), both bottom row first, each row padded to 4 bytes.
std::vector<uint8_t> EncodeIcon(const Picture& picture) {
    constexpr uint32_t kColourRowBytes = kSize / 2;  // 16: already a multiple of 4
    constexpr uint32_t kMaskRowBytes = kSize / 8;    // 4
    constexpr uint32_t kBitsBytes = (kColourRowBytes + kMaskRowBytes) * kSize;
    constexpr uint32_t kImageBytes = 40 + 16 * 4 + kBitsBytes;

    std::vector<uint8_t> out;
    PutWord(out, 0);  // reserved
    PutWord(out, 1);  // type: icon
    PutWord(out, 1);  // one image
    out.push_back(kSize);
    out.push_back(kSize);
    out.push_back(16);  // colours
    out.push_back(0);
    PutWord(out, 1);  // planes
    PutWord(out, 4);  // bits per pixel
    PutDword(out, kImageBytes);
    PutDword(out, 6 + 16);  // offset of the image

    PutDword(out, 40);
    PutDword(out, kSize);
    PutDword(out, kSize * 2);
    PutWord(out, 1);
    PutWord(out, 4);
    PutDword(out, 0);  // BI_RGB
    PutDword(out, kBitsBytes);
    PutDword(out, 0);
    PutDword(out, 0);
    PutDword(out, 0);
    PutDword(out, 0);
    for (const auto& colour : kPalette) {
        out.insert(out.end(), colour.begin(), colour.end());
        out.push_back(0);
    }
    for (int row = kSize - 1; row >= 0; --row) {
        for (int column = 0; column < kSize; column += 2) {
            int left = picture[row][column] == kTransparent ? kBlack : picture[row][column];
            int right = picture[row][column + 1] == kTransparent ? kBlack : picture[row][column + 1];
            out.push_back(static_cast<uint8_t>(left << 4 | right));
        }
    }
    for (int row = kSize - 1; row >= 0; --row) {
        for (int column = 0; column < kSize; column += 8) {
            uint8_t bits = 0;
            for (int bit = 0; bit < 8; ++bit) {
                if (picture[row][column + bit] == kTransparent) bits |= 0x80 >> bit;
            }
            out.push_back(bits);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-icon OUTPUT.ico\n");
        return 2;
    }
    std::vector<uint8_t> bytes = EncodeIcon(DrawIcon());
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0) written = false;
    if (!written) {
        std::fprintf(stderr, "%s: cannot write the icon\n", argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
