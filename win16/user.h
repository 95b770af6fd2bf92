// USER functions the program calls: window classes and windows, the message queue,
// painting, scroll bars, keyboard state, menus, message boxes and resources.
#pragma once

#include "win16/user_constants.h"
#include "win16/wintypes.h"

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

// A message as the queue holds it. `time` counts messages, not milliseconds: it
// orders them, which is all the program may rely on.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};
typedef WNDCLASS* LPWNDCLASS;

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;  // TRUE when the background still needs erasing
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

// ---- Classes and windows ----------------------------------------------------
// Window messages that carry a pointer in lParam on Windows (WM_CREATE's
// CREATESTRUCT, WM_SETTEXT, WM_GETTEXT) cannot do so in a 32-bit LPARAM here:
// WM_CREATE's lParam is 0, and texts go through Set/GetWindowText.

BOOL RegisterClass(const WNDCLASS* windowClass);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);

// Sends WM_CREATE, then WM_SIZE (client size) and WM_MOVE (client origin). WM_CREATE
// returning -1 destroys the window and gives NULL. For a top-level window with no
// menu handle given, the class's menu name is loaded from the resources.
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    LPVOID param);
// Sends WM_DESTROY to the window, then to its children and the windows it owns.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
BOOL IsWindowEnabled(HWND window);
BOOL IsChild(HWND parent, HWND window);
HWND GetParent(HWND window);
LONG GetWindowLong(HWND window, int index);
LONG SetWindowLong(HWND window, int index, LONG value);
WORD GetWindowWord(HWND window, int index);

BOOL ShowWindow(HWND window, int command);
// Sends WM_PAINT at once when the window has an invalid area.
void UpdateWindow(HWND window);
// Resizing sends WM_SIZE, moving WM_MOVE. insertAfter 0 (HWND_TOP) brings the
// window to the top of the Z order.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
void GetClientRect(HWND window, LPRECT rect);
void GetWindowRect(HWND window, LPRECT rect);
void ClientToScreen(HWND window, POINT* point);
void ScreenToClient(HWND window, POINT* point);
// Outer rectangle for a client rectangle of the given style (menu: a menu line).
void AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);

// Texts are UTF-8. GetWindowText copies at most size - 1 bytes, never part of a
// character, and returns the bytes copied.
void SetWindowText(HWND window, LPCSTR text);
int GetWindowText(HWND window, LPSTR buffer, int size);
int GetWindowTextLength(HWND window);

// Returns the previous state: nonzero when the window was disabled.
BOOL EnableWindow(HWND window, BOOL enable);
HWND SetFocus(HWND window);  // returns the previous focus
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND window);

// Fixed values of the layer (a presentation sizes its real windows to match).
int GetSystemMetrics(int index);

// Negative (high bit set) while the key is down; low bit toggles with each press.
// The state is that of the last key message taken from the queue.
int GetKeyState(int virtualKey);

// ---- Messages ---------------------------------------------------------------
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window procedure at once; 0 for a window that does not exist.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Blocks until a message for `window` (0: any) in [first, last] (0, 0: all) is
// there. With the queue empty it gives WM_PAINT for a window with an invalid area,
// else it asks the presentation to wait for input. Returns 0 for WM_QUIT.
BOOL GetMessage(LPMSG message, HWND window, UINT first, UINT last);
// Lets the presentation deliver what the user did (without blocking), then takes
// at most one message. WM_PAINT stays until the window is validated.
BOOL PeekMessage(LPMSG message, HWND window, UINT first, UINT last, UINT remove);
// WM_KEYDOWN/WM_SYSKEYDOWN of a key that makes a character → WM_CHAR/WM_SYSCHAR
// posted next. The character is a Unicode code point (UTF-16 unit) in wParam.
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessage(const MSG* message);
void PostQuitMessage(int exitCode);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                       LPARAM lParam);
DWORD GetMessageTime();

// ---- Painting ---------------------------------------------------------------
// The invalid area of a window is kept as one rectangle (the union of what was
// invalidated): painting a little more than needed, never less.
void InvalidateRect(HWND window, const RECT* rect, BOOL erase);
void ValidateRect(HWND window, const RECT* rect);
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
// Erases with the class brush when the invalid area was marked for erasing
// (WM_ERASEBKGND, answered by DefWindowProc), validates, and gives a device
// context clipped to the invalid area.
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
void EndPaint(HWND window, const PAINTSTRUCT* paint);
// A device context on the whole client area.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// Moves the client pixels inside `rect` (NULL: all) by dx, dy and invalidates, with
// erasing, the strip they uncover.
void ScrollWindow(HWND window, int dx, int dy, const RECT* rect, const RECT* clip);

// ---- Scroll bars of a window ------------------------------------------------
// A range of min == max hides the bar; any other shows it. Showing or hiding a bar
// changes the client area and sends WM_SIZE, as on Windows.
void SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
void GetScrollRange(HWND window, int bar, int* minimum, int* maximum);
int SetScrollPos(HWND window, int bar, int position, BOOL redraw);  // returns the old one
int GetScrollPos(HWND window, int bar);
void ShowScrollBar(HWND window, int bar, BOOL show);

// ---- Menus ------------------------------------------------------------------
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
HMENU GetMenu(HWND window);
BOOL SetMenu(HWND window, HMENU menu);
BOOL DestroyMenu(HMENU menu);
// Return the item's previous state, or -1 when there is no such item.
BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT id, UINT flags);
void DrawMenuBar(HWND window);

// ---- Resources --------------------------------------------------------------
// Copies at most size - 1 bytes of the UTF-8 string, never splitting a character,
// adds the NUL and returns the bytes copied; 0 (and an empty buffer) when there is
// no such string.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);
// An instance's icon by name; with a NULL instance the system's (IDI_APPLICATION).
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
BOOL DestroyIcon(HICON icon);

// ---- Message boxes and sounds -----------------------------------------------
// Modal: the owner's top-level window is disabled while the presentation shows the
// box. Returns IDOK, IDCANCEL, IDYES, IDNO, ... as the style allows.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
void MessageBeep(UINT type);
