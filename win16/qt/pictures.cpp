// Surfaces and icons of the layer turned into Qt images, pixel for pixel.
#include "win16/qt/pictures.h"

#include <QPixmap>

namespace win16::qt {

void CopySurface(const Surface& surface, const QRect& area, QImage* image) {
    if (image->width() != surface.width || image->height() != surface.height ||
        image->format() != QImage::Format_RGB32) {
        *image = QImage(surface.width, surface.height, QImage::Format_RGB32);
        image->fill(Qt::white);
    }
    QRect clipped = area.intersected(QRect(0, 0, surface.width, surface.height));
    if (clipped.isEmpty() || surface.pixels.size() < static_cast<size_t>(surface.width) * surface.height) return;
    const size_t stride = static_cast<size_t>(surface.width);
    const int count = clipped.width();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        // Plain pointers, so that the compiler need not fear that a pixel written
        // changes the surface's width, and turns the loop into vector code.
        const DWORD* from = surface.pixels.data() + y * stride + clipped.left();
        QRgb* to = reinterpret_cast<QRgb*>(image->scanLine(y)) + clipped.left();
        for (int x = 0; x < count; ++x) to[x] = 0xFF000000u | from[x];
    }
}

QImage IconPicture(const IconImage& icon) {
    QImage picture(icon.width, icon.height, QImage::Format_ARGB32);
    if (icon.pixels.size() < static_cast<size_t>(icon.width) * icon.height) {
        picture.fill(Qt::transparent);
        return picture;
    }
    for (int y = 0; y < icon.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < icon.width; ++x) row[x] = icon.pixels[static_cast<size_t>(y) * icon.width + x];
    }
    return picture;
}

QIcon IconOf(HICON icon) {
    const IconImage* image = icon != 0 ? GetIconImage(icon) : nullptr;
    if (image == nullptr || image->width <= 0 || image->height <= 0) return QIcon();
    return QIcon(QPixmap::fromImage(IconPicture(*image)));
}

}  // namespace win16::qt
