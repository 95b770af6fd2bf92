// Dialog frames: a title and a close box only when the template asks for them.
#include "win16/qt/dialog_window.h"

#include "win16/user.h"

namespace win16::qt {

namespace {

Qt::WindowFlags DialogFlags(const WindowView& view) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if ((view.style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
    if (view.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}

}  // namespace

DialogWindow::DialogWindow(HWND handle, const WindowView& view, const QFont& font)
    : TopLevelWindow(handle, DialogFlags(view)) {
    setFont(font);
}

void DialogWindow::ApplySize(const WindowView& view) {
    QSize client(view.clientRect.right - view.clientRect.left, view.clientRect.bottom - view.clientRect.top);
    if (client.width() > 0 && client.height() > 0) setFixedSize(client);
}

}  // namespace win16::qt
