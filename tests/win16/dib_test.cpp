// SetDIBitsToDevice: 4-, 8- and 24-bit bottom-up bitmaps drawn through their
// colour tables at an offset (negative for a scrolled picture), clipped to the
// paint, with partial scan-line bands; bad input draws nothing. StretchDIBits:
// every whole factor a block of exactly each pixel's colour in both modes, and
// other factors by nearest pixel or by area, compared with the rule worked out
// here.
#include <cmath>
#include <cstring>

#include "layer_fixture.h"

namespace layer_test {
namespace {

constexpr DWORD kWhite = 0xFFFFFF;

// A packed DIB made from a picture given top row first.
struct Dib {
    std::vector<BYTE> info;  // header and colour table
    std::vector<BYTE> bits;  // rows bottom-up, padded to 32 bits
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

// The picture: a colour-table index (or, for 24 bits, a colour) per pixel.
DWORD PictureValue(int bitCount, int x, int y) {
    if (bitCount == 24) return static_cast<DWORD>(((x * 37) & 0xFF) << 16 | ((y * 53) & 0xFF) << 8 | ((x + y) * 11 & 0xFF));
    int colours = 1 << bitCount;
    return static_cast<DWORD>((x * 3 + y * 5) % colours);
}

// Entry i of the colour table, as a surface pixel.
DWORD TableColour(int i) { return static_cast<DWORD>(((i * 16 + 3) & 0xFF) << 16 | ((255 - i * 7) & 0xFF) << 8 | ((i * 5) & 0xFF)); }

DWORD ExpectedColour(int bitCount, int x, int y) {
    DWORD v = PictureValue(bitCount, x, y);
    return bitCount == 24 ? v : TableColour(static_cast<int>(v));
}

Dib MakeDib(int width, int height, int bitCount) {
    Dib dib;
    int colours = bitCount == 24 ? 0 : 1 << bitCount;
    dib.info.resize(sizeof(BITMAPINFOHEADER) + 4 * colours);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bitCount);
    h.biCompression = BI_RGB;
    h.biClrUsed = static_cast<DWORD>(colours);
    std::memcpy(dib.info.data(), &h, sizeof h);
    for (int i = 0; i < colours; ++i) {
        DWORD c = TableColour(i);
        BYTE* quad = dib.info.data() + sizeof h + 4 * i;
        quad[0] = c & 0xFF;          // blue
        quad[1] = (c >> 8) & 0xFF;   // green
        quad[2] = (c >> 16) & 0xFF;  // red
    }
    size_t stride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    dib.bits.assign(stride * height, 0);
    for (int row = 0; row < height; ++row) {
        BYTE* out = dib.bits.data() + stride * row;
        int y = height - 1 - row;  // bottom-up
        for (int x = 0; x < width; ++x) {
            DWORD v = PictureValue(bitCount, x, y);
            switch (bitCount) {
                case 4: out[x / 2] |= static_cast<BYTE>(x % 2 == 0 ? v << 4 : v); break;
                case 8: out[x] = static_cast<BYTE>(v); break;
                case 24:
                    out[3 * x] = v & 0xFF;
                    out[3 * x + 1] = (v >> 8) & 0xFF;
                    out[3 * x + 2] = (v >> 16) & 0xFF;
                    break;
            }
        }
    }
    return dib;
}

class DibDrawing : public LayerTest {
protected:
    HWND WhiteWindow(int width, int height) {
        HWND window = MakeMainWindow(width, height);
        MSG message;
        while (PeekMessage(&message, 0, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessage(&message);
        return window;
    }
    int CountWrong(HWND window, const std::function<DWORD(int, int)>& expected) {
        const win16::Surface* s = win16::GetClientSurface(window);
        int wrong = 0;
        for (int y = 0; y < s->height; ++y) {
            for (int x = 0; x < s->width; ++x) {
                if (s->At(x, y) != expected(x, y) && ++wrong <= 3) {
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << s->At(x, y) << " != " << expected(x, y);
                }
            }
        }
        return wrong;
    }
};

TEST_F(DibDrawing, WholePictureAtAnOffset) {
    struct Case {
        int bitCount, width, height, xDest, yDest;
    };
    const Case cases[] = {
        {4, 21, 13, 0, 0},   {4, 21, 13, -7, -4}, {4, 5, 3, 6, 2},    // odd widths pad rows
        {8, 19, 11, 0, 0},   {8, 19, 11, -30, -10}, {8, 19, 11, -3, 5},
        {24, 7, 9, 0, 0},    {24, 7, 9, -2, -6},  {24, 3, 2, 10, 1},
    };
    const int clientWidth = 16, clientHeight = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bitCount) + "-bit " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                     " at " + std::to_string(c.xDest) + "," + std::to_string(c.yDest));
        HWND window = WhiteWindow(clientWidth, clientHeight);
        Dib dib = MakeDib(c.width, c.height, c.bitCount);
        HDC dc = GetDC(window);
        int lines = SetDIBitsToDevice(dc, c.xDest, c.yDest, c.width, c.height, 0, 0, 0, c.height, dib.bits.data(),
                                      dib.Info(), DIB_RGB_COLORS);
        ReleaseDC(window, dc);
        EXPECT_EQ(lines, c.height);
        EXPECT_EQ(CountWrong(window, [&](int x, int y) {
                      int px = x - c.xDest, py = y - c.yDest;
                      bool inside = px >= 0 && py >= 0 && px < c.width && py < c.height;
                      return inside ? ExpectedColour(c.bitCount, px, py) : kWhite;
                  }),
                  0);
        DestroyWindow(window);
        UnregisterClass(kClassName, kInstance);
    }
}

// At whole factors, 1 to 8 across and down alike or not, both modes make each
// source pixel a block of exactly its colour, at any offset of the picture
// (a scrolled one) and whatever part of the window is drawn.
TEST_F(DibDrawing, StretchByWholeFactorsMakesExactBlocks) {
    const int clientWidth = 40, clientHeight = 30;
    for (int bitCount : {4, 8, 24}) {
        Dib dib = MakeDib(7, 5, bitCount);
        for (int mode : {COLORONCOLOR, HALFTONE, BLACKONWHITE}) {
            for (int across = 1; across <= 8; ++across) {
                for (int down : {1, across, 8}) {
                    SCOPED_TRACE(std::to_string(bitCount) + "-bit, mode " + std::to_string(mode) + ", " +
                                 std::to_string(across) + " x " + std::to_string(down));
                    HWND window = WhiteWindow(clientWidth, clientHeight);
                    int xDest = -across * 2 - 1, yDest = down > 1 ? -down : 3;
                    HDC dc = GetDC(window);
                    SetStretchBltMode(dc, mode);
                    EXPECT_EQ(StretchDIBits(dc, xDest, yDest, 7 * across, 5 * down, 0, 0, 7, 5, dib.bits.data(),
                                            dib.Info(), DIB_RGB_COLORS, SRCCOPY),
                              5);
                    ReleaseDC(window, dc);
                    EXPECT_EQ(CountWrong(window, [&](int x, int y) {
                                  int px = x - xDest, py = y - yDest;
                                  bool inside = px >= 0 && py >= 0 && px < 7 * across && py < 5 * down;
                                  return inside ? ExpectedColour(bitCount, px / across, py / down) : kWhite;
                              }),
                              0);
                    DestroyWindow(window);
                    UnregisterClass(kClassName, kInstance);
                }
            }
        }
    }
}

// Factors that are not whole: COLORONCOLOR takes the pixel under each
// destination pixel's top-left corner; HALFTONE the mean of what it covers,
// weighted by area and rounded: the rule worked out here in floating point.
TEST_F(DibDrawing, StretchByOtherFactorsTakesThePixelUnderOrTheMeanOfWhatIsCovered) {
    struct Case {
        int destWidth, destHeight;
    } cases[] = {{11, 5}, {17, 10}, {23, 13}, {5, 3}, {9, 7}};
    Dib dib = MakeDib(7, 5, 24);
    auto source = [](int x, int y) { return ExpectedColour(24, x, y); };
    for (const Case& c : cases) {
        for (int mode : {COLORONCOLOR, HALFTONE}) {
            SCOPED_TRACE(std::to_string(c.destWidth) + "x" + std::to_string(c.destHeight) + " mode " + std::to_string(mode));
            HWND window = WhiteWindow(30, 16);
            HDC dc = GetDC(window);
            SetStretchBltMode(dc, mode);
            StretchDIBits(dc, 1, 2, c.destWidth, c.destHeight, 0, 0, 7, 5, dib.bits.data(), dib.Info(),
                          DIB_RGB_COLORS, SRCCOPY);
            ReleaseDC(window, dc);
            EXPECT_EQ(CountWrong(window, [&](int x, int y) -> DWORD {
                          int dx = x - 1, dy = y - 2;
                          if (dx < 0 || dy < 0 || dx >= c.destWidth || dy >= c.destHeight) return kWhite;
                          double sx = 7.0 / c.destWidth, sy = 5.0 / c.destHeight;
                          if (mode == COLORONCOLOR) return source(static_cast<int>(dx * sx), static_cast<int>(dy * sy));
                          double sum[3] = {0, 0, 0}, area = 0;
                          for (int py = 0; py < 5; ++py) {
                              double h = std::min<double>(py + 1, (dy + 1) * sy) - std::max<double>(py, dy * sy);
                              for (int px = 0; px < 7 && h > 0; ++px) {
                                  double w = std::min<double>(px + 1, (dx + 1) * sx) - std::max<double>(px, dx * sx);
                                  if (w <= 0) continue;
                                  DWORD p = source(px, py);
                                  for (int k = 0; k < 3; ++k) sum[k] += w * h * ((p >> (16 - 8 * k)) & 0xFF);
                                  area += w * h;
                              }
                          }
                          DWORD mean = 0;
                          for (int k = 0; k < 3; ++k) mean |= static_cast<DWORD>(std::lround(sum[k] / area)) << (16 - 8 * k);
                          return mean;
                      }),
                      0);
            DestroyWindow(window);
            UnregisterClass(kClassName, kInstance);
        }
    }
}

// Only a copy within the bitmap, of positive size, with a known mode.
TEST_F(DibDrawing, StretchRefusesWhatItCannotDraw) {
    HWND window = WhiteWindow(8, 8);
    Dib dib = MakeDib(4, 4, 8);
    HDC dc = GetDC(window);
    EXPECT_EQ(SetStretchBltMode(dc, 0), 0);
    EXPECT_EQ(SetStretchBltMode(dc, HALFTONE), BLACKONWHITE) << "Windows' own start";
    EXPECT_EQ(GetStretchBltMode(dc), HALFTONE);
    EXPECT_EQ(SetStretchBltMode(0, HALFTONE), 0);
    auto stretch = [&](int xSrc, int ySrc, int srcWidth, int srcHeight, int destWidth, DWORD rop) {
        return StretchDIBits(dc, 0, 0, destWidth, 8, xSrc, ySrc, srcWidth, srcHeight, dib.bits.data(), dib.Info(),
                             DIB_RGB_COLORS, rop);
    };
    EXPECT_EQ(stretch(0, 0, 4, 4, 8, 0x00EE0086 /* SRCPAINT */), 0);
    EXPECT_EQ(stretch(1, 0, 4, 4, 8, SRCCOPY), 0) << "beyond the bitmap's right";
    EXPECT_EQ(stretch(0, 1, 4, 4, 8, SRCCOPY), 0) << "beyond its top";
    EXPECT_EQ(stretch(0, 0, 4, 4, -8, SRCCOPY), 0) << "no mirroring";
    EXPECT_EQ(stretch(0, 0, 0, 4, 8, SRCCOPY), 0);
    ReleaseDC(window, dc);
    EXPECT_EQ(CountWrong(window, [](int, int) { return kWhite; }), 0);
}

TEST_F(DibDrawing, BandOfScanLinesAndSourceOrigin) {
    HWND window = WhiteWindow(20, 12);
    const int width = 10, height = 8;
    Dib full = MakeDib(width, height, 8);
    size_t stride = 12;  // 10 bytes padded
    // Only rows 2..4 counted from the bottom are handed over.
    std::vector<BYTE> band(full.bits.begin() + stride * 2, full.bits.begin() + stride * 5);
    HDC dc = GetDC(window);
    EXPECT_EQ(SetDIBitsToDevice(dc, 1, 1, width, height, 0, 0, 2, 3, band.data(), full.Info(), DIB_RGB_COLORS), 3);
    ReleaseDC(window, dc);
    EXPECT_EQ(CountWrong(window, [&](int x, int y) {
                  int px = x - 1, py = y - 1;
                  int rowFromBottom = height - 1 - py;
                  bool inside = px >= 0 && py >= 0 && px < width && py < height && rowFromBottom >= 2 && rowFromBottom <= 4;
                  return inside ? ExpectedColour(8, px, py) : kWhite;
              }),
              0);

    // A source origin: the 4x3 part whose lower-left corner is column 3, row 2 from the bottom.
    HWND second = WhiteWindow(6, 5);
    dc = GetDC(second);
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 4, 3, 3, 2, 0, height, full.bits.data(), full.Info(), DIB_RGB_COLORS), height);
    ReleaseDC(second, dc);
    EXPECT_EQ(CountWrong(second, [&](int x, int y) {
                  bool inside = x < 4 && y < 3;
                  // Destination row 2 (the bottom one) shows source row 2 from the bottom.
                  return inside ? ExpectedColour(8, 3 + x, height - 1 - (2 + (2 - y))) : kWhite;
              }),
              0);
}

TEST_F(DibDrawing, PaintIsClippedToTheInvalidArea) {
    HWND window = WhiteWindow(16, 10);
    Dib dib = MakeDib(16, 10, 4);
    RECT strip{0, 6, 16, 10};
    InvalidateRect(window, &strip, TRUE);
    CurrentHandler() = [&](HWND w, UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (message != WM_PAINT) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        SetDIBitsToDevice(dc, 0, 0, 16, 10, 0, 0, 0, 10, dib.bits.data(), dib.Info(), DIB_RGB_COLORS);
        EndPaint(w, &ps);
        *result = 0;
        return true;
    };
    UpdateWindow(window);
    EXPECT_EQ(CountWrong(window, [](int x, int y) { return y >= 6 ? ExpectedColour(4, x, y) : kWhite; }), 0);
}

TEST_F(DibDrawing, PaletteIndexesThroughTheSelectedPalette) {
    HWND window = WhiteWindow(4, 1);
    Dib dib = MakeDib(4, 1, 8);
    // DIB_PAL_COLORS: the table holds WORD indexes, here 3 - i, into the palette.
    dib.info.resize(sizeof(BITMAPINFOHEADER) + 2 * 256);
    for (int i = 0; i < 256; ++i) {
        WORD index = static_cast<WORD>(i < 4 ? 3 - i : 0);
        std::memcpy(dib.info.data() + sizeof(BITMAPINFOHEADER) + 2 * i, &index, 2);
    }
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = 4;
    for (int i = 0; i < 4; ++i) palette->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(10 * i), 0, 200, 0};
    HPALETTE made = CreatePalette(palette);
    ASSERT_NE(made, 0);
    std::vector<BYTE> bits = {0, 1, 2, 3};
    HDC dc = GetDC(window);
    HPALETTE old = SelectPalette(dc, made, FALSE);
    EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(RealizePalette(dc), 4u);
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 4, 1, 0, 0, 0, 1, bits.data(), dib.Info(), DIB_PAL_COLORS), 1);
    EXPECT_FALSE(DeleteObject(made)) << "still selected";
    SelectPalette(dc, old, FALSE);
    ReleaseDC(window, dc);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(ScriptedDesktop::Pixel(window, x, 0), (DWORD{BYTE(10 * (3 - x))} << 16) | 200) << x;
    EXPECT_TRUE(DeleteObject(made));
    EXPECT_FALSE(DeleteObject(made)) << "stale";
}

TEST_F(DibDrawing, BadInputDrawsNothing) {
    HWND window = WhiteWindow(8, 8);
    Dib dib = MakeDib(8, 8, 8);
    auto header = [&]() -> BITMAPINFOHEADER& { return *reinterpret_cast<BITMAPINFOHEADER*>(dib.info.data()); };
    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"compressed", [&] { header().biCompression = 1; }},
        {"16-bit", [&] { header().biBitCount = 16; }},
        {"top-down", [&] { header().biHeight = -8; }},
        {"two planes", [&] { header().biPlanes = 2; }},
        {"short header", [&] { header().biSize = 12; }},
    };
    for (const Case& c : cases) {
        Dib saved = dib;
        c.spoil();
        HDC dc = GetDC(window);
        EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 8, 8, 0, 0, 0, 8, dib.bits.data(), dib.Info(), DIB_RGB_COLORS), 0) << c.what;
        ReleaseDC(window, dc);
        dib = saved;
    }
    HDC dc = GetDC(window);
    ReleaseDC(window, dc);
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 8, 8, 0, 0, 0, 8, dib.bits.data(), dib.Info(), DIB_RGB_COLORS), 0)
        << "a released DC";
    EXPECT_EQ(CountWrong(window, [](int, int) { return kWhite; }), 0);
}

TEST_F(DibDrawing, PalettesAreChecked) {
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = 256;
    HPALETTE good = CreatePalette(palette);
    EXPECT_NE(good, 0);
    PALETTEENTRY entries[2];
    EXPECT_EQ(GetPaletteEntries(good, 0, 2, entries), 2u);
    palette->palVersion = 0x200;
    EXPECT_EQ(CreatePalette(palette), 0);
    palette->palVersion = 0x300;
    palette->palNumEntries = 0;
    EXPECT_EQ(CreatePalette(palette), 0);
    EXPECT_TRUE(DeleteObject(GetStockObject(DEFAULT_PALETTE))) << "stock objects answer TRUE and stay";
    EXPECT_NE(GetPaletteEntries(GetStockObject(DEFAULT_PALETTE), 0, 0, nullptr), 0u);
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectPalette(0x7777, good, FALSE), 0);
}

}  // namespace
}  // namespace layer_test
