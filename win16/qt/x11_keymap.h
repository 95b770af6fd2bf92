// Keys whose meaning changed a moment ago, translated with the meaning they had
// when they were pressed (X11 only).
#pragma once

namespace win16::qt {

// On the X11 platform, watches the server's keyboard map for the small changes
// that automatic typers make to type a character the keyboard has no key for,
// and translates the keys so changed itself; elsewhere it does nothing. Needs
// the QApplication; lives as long as it (once installed, stays).
void WatchKeyboardMapChanges();

}  // namespace win16::qt
