// The client area of an application window: the layer's surface painted one to
// one, the keyboard focus of the window, where files are dropped, and what the
// screen shows again after a window over it went away.
#pragma once

#include <QImage>
#include <QWidget>

#include "win16/presentation.h"

namespace win16::qt {

class ClientArea : public QWidget {
    Q_OBJECT
public:
    ClientArea(HWND window, QWidget* parent);
    // Copies the changed pixels from the layer and repaints them.
    void SurfaceChanged(const RECT& area);
    const QImage& Picture() const { return picture_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    HWND window_;
    QImage picture_;  // the surface as last copied
};

}  // namespace win16::qt
