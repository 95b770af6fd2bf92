// WinHelp's viewer: the program's help document in a window of its own.
#pragma once

#include <QTextBrowser>
#include <memory>

#include "win16/presentation.h"

namespace win16::qt {

class HelpViewer {
public:
    // Opens the document at its contents (or closes it, for HELP_QUIT); false
    // when the program has no document for the named help file.
    bool Show(const HelpRequest& request);
    QTextBrowser* Window() const { return window_.get(); }

private:
    std::unique_ptr<QTextBrowser> window_;
};

}  // namespace win16::qt
