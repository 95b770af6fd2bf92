// The process-wide state and the message boxes of the string table.
#include "ui/appstate.h"

#include <cstring>

#include "res/resource.h"

// Keeps the shared state and turns string ids into message boxes; both lookups go through
// appState.instance, which ResetAppState clears too.
AppState appState;

void ResetAppState(void) { appState = AppState{}; }

LPCSTR AppCaption(void) {
    static char caption[64];
    if (LoadString(appState.instance, IDS_CAPTION, caption, sizeof caption) == 0) lstrcpy(caption, "PIXADOR");
    return caption;
}

int ShowStringMessage(HWND owner, UINT id, UINT style) {
    char text[MESSAGE_TEXT_BYTES];
    // A missing string still shows the box, with empty text.
    if (LoadString(appState.instance, id, text, sizeof text) == 0) text[0] = '\0';
    return MessageBox(owner, text, AppCaption(), style);
}
