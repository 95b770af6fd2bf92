// Watching the messages window procedures receive: each call of a window (or
// dialog) procedure is reported before it runs, sent and posted messages alike.
// The headless MessageRecorder builds the tables of expected sequences on this.
#pragma once

#include <functional>

#include "win16/wintypes.h"

namespace win16 {

using MessageObserver = std::function<void(HWND window, UINT message, WPARAM wParam, LPARAM lParam)>;

// Returns an id for RemoveMessageObserver.
int AddMessageObserver(MessageObserver observer);
void RemoveMessageObserver(int id);

}  // namespace win16
