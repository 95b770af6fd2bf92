// MessageBox as a modal QMessageBox: its buttons, icon, default and Escape as
// Windows has them, the buttons' texts in the desktop's language, centred on
// the owner's window.
#pragma once

#include <QWidget>

#include "win16/presentation.h"

namespace win16::qt {

// Runs the box over `owner` (may be nullptr) and returns IDOK, IDYES, ...
int RunMessageBox(const MessageBoxRequest& request, QWidget* owner);

}  // namespace win16::qt
