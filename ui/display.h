// Painting the view image, its palette, the scroll bars, zoom, pixel shape and Fit Window.
#pragma once

#include "core/modes.h"
#include "core/pixel_shape.h"
#include "win16/win16.h"

void ResetScroll(HWND window, BOOL redraw);
void OnSize(HWND window, int width, int height);
void PaintImage(HDC dc);
HPALETTE CreateImagePalette(const BITMAPINFOHEADER* header);
void ScrollImage(HWND window, int code, int thumb, int bar);
void KeyToScroll(HWND window, WPARAM key);
// A key in the main window: Ctrl with + (or =), - or 0 zooms in, out and back
// to 1x; any other key scrolls (KeyToScroll).
void KeyToView(HWND window, WPARAM key);
void FitWindow(void);

// The picture shown `zoom` times its bitmap's height (limited to 1..MAX_ZOOM),
// and as wide as its pixel shape makes it: the same part of it stays at the
// window's top left, the scroll ranges follow, and the Size menu shows the choice.
void SetZoom(HWND window, int zoom);
void SetPixelShape(HWND window, PixelShape shape);
// The Size menu's zoom and shape commands; FALSE for any other command.
BOOL ViewCommand(HWND window, WPARAM command);

// The outer size of the main window whose client area is the picture of `mode`
// as it is shown.
void WindowSizeForImage(ScreenMode mode, int* width, int* height);
// Sizes `window` so that its client area is the picture of `mode` as it is shown
// (zoomed, in its pixel shape), keeping its place and bringing it to the top.
void SizeWindowToImage(HWND window, ScreenMode mode);
