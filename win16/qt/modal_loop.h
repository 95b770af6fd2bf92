// The loop of the Qt dialogs that stand for the layer's modal calls (message
// boxes, the Open dialog), in place of QDialog::exec.
#pragma once

#include <QDialog>

namespace win16::qt {

// Shows `dialog` modal to the whole program and returns its result once it has
// closed. Modal to every window, not just the owner: whichever of the program's
// windows the window system then activates (a job's progress dialog whose
// activation arrives late), Qt hands the keyboard on to the dialog. While it
// waits, the program's windows that need it are painted, as Windows' own modal
// loops do.
int RunModal(QDialog& dialog);

}  // namespace win16::qt
