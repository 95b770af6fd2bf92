// A modal loop that lets the program paint while it waits.
#include "win16/qt/modal_loop.h"

#include <QCoreApplication>

#include "win16/presentation.h"

namespace win16::qt {

int RunModal(QDialog& dialog) {
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    while (dialog.isVisible()) {
        // What the last turn uncovered or resized (an expose handed in, a
        // window that grew before the box) is painted before the next wait.
        PaintWhileModal();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return dialog.result();
}

}  // namespace win16::qt
