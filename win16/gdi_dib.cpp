// SetDIBitsToDevice: bottom-up device-independent bitmaps drawn through their
// colour tables into a window's 0x00RRGGBB client surface, a row at a time; single
// pixels.
#include <algorithm>

#include "win16/gdi.h"
#include "win16/user_state.h"

namespace win16::detail {
namespace {

// The colours a bitmap's pixel values stand for, as surface pixels: all 256 an
// index can name, those beyond the bitmap's table black.
std::vector<DWORD> ColourTable(const BITMAPINFO* info, UINT colourUse, const DeviceContext& dc) {
    const BITMAPINFOHEADER& h = info->bmiHeader;
    size_t count = h.biClrUsed != 0 ? h.biClrUsed : (h.biBitCount <= 8 ? size_t{1} << h.biBitCount : 0);
    count = std::min<size_t>(count, 256);
    std::vector<DWORD> table(256, 0);
    const BYTE* start = reinterpret_cast<const BYTE*>(info) + h.biSize;
    if (colourUse == DIB_PAL_COLORS) {
        // WORD indexes into the palette selected in the DC.
        const auto* entries = PaletteEntries(dc.palette);
        for (size_t i = 0; i < count; ++i) {
            WORD index = static_cast<WORD>(start[2 * i] | (start[2 * i + 1] << 8));
            if (entries != nullptr && index < entries->size()) {
                const PALETTEENTRY& e = (*entries)[index];
                table[i] = (DWORD{e.peRed} << 16) | (DWORD{e.peGreen} << 8) | e.peBlue;
            }
        }
    } else {
        // RGBQUAD: blue, green, red, reserved.
        for (size_t i = 0; i < count; ++i) {
            const BYTE* quad = start + 4 * i;
            table[i] = (DWORD{quad[2]} << 16) | (DWORD{quad[1]} << 8) | quad[0];
        }
    }
    return table;
}

// `count` pixels of a bitmap row from column `first`, through the colour table
// (256 entries), into surface pixels: a whole row at a time, each depth its own loop.
void ConvertRow(const BYTE* row, int bitCount, const std::vector<DWORD>& table, long first, long count, DWORD* out) {
    switch (bitCount) {
        case 1:
            for (long x = first; x < first + count; ++x) *out++ = table[(row[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            // Two pixels a byte, the left one in the high nibble.
            for (long x = first; x < first + count; ++x) *out++ = table[(x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4)];
            break;
        case 8: {
            // Four at a time: the loop's own counting is most of the work otherwise.
            const BYTE* in = row + first;
            const DWORD* colours = table.data();
            long x = 0;
            for (; x + 4 <= count; x += 4) {
                out[x] = colours[in[x]];
                out[x + 1] = colours[in[x + 1]];
                out[x + 2] = colours[in[x + 2]];
                out[x + 3] = colours[in[x + 3]];
            }
            for (; x < count; ++x) out[x] = colours[in[x]];
            break;
        }
        case 24:
            for (const BYTE* bgr = row + 3 * first; count > 0; --count, bgr += 3) {
                *out++ = (DWORD{bgr[2]} << 16) | (DWORD{bgr[1]} << 8) | bgr[0];
            }
            break;
    }
}

}  // namespace
}  // namespace win16::detail

using namespace win16::detail;

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, int width, int height, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, LPCVOID bits, const BITMAPINFO* info,
                      UINT colourUse) {
    DeviceContext* context = FindDC(dc);
    if (context == nullptr || bits == nullptr || info == nullptr || scanLines == 0) return 0;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int bitCount = h.biBitCount;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB ||
        h.biWidth <= 0 || h.biHeight <= 0 ||
        (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) ||
        (colourUse != DIB_RGB_COLORS && colourUse != DIB_PAL_COLORS)) {
        return 0;
    }
    Window* w = FindWindowRecord(context->window);
    if (w == nullptr || !w->hasSurface) return static_cast<int>(scanLines);

    std::vector<DWORD> table = ColourTable(info, colourUse, *context);
    // Rows are padded to whole 32-bit words.
    size_t stride = ((static_cast<size_t>(h.biWidth) * bitCount + 31) / 32) * 4;
    const BYTE* data = static_cast<const BYTE*>(bits);
    win16::Surface& s = w->surface;
    RECT area = Intersect(Intersect(RECT{xDest, yDest, xDest + width, yDest + height}, context->clip),
                          RECT{0, 0, s.width, s.height});
    for (int y = area.top; y < area.bottom; ++y) {
        // The destination's bottom row shows source row ySrc (rows count from the bottom).
        long sourceRow = static_cast<long>(ySrc) + (yDest + height - 1 - y);
        if (sourceRow < static_cast<long>(startScan) || sourceRow >= static_cast<long>(startScan) + scanLines ||
            sourceRow >= h.biHeight || sourceRow < 0) {
            continue;
        }
        const BYTE* row = data + static_cast<size_t>(sourceRow - startScan) * stride;
        // The columns of the area that the bitmap has.
        long left = std::max<long>(area.left, static_cast<long>(xDest) - xSrc);
        long right = std::min<long>(area.right, static_cast<long>(xDest) - xSrc + h.biWidth);
        if (left >= right) continue;
        ConvertRow(row, bitCount, table, static_cast<long>(xSrc) + (left - xDest), right - left,
                   &s.pixels[static_cast<size_t>(y) * s.width + left]);
    }
    MarkDrawn(*context, area);
    return static_cast<int>(scanLines);
}

COLORREF GetPixel(HDC dc, int x, int y) {
    DeviceContext* context = FindDC(dc);
    Window* w = context ? FindWindowRecord(context->window) : nullptr;
    if (w == nullptr || !w->hasSurface || x < 0 || y < 0 || x >= w->surface.width || y >= w->surface.height) {
        return CLR_INVALID;
    }
    DWORD p = w->surface.At(x, y);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
    DeviceContext* context = FindDC(dc);
    Window* w = context ? FindWindowRecord(context->window) : nullptr;
    if (w == nullptr || !w->hasSurface) return CLR_INVALID;
    RECT pixel{x, y, x + 1, y + 1};
    if (RectEmpty(Intersect(Intersect(pixel, context->clip), RECT{0, 0, w->surface.width, w->surface.height}))) {
        return CLR_INVALID;
    }
    w->surface.pixels[static_cast<size_t>(y) * w->surface.width + x] =
        (DWORD{GetRValue(colour)} << 16) | (DWORD{GetGValue(colour)} << 8) | GetBValue(colour);
    MarkDrawn(*context, pixel);
    return colour & 0x00FFFFFF;
}
