// Qt's keys as the virtual-key codes and characters the layer's messages carry.
#pragma once

#include <QKeyEvent>

#include "win16/wintypes.h"

namespace win16::qt {

// 0 for a key that has no virtual-key code in the program's world.
WORD VirtualKeyOf(const QKeyEvent& event);
// The code point the key makes (its first one), control characters included as
// Windows makes them (Enter 0x0D, Escape 0x1B, Tab 0x09, Backspace 0x08); 0 for none.
char32_t CharacterOf(const QKeyEvent& event);

}  // namespace win16::qt
