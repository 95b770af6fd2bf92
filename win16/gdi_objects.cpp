// GDI objects: stock objects, solid brushes, logical palettes, and the device
// contexts that BeginPaint and GetDC hand out on a window's client surface.
#include <algorithm>
#include <map>

#include "win16/gdi.h"
#include "win16/user_state.h"

namespace win16::detail {
namespace {

// One record serves every kind of object, and kind decides which fields count: colour for brushes
// and pens, entries for palettes. A default record is a black solid brush, which CreateSolidBrush
// and MakeStock build on. The stock flag makes DeleteObject leave the object in place.
struct GdiObject {
    HandleKind kind = HandleKind::kBrush;
    bool stock = false;
    bool nullBrush = false;
    COLORREF colour = 0;
    std::vector<PALETTEENTRY> entries;
};

// The objects and contexts are keyed by their handles; stock maps a stock index to a handle in
// objects. Map nodes do not move, so a pointer from FindObject or FindDC outlives insertions and
// ends only with its own entry.
struct GdiTables {
    std::map<WORD, GdiObject> objects;
    std::map<HDC, DeviceContext> contexts;
    std::map<int, HGDIOBJ> stock;
};

GdiTables& Tables() {
    static GdiTables tables;
    return tables;
}

// Besides being in the table, the handle must still carry the kind its record was made with;
// otherwise the caller gets null.
GdiObject* FindObject(WORD handle) {
    auto& objects = Tables().objects;
    auto found = objects.find(handle);
    if (found == objects.end() || !HandleIs(handle, found->second.kind)) return nullptr;
    return &found->second;
}

// The kind is read for the new handle before the object is moved from. When no handle is to be
// had, nothing is stored and 0 is returned.
HGDIOBJ AddObject(GdiObject object) {
    WORD handle = NewHandle(object.kind);
    if (handle == 0) return 0;
    Tables().objects[handle] = std::move(object);
    return handle;
}

// The twenty colours Windows reserves in the system palette.
std::vector<PALETTEENTRY> DefaultPaletteEntries() {
    static const BYTE colours[20][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
    };
    std::vector<PALETTEENTRY> entries;
    for (const auto& c : colours) entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
    return entries;
}

// An unknown index returns 0 before a handle is taken. Fonts are told apart from other objects by
// kind alone and carry no data.
HGDIOBJ MakeStock(int which) {
    GdiObject object;
    object.stock = true;
    switch (which) {
        case WHITE_BRUSH: object.colour = RGB(255, 255, 255); break;
        case LTGRAY_BRUSH: object.colour = RGB(192, 192, 192); break;
        case GRAY_BRUSH: object.colour = RGB(128, 128, 128); break;
        case DKGRAY_BRUSH: object.colour = RGB(64, 64, 64); break;
        case BLACK_BRUSH: object.colour = RGB(0, 0, 0); break;
        case NULL_BRUSH: object.nullBrush = true; break;
        case WHITE_PEN: object.kind = HandleKind::kPen; object.colour = RGB(255, 255, 255); break;
        case BLACK_PEN: object.kind = HandleKind::kPen; break;
        case NULL_PEN: object.kind = HandleKind::kPen; break;
        case OEM_FIXED_FONT:
        case ANSI_FIXED_FONT:
        case ANSI_VAR_FONT:
        case SYSTEM_FONT:
        case DEVICE_DEFAULT_FONT:
        case SYSTEM_FIXED_FONT: object.kind = HandleKind::kFont; break;
        case DEFAULT_PALETTE:
            object.kind = HandleKind::kPalette;
            object.entries = DefaultPaletteEntries();
            break;
        default: return 0;
    }
    return AddObject(std::move(object));
}

// A system colour as a class background names it (COLOR_x + 1).
COLORREF SystemColour(int index) {
    switch (index) {
        case COLOR_WINDOW: return RGB(255, 255, 255);
        case COLOR_BTNFACE:
        case COLOR_MENU:
        case COLOR_SCROLLBAR: return RGB(192, 192, 192);
        case COLOR_BACKGROUND: return RGB(0, 128, 128);
        case COLOR_ACTIVECAPTION: return RGB(0, 0, 128);
        default: return RGB(0, 0, 0);
    }
}

}  // namespace

// The map keys are the handles, so they are freed before the maps are cleared. The stock map has
// to go too, or GetStockObject would keep returning handles of objects that no longer exist.
void ResetGdi() {
    GdiTables& tables = Tables();
    for (auto& [handle, object] : tables.objects) FreeHandle(handle);
    for (auto& [handle, dc] : tables.contexts) FreeHandle(handle);
    tables.objects.clear();
    tables.contexts.clear();
    tables.stock.clear();
}

// The handle is tried as a brush object first, then as a system colour number plus one (1 to
// 0x20). What is neither counts as a null brush, so FillRect paints nothing with it.
DWORD BrushColour(HBRUSH brush, bool* isNull) {
    *isNull = false;
    COLORREF colour = RGB(255, 255, 255);
    if (GdiObject* object = FindObject(brush); object != nullptr && object->kind == HandleKind::kBrush) {
        *isNull = object->nullBrush;
        colour = object->colour;
    } else if (brush >= 1 && brush <= 0x20) {
        // COLOR_ACTIVECAPTION + 1 is 3, so index 2 gives RGB(0, 0, 128), which becomes the surface
        // pixel 0x00000080.
        colour = SystemColour(brush - 1);
    } else {
        *isNull = true;
    }
    // Surface pixels are 0x00RRGGBB.
    return (DWORD{GetRValue(colour)} << 16) | (DWORD{GetGValue(colour)} << 8) | GetBValue(colour);
}

// Each DC made here has to end in ReleaseWindowDC, which frees its handle and reports what was
// drawn.
HDC NewWindowDC(HWND window, const RECT& clip) {
    HDC dc = NewHandle(HandleKind::kDeviceContext);
    if (dc == 0) return 0;
    DeviceContext context;
    context.window = window;
    context.clip = clip;
    // Starting with a real palette gives SelectPalette an old handle to return from the first call
    // on.
    context.palette = GetStockObject(DEFAULT_PALETTE);
    Tables().contexts[dc] = context;
    return dc;
}

DeviceContext* FindDC(HDC dc) {
    if (!HandleIs(dc, HandleKind::kDeviceContext)) return nullptr;
    auto& contexts = Tables().contexts;
    auto found = contexts.find(dc);
    return found == contexts.end() ? nullptr : &found->second;
}

// The area stays in the DC as a single rectangle that grows with each drawing call, until
// ReleaseWindowDC reports it.
void MarkDrawn(DeviceContext& dc, const RECT& area) { dc.drawn = Union(dc.drawn, area); }

void ReleaseWindowDC(HDC dc) {
    DeviceContext* context = FindDC(dc);
    if (context == nullptr) return;
    // Both values are copied out because the erase below destroys the context.
    HWND window = context->window;
    RECT drawn = context->drawn;
    Tables().contexts.erase(dc);
    FreeHandle(dc);
    // The report comes last, when the DC is already gone, and is left out if nothing was drawn or
    // the window no longer exists.
    if (!RectEmpty(drawn) && IsWindow(window)) Present().SurfaceChanged(window, drawn);
}

// The result points into the palette object itself, so it must not be kept across a DeleteObject
// of that palette.
const std::vector<PALETTEENTRY>* PaletteEntries(HPALETTE palette) {
    GdiObject* object = FindObject(palette);
    if (object == nullptr || object->kind != HandleKind::kPalette) return nullptr;
    return &object->entries;
}

}  // namespace win16::detail

using namespace win16::detail;

// Stock objects are made on first request and the same handle is returned afterwards. A failed
// creation is not remembered, so a later call tries again.
HGDIOBJ GetStockObject(int object) {
    auto& stock = Tables().stock;
    auto found = stock.find(object);
    if (found != stock.end()) return found->second;
    HGDIOBJ made = MakeStock(object);
    if (made != 0) stock[object] = made;
    return made;
}

BOOL DeleteObject(HGDIOBJ handle) {
    GdiObject* object = FindObject(handle);
    if (object == nullptr) return FALSE;
    if (object->stock) return TRUE;
    // DCs refer to their palette by handle. Were it deleted while selected, PaletteEntries would
    // return null and DIB_PAL_COLORS bitmaps would be drawn black.
    if (object->kind == HandleKind::kPalette) {
        for (auto& [dc, context] : Tables().contexts) {
            if (context.palette == handle) return FALSE;  // still selected
        }
    }
    Tables().objects.erase(handle);
    FreeHandle(handle);
    return TRUE;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    GdiObject object;
    object.colour = colour & 0x00FFFFFF;
    return AddObject(std::move(object));
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    if (palette == nullptr || palette->palVersion != 0x300) return 0;
    if (palette->palNumEntries == 0 || palette->palNumEntries > 256) return 0;
    GdiObject object;
    object.kind = HandleKind::kPalette;
    // The entries are copied, so the caller may free its LOGPALETTE afterwards.
    object.entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return AddObject(std::move(object));
}

// The old palette is returned so that the caller can select it again; an invalid DC or palette
// changes nothing and gives 0. The third argument is ignored.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    DeviceContext* context = FindDC(dc);
    if (context == nullptr || PaletteEntries(palette) == nullptr) return 0;
    HPALETTE old = context->palette;
    context->palette = palette;
    return old;
}

// Nothing is mapped, since surface pixels hold full RGB values; the answer is just the size of the
// selected palette.
UINT RealizePalette(HDC dc) {
    DeviceContext* context = FindDC(dc);
    if (context == nullptr) return 0;
    const auto* entries = PaletteEntries(context->palette);
    return entries ? static_cast<UINT>(entries->size()) : 0;
}

// Without a buffer the total size is returned, whatever start is. Otherwise the copy stops at the
// palette's end: with 20 entries, start 18 and count 5 copy two and return 2.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out) {
    const auto* entries = PaletteEntries(palette);
    if (entries == nullptr) return 0;
    if (out == nullptr) return static_cast<UINT>(entries->size());
    UINT copied = 0;
    for (UINT i = start; i < entries->size() && copied < count; ++i) out[copied++] = (*entries)[i];
    return copied;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DeviceContext* context = FindDC(dc);
    Window* w = context ? FindWindowRecord(context->window) : nullptr;
    if (w == nullptr || rect == nullptr || !w->hasSurface) return 0;
    bool isNull = false;
    DWORD colour = BrushColour(brush, &isNull);
    if (isNull) return 1;
    // Cutting to the surface as well as the clip keeps the row fills inside the pixel array, where
    // row y begins at y * width.
    RECT area = Intersect(Intersect(*rect, context->clip), RECT{0, 0, w->surface.width, w->surface.height});
    for (int y = area.top; y < area.bottom; ++y) {
        std::fill_n(w->surface.pixels.begin() + static_cast<ptrdiff_t>(y) * w->surface.width + area.left,
                    area.right - area.left, colour);
    }
    MarkDrawn(*context, area);
    return 1;
}
