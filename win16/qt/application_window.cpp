// Sizing: the layer says how big the client area is; the real window is that
// plus the real menu bar and the bars that are shown (as wide as the layer's
// SM_CXVSCROLL, so the user's and the layer's outer sizes agree).
#include "win16/qt/application_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QResizeEvent>

#include "win16/qt/handed_input.h"
#include "win16/qt/menu_bar.h"
#include "win16/user.h"

namespace win16::qt {

namespace {
// Events of a size other than the one asked for, before the asked one is given
// up on: a window manager may refuse a size.
constexpr int kStaleResizesTolerated = 3;
}

ApplicationWindow::ApplicationWindow(HWND handle)
    : TopLevelWindow(handle, Qt::Window),
      menuBar_(new QMenuBar(this)),
      client_(new ClientArea(handle, this)),
      bars_{new WindowScrollBar(handle, SB_HORZ, this), new WindowScrollBar(handle, SB_VERT, this)} {
    menuBar_->hide();
    ShowKeyboardSelection(menuBar_);
    bars_[SB_HORZ]->setFixedHeight(GetSystemMetrics(SM_CYHSCROLL));
    bars_[SB_VERT]->setFixedWidth(GetSystemMetrics(SM_CXVSCROLL));
}

void ApplicationWindow::SelectMenuBar() {
    if (menuBar_->isHidden() || menuBar_->actions().isEmpty()) return;
    // QMenuBar enters that state of its own when Alt is pressed and released by
    // itself in its window (it watches the shortcut override and the key press,
    // then the release): F10 plays it the same keys.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(this, &override);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(this, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(this, &release);
}

int ApplicationWindow::MenuHeight(int width) const {
    if (menuBar_->isHidden()) return 0;
    int height = menuBar_->heightForWidth(width);
    return height > 0 ? height : menuBar_->sizeHint().height();
}

void ApplicationWindow::UpdateMore(const WindowView& view, unsigned what) {
    // Drops land on the client area (the widget under the pointer), as on Windows.
    if (what & kChangedStyle) client_->setAcceptDrops(view.acceptsFiles);
    if (what & (kChangedGeometry | kChangedScrollBars)) {
        QSize client(view.clientRect.right - view.clientRect.left, view.clientRect.bottom - view.clientRect.top);
        bars_[SB_HORZ]->Show(view.bars[SB_HORZ], client.width());
        bars_[SB_VERT]->Show(view.bars[SB_VERT], client.height());
        LayOut();
    }
}

void ApplicationWindow::ApplySize(const WindowView& view) {
    if (const MenuTemplate* menu = view.menu != 0 ? GetMenuView(view.menu) : nullptr) {
        std::string signature = MenuSignature(*menu);
        if (signature != menuSignature_ || menuBar_->isHidden()) {
            FillMenuBar(menuBar_, *menu, Handle());
            menuSignature_ = signature;
            menuBar_->show();
        }
    } else {
        menuBar_->clear();
        menuBar_->hide();
        menuSignature_.clear();
    }
    layerClient_ = QSize(view.clientRect.right - view.clientRect.left, view.clientRect.bottom - view.clientRect.top);
    int barWidth = view.bars[SB_VERT].shown ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    int barHeight = view.bars[SB_HORZ].shown ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    int width = layerClient_.width() + barWidth;
    QSize outer(width, MenuHeight(width) + layerClient_.height() + barHeight);
    if (outer != size() && !view.minimized) {
        requestedSize_ = outer;
        staleResizes_ = 0;
        resize(outer);
    }
    LayOut();
}

void ApplicationWindow::LayOut() {
    int width = this->width(), height = this->height();
    int menuHeight = MenuHeight(width);
    int barWidth = bars_[SB_VERT]->isVisibleTo(this) ? bars_[SB_VERT]->width() : 0;
    int barHeight = bars_[SB_HORZ]->isVisibleTo(this) ? bars_[SB_HORZ]->height() : 0;
    menuBar_->setGeometry(0, 0, width, menuHeight);
    QRect client(0, menuHeight, qMax(0, width - barWidth), qMax(0, height - menuHeight - barHeight));
    client_->setGeometry(client);
    bars_[SB_VERT]->setGeometry(client.right() + 1, menuHeight, barWidth, client.height());
    bars_[SB_HORZ]->setGeometry(0, client.bottom() + 1, client.width(), barHeight);
}

bool ApplicationWindow::event(QEvent* event) {
    // The menu bar's height has changed (the style polished it, its font
    // changed): the window grows or shrinks so that the client area stays the
    // layer's.
    if (event->type() == QEvent::LayoutRequest) {
        WindowView view;
        if (GetWindowView(Handle(), &view)) ApplySize(view);
    }
    return TopLevelWindow::event(event);
}

void ApplicationWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
    if (requestedSize_) {
        if (event->size() == *requestedSize_ || ++staleResizes_ > kStaleResizesTolerated) {
            requestedSize_.reset();
        } else {
            return;
        }
    }
    if (isMinimized() || !isVisible() || client_->size() == layerClient_) return;
    // The user sized the window: the layer sends WM_SIZE at once, and the program
    // may show or hide a bar in answer, which comes back as a change of the window.
    layerClient_ = client_->size();
    bool taken = UserResizedClient(Handle(), client_->width(), client_->height());
    NoteInputHandedIn();
    WindowView view;
    // A window the user cannot reach now (a modal dialog is up) keeps its size.
    if (!taken && GetWindowView(Handle(), &view)) ApplySize(view);
}

}  // namespace win16::qt
