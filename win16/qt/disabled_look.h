// A disabled window keeps its look, as on Windows.
#pragma once

#include <QWidget>

namespace win16::qt {

// The layer disables a window while a modal dialog or box of the program is up
// over it. Qt then disables its widgets, which is what refuses the user's input,
// and would draw them all grey, menu bar included; a top-level window given this
// palette draws its widgets disabled by it as they were.
void KeepLookWhenDisabled(QWidget* window);
// A control the program disables itself is drawn grey, in a disabled window too:
// it gets a palette of its own while it is disabled.
void ShowControlEnabled(QWidget* control, bool enabled);

}  // namespace win16::qt
