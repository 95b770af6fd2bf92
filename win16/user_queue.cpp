// The message queue: posting and sending, GetMessage and PeekMessage with the
// generated WM_PAINT and WM_QUIT, key translation and dispatching.
#include <algorithm>

#include "win16/user_state.h"

namespace win16::detail {
namespace {

bool Matches(const MSG& m, HWND window, UINT first, UINT last) {
    if (window != 0 && m.hwnd != window) return false;
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

bool InRange(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool IsKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
           message == WM_SYSKEYUP;
}

// GetKeyState follows the key messages as the program takes them.
void TrackKeyState(const QueuedMessage& taken) {
    Desktop& desktop = TheDesktop();
    const MSG& m = taken.message;
    if (!IsKeyMessage(m.message)) return;
    BYTE& state = desktop.keyState[m.wParam & 0xFF];
    bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    if (down) {
        if (!(state & 0x80)) state ^= 0x01;
        state |= 0x80;
    } else {
        state &= static_cast<BYTE>(~0x80);
    }
    desktop.lastKey = m;
    desktop.lastKeyCharacter = taken.character;
}

// Takes (or reads) the first posted message that matches; then WM_QUIT; then
// WM_PAINT for a window that needs it.
bool TakeMessage(LPMSG out, HWND window, UINT first, UINT last, bool remove) {
    Desktop& desktop = TheDesktop();
    for (auto each = desktop.queue.begin(); each != desktop.queue.end(); ++each) {
        if (!Matches(each->message, window, first, last)) continue;
        QueuedMessage taken = *each;
        if (remove) {
            desktop.queue.erase(each);
            TrackKeyState(taken);
        }
        *out = taken.message;
        desktop.lastMessageTime = out->time;
        return true;
    }
    if (desktop.quitPosted && InRange(WM_QUIT, first, last)) {
        *out = MSG{0, WM_QUIT, static_cast<WPARAM>(desktop.quitCode), 0, ++desktop.messageCounter, {}};
        if (remove) desktop.quitPosted = false;
        return true;
    }
    if (InRange(WM_PAINT, first, last)) {
        HWND paint = FindWindowToPaint(window);
        if (paint != 0) {
            *out = MSG{paint, WM_PAINT, 0, 0, ++desktop.messageCounter, {}};
            return true;
        }
    }
    return false;
}

bool NeedsPaint(HWND handle) {
    Window* w = FindWindowRecord(handle);
    if (w == nullptr || !w->hasSurface || !IsWindowVisible(handle)) return false;
    return !RectEmpty(Intersect(w->invalid, RECT{0, 0, ClientWidth(*w), ClientHeight(*w)}));
}

HWND FindInTree(HWND handle, HWND filter) {
    if ((filter == 0 || filter == handle) && NeedsPaint(handle)) return handle;
    Window* w = FindWindowRecord(handle);
    if (w == nullptr) return 0;
    for (HWND child : w->children) {
        if (HWND found = FindInTree(child, filter)) return found;
    }
    return 0;
}

// What a key makes when the presentation did not say: letters, digits and the
// few control characters a dialog or an edit uses.
char32_t CharacterOfKey(WORD key) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    if (key >= 'A' && key <= 'Z') return shift ? key : key + ('a' - 'A');
    if (key >= '0' && key <= '9' && !shift) return key;
    switch (key) {
        case VK_SPACE: return ' ';
        case VK_RETURN: return '\r';
        case VK_BACK: return '\b';
        case VK_TAB: return '\t';
        case VK_ESCAPE: return 0x1B;
        default: return 0;
    }
}

bool SameMessage(const MSG& a, const MSG& b) {
    return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam &&
           a.lParam == b.lParam && a.time == b.time;
}

}  // namespace

void PostQueued(const MSG& message, char32_t character) {
    Desktop& desktop = TheDesktop();
    QueuedMessage queued{message, character};
    queued.message.time = ++desktop.messageCounter;
    desktop.queue.push_back(queued);
}

HWND FindWindowToPaint(HWND filter) {
    for (HWND top : TheDesktop().zOrder) {
        if (HWND found = FindInTree(top, filter)) return found;
    }
    return 0;
}

}  // namespace win16::detail

using namespace win16::detail;

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != 0 && !IsWindow(window)) return FALSE;
    PostQueued(MSG{window, message, wParam, lParam, 0, {}}, 0);
    return TRUE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallProcedure(window, message, wParam, lParam);
}

LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure == nullptr ? 0 : procedure(window, message, wParam, lParam);
}

BOOL GetMessage(LPMSG message, HWND window, UINT first, UINT last) {
    if (message == nullptr) return FALSE;
    for (;;) {
        if (TakeMessage(message, window, first, last, true)) return message->message != WM_QUIT;
        Present().WaitForInput();
    }
}

BOOL PeekMessage(LPMSG message, HWND window, UINT first, UINT last, UINT remove) {
    if (message == nullptr) return FALSE;
    Present().PollInput();
    return TakeMessage(message, window, first, last, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* message) {
    if (message == nullptr) return FALSE;
    if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) return FALSE;
    Desktop& desktop = TheDesktop();
    char32_t character = SameMessage(*message, desktop.lastKey) && desktop.lastKeyCharacter != 0
                             ? desktop.lastKeyCharacter
                             : CharacterOfKey(message->wParam);
    if (character == 0 || character > 0xFFFF) return FALSE;
    UINT charMessage = message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    // The character is the next message the program takes, before later keys.
    QueuedMessage queued{MSG{message->hwnd, charMessage, static_cast<WPARAM>(character),
                             message->lParam, ++desktop.messageCounter, {}},
                         0};
    desktop.queue.push_front(queued);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* message) {
    if (message == nullptr || message->hwnd == 0) return 0;
    Window* w = FindWindowRecord(message->hwnd);
    unsigned paintsBefore = w ? w->paints : 0;
    LRESULT result = SendMessage(message->hwnd, message->message, message->wParam, message->lParam);
    // A WM_PAINT the procedure answered without BeginPaint would come back for
    // ever and starve the user's input; the layer validates the window then. (On
    // Windows such a program spins; here it would hang a test.)
    if (message->message == WM_PAINT && (w = FindWindowRecord(message->hwnd)) != nullptr && w->paints == paintsBefore) {
        w->invalid = RECT{};
        w->erasePending = false;
    }
    return result;
}

namespace win16 {

bool MessagesWaiting() { return !TheDesktop().queue.empty(); }

void PaintWhileModal() {
    // Each window once a call: one whose procedure leaves it invalid cannot keep
    // the box from answering.
    std::vector<HWND> painted;
    while (HWND window = FindWindowToPaint(0)) {
        if (std::find(painted.begin(), painted.end(), window) != painted.end()) break;
        painted.push_back(window);
        MSG paint{window, WM_PAINT, 0, 0, ++TheDesktop().messageCounter, {}};
        DispatchMessage(&paint);
    }
}

}  // namespace win16

void PostQuitMessage(int exitCode) {
    Desktop& desktop = TheDesktop();
    desktop.quitPosted = true;
    desktop.quitCode = exitCode;
}

DWORD GetMessageTime() { return TheDesktop().lastMessageTime; }
