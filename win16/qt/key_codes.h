// Qt's keys as the virtual-key codes and characters the layer's messages carry.
#pragma once

#include <QKeyEvent>
#include <QWidget>

#include "win16/wintypes.h"

namespace win16::qt {

// 0 for a key that has no virtual-key code in the program's world.
WORD VirtualKeyOf(const QKeyEvent& event);
// The code point the key makes (its first one), control characters included as
// Windows makes them (Enter 0x0D, Escape 0x1B, Tab 0x09, Backspace 0x08); 0 for none.
char32_t CharacterOf(const QKeyEvent& event);

// The widget Qt gives the keyboard's next event to: the keyboard grabber, an
// open popup (its focus), the focus widget, else the active window; nullptr
// when none of the program's or Qt's windows has the keyboard.
QWidget* KeyReceiver();

}  // namespace win16::qt
