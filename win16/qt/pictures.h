// The layer's pixels as Qt images: client surfaces and icons.
#pragma once

#include <QIcon>
#include <QImage>

#include "win16/presentation.h"

namespace win16::qt {

// Copies `area` (client coordinates, clipped to both) of `surface` into `image`,
// which is first made the surface's size when it is not. Surfaces hold 0x00RRGGBB;
// the image is opaque RGB32.
void CopySurface(const Surface& surface, const QRect& area, QImage* image);
// An icon's picture with its transparency (0xAARRGGBB is ARGB32's own layout).
QImage IconPicture(const IconImage& icon);
QIcon IconOf(HICON icon);

}  // namespace win16::qt
