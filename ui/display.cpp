// The picture in the main window: painting with its palette, scrolling, sizing,
// zoom and pixel shape.
#include "ui/display.h"

#include "res/resource.h"
#include "ui/appstate.h"

namespace {

// The size the picture of `mode` is shown at: its bitmap's, times the zoom, as
// wide as the pixel shape makes it.
int ShownWidth(ScreenMode mode) {
    const ModeLayoutRow& layout = ModeLayout(mode);
    return ShapedWidth(layout.imageWidth, layout.imageHeight, appState.pixelShape, appState.zoom);
}

int ShownHeight(ScreenMode mode) { return appState.zoom * ModeLayout(mode).imageHeight; }

// The picture's size follows the current mode, not the picture last viewed.
int ImageExtent(int bar) {
    return bar == SB_HORZ ? ShownWidth(appState.screenMode) : ShownHeight(appState.screenMode);
}

int Positive(int value) { return value < 0 ? 0 : value; }

}  // namespace

void ResetScroll(HWND window, BOOL redraw) {
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
        appState.scrollMax[bar] = 0;
        appState.scrollPos[bar] = 0;
        SetScrollRange(window, bar, 0, 0, redraw);
    }
}

void OnSize(HWND window, int width, int height) {
    appState.clientWidth = width;
    appState.clientHeight = height;
    appState.scrollMax[SB_HORZ] = Positive(ImageExtent(SB_HORZ) - width);
    appState.scrollMax[SB_VERT] = Positive(ImageExtent(SB_VERT) - height);
    // Showing or hiding a bar resizes the client area and so comes back here at once
    // with the new size; each range is therefore taken from the state as it is after
    // the other bar's change, not from this call's first figures.
    SetScrollRange(window, SB_HORZ, 0, appState.scrollMax[SB_HORZ], TRUE);
    SetScrollRange(window, SB_VERT, 0, appState.scrollMax[SB_VERT], TRUE);
    // A position beyond a new non-zero maximum is left: the next scroll brings it back.
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
        if (appState.scrollMax[bar] == 0) appState.scrollPos[bar] = 0;
    }
    InvalidateRect(window, nullptr, TRUE);
}

HPALETTE CreateImagePalette(const BITMAPINFOHEADER* header) {
    if (header->biClrUsed == 0) return (HPALETTE)GetStockObject(DEFAULT_PALETTE);
    UINT entries = static_cast<UINT>(header->biClrUsed);
    HLOCAL block = LocalAlloc(LMEM_FIXED, sizeof(LOGPALETTE) + entries * sizeof(PALETTEENTRY));
    LOGPALETTE* logical = static_cast<LOGPALETTE*>(LocalLock(block));
    if (logical == nullptr) return 0;
    const RGBQUAD* colours = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(header) + header->biSize);
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(entries);
    for (UINT i = 0; i < entries; ++i) {
        logical->palPalEntry[i].peRed = colours[i].rgbRed;
        logical->palPalEntry[i].peGreen = colours[i].rgbGreen;
        logical->palPalEntry[i].peBlue = colours[i].rgbBlue;
        logical->palPalEntry[i].peFlags = 0;
    }
    HPALETTE palette = CreatePalette(logical);
    LocalUnlock(block);
    LocalFree(block);
    return palette;
}

void PaintImage(HDC dc) {
    const BYTE* image = static_cast<const BYTE*>(GlobalLock(appState.viewImage));
    if (image == nullptr) return;
    const BITMAPINFOHEADER* header = reinterpret_cast<const BITMAPINFOHEADER*>(image);
    const BYTE* pixels = image + header->biSize + 4 * header->biClrUsed;
    if (appState.viewPalette != 0) DeleteObject(appState.viewPalette);
    appState.viewPalette = CreateImagePalette(header);
    SelectPalette(dc, appState.viewPalette, FALSE);
    RealizePalette(dc);
    // The whole picture, its top-left corner moved up and left by the scroll positions;
    // the system clips it to what needs painting.
    int width = header->biWidth, height = header->biHeight;
    if (appState.zoom == 1 && appState.pixelShape == SHAPE_SQUARE) {
        SetDIBitsToDevice(dc, -appState.scrollPos[SB_HORZ], -appState.scrollPos[SB_VERT], width, height, 0, 0, 0,
                          height, pixels, reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS);
    } else {
        // A whole factor makes each picture pixel a block of exactly its colour. The
        // MSX's pixel shapes are no whole multiple across: there each column is the
        // mean of the picture pixels it covers (HALFTONE's box filter), the rows
        // still whole.
        SetStretchBltMode(dc, HALFTONE);
        StretchDIBits(dc, -appState.scrollPos[SB_HORZ], -appState.scrollPos[SB_VERT],
                      ShapedWidth(width, height, appState.pixelShape, appState.zoom), appState.zoom * height, 0, 0,
                      width, height, pixels, reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, SRCCOPY);
    }
    GlobalUnlock(appState.viewImage);
}

void ScrollImage(HWND window, int code, int thumb, int bar) {
    int oldPos[2] = {appState.scrollPos[SB_HORZ], appState.scrollPos[SB_VERT]};
    int extent = bar == SB_VERT ? appState.clientHeight : appState.clientWidth;
    int position = appState.scrollPos[bar];
    switch (code) {
        case SB_LINEUP: position -= extent / 10; break;
        case SB_LINEDOWN: position += extent / 10; break;
        case SB_PAGEUP: position -= extent / 2; break;
        case SB_PAGEDOWN: position += extent / 2; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: position = thumb; break;
        case SB_TOP: position = 0; break;
        case SB_BOTTOM: position = appState.scrollMax[bar]; break;
        default: return;  // SB_ENDSCROLL and the like change nothing
    }
    if (position > appState.scrollMax[bar]) position = appState.scrollMax[bar];
    appState.scrollPos[bar] = Positive(position);
    SetScrollPos(window, bar, appState.scrollPos[bar], TRUE);
    RECT client = {0, 0, appState.clientWidth, appState.clientHeight};
    ScrollWindow(window, oldPos[SB_HORZ] - appState.scrollPos[SB_HORZ], oldPos[SB_VERT] - appState.scrollPos[SB_VERT],
                 &client, nullptr);
    UpdateWindow(window);
}

void KeyToScroll(HWND window, WPARAM key) {
    // The paging keys scroll sideways while Shift is held.
    UINT paging = GetKeyState(VK_SHIFT) < 0 ? WM_HSCROLL : WM_VSCROLL;
    switch (key) {
        case VK_PRIOR: SendMessage(window, paging, SB_PAGEUP, 0); break;
        case VK_NEXT: SendMessage(window, paging, SB_PAGEDOWN, 0); break;
        case VK_END: SendMessage(window, paging, SB_BOTTOM, 0); break;
        case VK_HOME: SendMessage(window, paging, SB_TOP, 0); break;
        case VK_LEFT: SendMessage(window, WM_HSCROLL, SB_LINEUP, 0); break;
        case VK_UP: SendMessage(window, WM_VSCROLL, SB_LINEUP, 0); break;
        case VK_RIGHT: SendMessage(window, WM_HSCROLL, SB_LINEDOWN, 0); break;
        case VK_DOWN: SendMessage(window, WM_VSCROLL, SB_LINEDOWN, 0); break;
    }
}

void WindowSizeForImage(ScreenMode mode, int* width, int* height) {
    // The horizontal frame metric serves for both directions, as the frame is equally
    // thick all round.
    int frame = GetSystemMetrics(SM_CXFRAME);
    *width = ShownWidth(mode) + 2 * frame;
    *height = ShownHeight(mode) + 2 * frame + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU);
}

void SizeWindowToImage(HWND window, ScreenMode mode) {
    int width, height;
    WindowSizeForImage(mode, &width, &height);
    SetWindowPos(window, 0, 0, 0, width, height, SWP_NOMOVE);
}

void FitWindow(void) {
    SizeWindowToImage(appState.mainWindow, appState.screenMode);
    ResetScroll(appState.mainWindow, FALSE);
}

void KeyToView(HWND window, WPARAM key) {
    if (GetKeyState(VK_CONTROL) < 0) {
        switch (key) {
            case VK_OEM_PLUS:
            case VK_ADD: SetZoom(window, appState.zoom + 1); return;
            case VK_OEM_MINUS:
            case VK_SUBTRACT: SetZoom(window, appState.zoom - 1); return;
            case '0':
            case VK_NUMPAD0: SetZoom(window, 1); return;
        }
    }
    KeyToScroll(window, key);
}

namespace {

// The Size menu shows the zoom and the shape chosen, and greys a zoom that goes no further.
void ShowViewChoices(HWND window) {
    HMENU menu = GetMenu(window);
    for (int zoom = 1; zoom <= MAX_ZOOM; ++zoom) {
        CheckMenuItem(menu, IDM_ZOOM1 + zoom - 1, zoom == appState.zoom ? MF_CHECKED : MF_UNCHECKED);
    }
    for (int shape = 0; shape < PIXEL_SHAPE_COUNT; ++shape) {
        CheckMenuItem(menu, IDM_SHAPE_SQUARE + shape, shape == appState.pixelShape ? MF_CHECKED : MF_UNCHECKED);
    }
    EnableMenuItem(menu, IDM_ZOOMIN, appState.zoom < MAX_ZOOM ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(menu, IDM_ZOOMOUT, appState.zoom > 1 ? MF_ENABLED : MF_GRAYED);
}

// The picture is shown at another size (it was width x height): the scroll
// positions keep the same part of it at the window's top left, within the new ranges.
void ShowResized(HWND window, int width, int height) {
    int extents[2] = {width, height};
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
        long position = appState.scrollPos[bar];
        appState.scrollPos[bar] = extents[bar] > 0 ? static_cast<int>(position * ImageExtent(bar) / extents[bar]) : 0;
    }
    OnSize(window, appState.clientWidth, appState.clientHeight);
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
        if (appState.scrollPos[bar] > appState.scrollMax[bar]) appState.scrollPos[bar] = appState.scrollMax[bar];
        SetScrollPos(window, bar, appState.scrollPos[bar], TRUE);
    }
    ShowViewChoices(window);
}

}  // namespace

void SetZoom(HWND window, int zoom) {
    if (zoom < 1) zoom = 1;
    if (zoom > MAX_ZOOM) zoom = MAX_ZOOM;
    if (zoom == appState.zoom) return;
    int width = ImageExtent(SB_HORZ), height = ImageExtent(SB_VERT);
    appState.zoom = zoom;
    ShowResized(window, width, height);
}

void SetPixelShape(HWND window, PixelShape shape) {
    if (shape < 0 || shape >= PIXEL_SHAPE_COUNT || shape == appState.pixelShape) return;
    int width = ImageExtent(SB_HORZ), height = ImageExtent(SB_VERT);
    appState.pixelShape = shape;
    ShowResized(window, width, height);
}

BOOL ViewCommand(HWND window, WPARAM command) {
    if (command == IDM_ZOOMIN) {
        SetZoom(window, appState.zoom + 1);
    } else if (command == IDM_ZOOMOUT) {
        SetZoom(window, appState.zoom - 1);
    } else if (command >= IDM_ZOOM1 && command <= IDM_ZOOM8) {
        SetZoom(window, static_cast<int>(command - IDM_ZOOM1) + 1);
    } else if (command >= IDM_SHAPE_SQUARE && command < IDM_SHAPE_SQUARE + PIXEL_SHAPE_COUNT) {
        SetPixelShape(window, static_cast<PixelShape>(command - IDM_SHAPE_SQUARE));
    } else {
        return FALSE;
    }
    return TRUE;
}
