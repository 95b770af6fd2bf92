// The help document is HTML beside the program (FindHelpDocument): shown in a
// QTextBrowser, its links to other places opened by the desktop.
#include "win16/qt/help_window.h"

#include <QUrl>

#include "win16/help.h"

namespace win16::qt {

bool HelpViewer::Show(const HelpRequest& request) {
    if (request.command == HELP_QUIT) {
        if (window_) window_->close();
        return true;
    }
    std::string document = FindHelpDocument(request.file);
    if (document.empty()) return false;
    if (!window_) {
        window_ = std::make_unique<QTextBrowser>();
        window_->setOpenExternalLinks(true);
        window_->resize(640, 560);
    }
    QUrl source = QUrl::fromLocalFile(QString::fromStdString(document));
    if (window_->source() != source) {
        window_->setSource(source);
    } else {
        window_->reload();
    }
    // At its contents: the top of the document.
    window_->moveCursor(QTextCursor::Start);
    window_->ensureCursorVisible();
    QString title = window_->documentTitle();
    window_->setWindowTitle(title.isEmpty() ? QStringLiteral("PIXADOR Help") : title);
    window_->show();
    window_->raise();
    window_->activateWindow();
    return true;
}

}  // namespace win16::qt
