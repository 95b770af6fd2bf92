// Painting the surface, and dropped files handed to the layer in their order.
#include "win16/qt/client_area.h"

#include <QDropEvent>
#include <QExposeEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QWindow>

#include "win16/qt/handed_input.h"
#include "win16/qt/pictures.h"

namespace win16::qt {

namespace {

std::vector<std::string> DroppedNames(const QMimeData* data) {
    std::vector<std::string> names;
    if (data == nullptr || !data->hasUrls()) return names;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) names.push_back(url.toLocalFile().toStdString());
    }
    return names;
}

}  // namespace

ClientArea::ClientArea(HWND window, QWidget* parent) : QWidget(parent), window_(window) {
    setProperty("win16_hwnd", static_cast<int>(window));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Its own window-system window, so that the real client area can be measured
    // from outside (xwininfo) as exactly the layer's.
    setAttribute(Qt::WA_NativeWindow);
    setFocusPolicy(Qt::StrongFocus);
}

void ClientArea::SurfaceChanged(const RECT& area) {
    const Surface* surface = GetClientSurface(window_);
    if (surface == nullptr) return;
    QRect changed(area.left, area.top, area.right - area.left, area.bottom - area.top);
    bool resized = picture_.width() != surface->width || picture_.height() != surface->height;
    CopySurface(*surface, resized ? QRect(0, 0, surface->width, surface->height) : changed, &picture_);
    if (resized) {
        update();
    } else {
        update(changed);
    }
}

bool ClientArea::event(QEvent* event) {
    // The window-system window comes and goes with the real window; its expose
    // events are its own, not the widget's.
    if (event->type() == QEvent::WinIdChange && windowHandle() != nullptr) windowHandle()->installEventFilter(this);
    return QWidget::event(event);
}

bool ClientArea::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Expose || watched != windowHandle()) return false;
    // Qt would show the part again from its own copy of the pixels, the old
    // picture where the program has none now (a failed View): on Windows the
    // program paints it again, and so it does here.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const QRegion exposed = static_cast<QExposeEvent*>(event)->region();
    QT_WARNING_POP
    bool handedIn = false;
    for (const QRect& r : exposed) {
        handedIn = ClientAreaExposed(window_, RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}) || handedIn;
    }
    if (handedIn) NoteInputHandedIn();
    return false;
}

void ClientArea::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // At a window scale of N each surface pixel becomes N x N screen pixels of
    // its own colour: nearest neighbour, never smoothed.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Beyond the surface (only while the two sizes catch up with each other) the
    // window shows white, the class background of the program's window.
    painter.fillRect(event->rect(), Qt::white);
    QRect inside = event->rect().intersected(picture_.rect());
    if (!inside.isEmpty()) painter.drawImage(inside.topLeft(), picture_, inside);
}

void ClientArea::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedNames(event->mimeData()).empty()) event->acceptProposedAction();
}

void ClientArea::dragMoveEvent(QDragMoveEvent* event) {
    if (!DroppedNames(event->mimeData()).empty()) event->acceptProposedAction();
}

void ClientArea::dropEvent(QDropEvent* event) {
    std::vector<std::string> names = DroppedNames(event->mimeData());
    if (names.empty()) return;
    QPoint at = event->position().toPoint();
    UserDroppedFiles(window_, names, POINT{at.x(), at.y()});
    NoteInputHandedIn();
    event->acceptProposedAction();
}

}  // namespace win16::qt
