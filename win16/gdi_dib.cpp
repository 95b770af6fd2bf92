// SetDIBitsToDevice and StretchDIBits: bottom-up device-independent bitmaps drawn
// through their colour tables into a window's 0x00RRGGBB client surface, a row at
// a time, as they are or scaled; single pixels.
#include <algorithm>
#include <map>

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

// A bitmap that can be drawn: its header checked, its rows' stride.
bool Drawable(const BITMAPINFO* info, UINT colourUse) {
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int bitCount = h.biBitCount;
    return h.biSize >= sizeof(BITMAPINFOHEADER) && h.biPlanes == 1 && h.biCompression == BI_RGB && h.biWidth > 0 &&
           h.biHeight > 0 && (bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24) &&
           (colourUse == DIB_RGB_COLORS || colourUse == DIB_PAL_COLORS);
}

// Rows are padded to whole 32-bit words.
size_t Stride(const BITMAPINFOHEADER& h) { return ((static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4; }

// Which source pixels a destination pixel covers along one axis, and how much
// of each: destination pixel d (from the rectangle's start) spans source
// [d * source / dest, (d + 1) * source / dest); in units of 1/dest source pixels
// the weights are whole numbers that add up to `source`.
struct Cover {
    long first = 0;  // the first source pixel covered, from the rectangle's start
    std::vector<long> weights;
};

Cover CoverOf(long d, long dest, long source) {
    Cover cover;
    long low = d * source, high = low + source;
    cover.first = low / dest;
    for (long s = cover.first; s * dest < high; ++s) {
        cover.weights.push_back(std::min(high, (s + 1) * dest) - std::max(low, s * dest));
    }
    return cover;
}

// The surface pixels of source rows, converted once however many destination
// rows take them.
class SourceRows {
public:
    SourceRows(const BYTE* data, const BITMAPINFOHEADER& header, const std::vector<DWORD>& table, long firstColumn,
               long columns)
        : data_(data), header_(header), table_(table), stride_(Stride(header)), first_(firstColumn), columns_(columns) {}

    // Row `row` of the DIB (counted from the bottom), `columns` pixels from
    // firstColumn; valid until the next Forget.
    const DWORD* Row(long row) {
        auto found = rows_.find(row);
        if (found != rows_.end()) return found->second.data();
        std::vector<DWORD>& pixels = rows_[row];
        pixels.resize(static_cast<size_t>(columns_));
        ConvertRow(data_ + static_cast<size_t>(row) * stride_, header_.biBitCount, table_, first_, columns_,
                   pixels.data());
        return pixels.data();
    }

    // Before a destination row: the rows of the ones before it are kept while
    // they are few (the next row mostly takes the same).
    void Forget() {
        if (rows_.size() > 8) rows_.clear();
    }

private:
    const BYTE* data_;
    const BITMAPINFOHEADER& header_;
    const std::vector<DWORD>& table_;
    size_t stride_;
    long first_, columns_;
    std::map<long, std::vector<DWORD>> rows_;
};

}  // namespace
}  // namespace win16::detail

using namespace win16::detail;

int SetStretchBltMode(HDC dc, int mode) {
    DeviceContext* context = FindDC(dc);
    if (context == nullptr || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    int previous = context->stretchMode;
    context->stretchMode = mode;
    return previous;
}

int GetStretchBltMode(HDC dc) {
    DeviceContext* context = FindDC(dc);
    return context != nullptr ? context->stretchMode : 0;
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, LPCVOID bits, const BITMAPINFO* info, UINT colourUse, DWORD rop) {
    DeviceContext* context = FindDC(dc);
    if (context == nullptr || bits == nullptr || info == nullptr || rop != SRCCOPY || !Drawable(info, colourUse) ||
        destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0 || xSrc < 0 || ySrc < 0 ||
        static_cast<long>(xSrc) + srcWidth > info->bmiHeader.biWidth ||
        static_cast<long>(ySrc) + srcHeight > info->bmiHeader.biHeight) {
        return 0;
    }
    Window* w = FindWindowRecord(context->window);
    if (w == nullptr || !w->hasSurface) return srcHeight;
    win16::Surface& s = w->surface;
    RECT area = Intersect(Intersect(RECT{xDest, yDest, xDest + destWidth, yDest + destHeight}, context->clip),
                          RECT{0, 0, s.width, s.height});
    if (RectEmpty(area)) return srcHeight;
    std::vector<DWORD> table = ColourTable(info, colourUse, *context);
    SourceRows rows(static_cast<const BYTE*>(bits), info->bmiHeader, table, xSrc, srcWidth);
    // Source row t counted from the rectangle's top is DIB row ySrc + srcHeight - 1 - t.
    auto dibRow = [&](long fromTop) { return static_cast<long>(ySrc) + srcHeight - 1 - fromTop; };
    if (context->stretchMode != HALFTONE) {
        for (int y = area.top; y < area.bottom; ++y) {
            rows.Forget();
            const DWORD* row = rows.Row(dibRow((static_cast<long>(y) - yDest) * srcHeight / destHeight));
            DWORD* out = &s.pixels[static_cast<size_t>(y) * s.width];
            for (int x = area.left; x < area.right; ++x) out[x] = row[(static_cast<long>(x) - xDest) * srcWidth / destWidth];
        }
    } else {
        std::vector<Cover> columns;
        for (int x = area.left; x < area.right; ++x) columns.push_back(CoverOf(x - xDest, destWidth, srcWidth));
        const unsigned long long whole = static_cast<unsigned long long>(srcWidth) * srcHeight;
        for (int y = area.top; y < area.bottom; ++y) {
            Cover down = CoverOf(y - yDest, destHeight, srcHeight);
            rows.Forget();
            std::vector<const DWORD*> covered;
            for (size_t j = 0; j < down.weights.size(); ++j) covered.push_back(rows.Row(dibRow(down.first + static_cast<long>(j))));
            DWORD* out = &s.pixels[static_cast<size_t>(y) * s.width];
            for (int x = area.left; x < area.right; ++x) {
                const Cover& across = columns[static_cast<size_t>(x - area.left)];
                unsigned long long red = 0, green = 0, blue = 0;
                for (size_t j = 0; j < down.weights.size(); ++j) {
                    const DWORD* row = covered[j];
                    for (size_t i = 0; i < across.weights.size(); ++i) {
                        DWORD p = row[across.first + static_cast<long>(i)];
                        unsigned long long weight =
                            static_cast<unsigned long long>(down.weights[j]) * static_cast<unsigned long long>(across.weights[i]);
                        red += weight * ((p >> 16) & 0xFF);
                        green += weight * ((p >> 8) & 0xFF);
                        blue += weight * (p & 0xFF);
                    }
                }
                out[x] = static_cast<DWORD>(((red + whole / 2) / whole) << 16 | ((green + whole / 2) / whole) << 8 |
                                            ((blue + whole / 2) / whole));
            }
        }
    }
    MarkDrawn(*context, area);
    return srcHeight;
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, int width, int height, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, LPCVOID bits, const BITMAPINFO* info,
                      UINT colourUse) {
    DeviceContext* context = FindDC(dc);
    if (context == nullptr || bits == nullptr || info == nullptr || scanLines == 0) return 0;
    if (!Drawable(info, colourUse)) return 0;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int bitCount = h.biBitCount;
    Window* w = FindWindowRecord(context->window);
    if (w == nullptr || !w->hasSurface) return static_cast<int>(scanLines);

    std::vector<DWORD> table = ColourTable(info, colourUse, *context);
    size_t stride = Stride(h);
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
