// The window layer's own state: the handle table, classes, windows, the message
// queue, focus and keyboard. Internal to win16/; the program sees only handles.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "win16/dialog.h"
#include "win16/gdi.h"
#include "win16/presentation.h"
#include "win16/user.h"

namespace win16::detail {

// The layer's files work at global scope (where the API functions live) with
// `using namespace win16::detail`; this brings the public win16 names along.
using namespace ::win16;

// ---- Handles ------------------------------------------------------------------
// One numbering for every kind of USER and GDI handle, so that a handle of one
// kind given where another is expected is told apart. Numbers start above the
// small values Windows gives meaning to (HWND_BOTTOM, COLOR_x + 1 brushes) and are
// not reused until the 16-bit range wraps, so a stale handle stays stale.
enum class HandleKind : BYTE {
    kFree,
    kWindow,
    kDeviceContext,
    kBrush,
    kPen,
    kFont,
    kPalette,
    kIcon,
    kCursor,
    kMenu,
    kDrop,
};
WORD NewHandle(HandleKind kind);
void FreeHandle(WORD handle);
bool HandleIs(WORD handle, HandleKind kind);

// ---- Classes and windows ------------------------------------------------------
struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = 0;
    HICON icon = 0;
    HCURSOR cursor = 0;
    HBRUSH background = 0;
    ResourceName menuName;
    bool hasMenuName = false;
    WindowKind kind = WindowKind::kApplication;  // the predefined classes say which control
};

struct ScrollBar {
    bool shown = false;
    int minimum = 0, maximum = 0, position = 0;
};

struct Window {
    HWND handle = 0;
    std::shared_ptr<const WindowClass> windowClass;
    WNDPROC procedure = nullptr;
    WindowKind kind = WindowKind::kApplication;
    DWORD style = 0, exStyle = 0;
    HWND parent = 0, owner = 0;
    int id = 0;
    HINSTANCE instance = 0;
    std::string text;
    RECT rect{};  // outer: screen coordinates, or the parent's client coordinates
    bool minimized = false;
    ScrollBar bars[2];
    HMENU menu = 0;
    std::vector<HWND> children;
    LONG userLong = 0;

    // Painting: the client surface and the invalid area (client coordinates).
    bool hasSurface = false;
    Surface surface;
    RECT invalid{};
    bool erasePending = false;
    unsigned paints = 0;  // BeginPaint calls, so DispatchMessage knows a WM_PAINT was answered

    bool created = false;     // WM_CREATE has returned
    bool destroying = false;  // DestroyWindow is under way
    HWND lastFocus = 0;       // for a top-level window: focus to give back on activation

    // Dialogs
    DLGPROC dialogProcedure = nullptr;
    bool dialogEnded = false;
    int dialogResult = 0;
    DialogFontMetrics dialogUnits;

    // Controls
    int check = 0;
    bool pushed = false;
    int selectionStart = 0, selectionEnd = 0;  // edits, bytes
    int textLimit = 30000;
    HICON icon = 0;

    bool Visible() const { return (style & WS_VISIBLE) != 0; }
    bool Enabled() const { return (style & WS_DISABLED) == 0; }
    bool IsChild() const { return (style & WS_CHILD) != 0; }
};

struct QueuedMessage {
    MSG message;
    char32_t character = 0;  // what a key message's key makes, for TranslateMessage
};

struct Desktop {
    std::map<std::string, std::shared_ptr<const WindowClass>> classes;  // by upper-case name
    std::map<HWND, std::unique_ptr<Window>> windows;
    std::vector<HWND> zOrder;  // top-level windows, topmost first
    std::deque<QueuedMessage> queue;
    bool quitPosted = false;
    int quitCode = 0;
    DWORD messageCounter = 0;
    DWORD lastMessageTime = 0;
    HWND focus = 0;
    HWND active = 0;
    BYTE keyState[256] = {};
    // The last key message taken from the queue and the character its key makes.
    MSG lastKey{};
    char32_t lastKeyCharacter = 0;
    int nextDefaultPosition = 0;
    // While a dialog is made from its template, its window's creation messages
    // are the dialog manager's own: the dialog procedure (and observers) hear
    // nothing before WM_INITDIALOG.
    bool makingDialog = false;
    // Message boxes and Open dialogs (the presentation's modal calls) now up:
    // meanwhile the keyboard and the mouse are theirs, not the program's windows'.
    int modalCalls = 0;
    // Alt went down and no other key since: its release is a system key, which
    // selects the menu bar.
    bool menuKeyAlone = false;
};

Desktop& TheDesktop();
Window* FindWindowRecord(HWND window);
Window* TopLevelOf(Window* window);
Presentation& Present();
void Notify(HWND window, unsigned what);

// Calls the window's procedure (and tells the message observer first).
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Upper-case ASCII copy, for class and resource names.
std::string UpperAscii(const std::string& text);

// Copies `text` into buffer[size] as GetWindowText does: at most size - 1 bytes,
// never part of a UTF-8 character. Returns the bytes copied.
int CopyTextOut(const std::string& text, LPSTR buffer, int size);
std::string Utf8FromCodePoint(char32_t codePoint);

// ---- Pieces shared between the files of USER --------------------------------
void RegisterSystemClasses();
std::shared_ptr<const WindowClass> FindClass(const std::string& name);
// Makes a window record and sends the creation messages (CreateWindowEx's work;
// dialogs use it with their own procedure).
HWND MakeWindow(DWORD exStyle, const std::shared_ptr<const WindowClass>& windowClass,
                const std::string& text, DWORD style, int x, int y, int width, int height,
                HWND parent, HMENU menu, HINSTANCE instance);
void ResetGdi();
void ResetMenus();
void ResetDrops();
void ResetIcons();
HDROP NewDrop(const std::vector<std::string>& names, POINT point);

// Client area of a window relative to its outer rectangle, from style, menu and bars.
RECT ClientInsets(const Window& window);
int ClientWidth(const Window& window);
int ClientHeight(const Window& window);
// The client area's top-left in screen coordinates.
POINT ClientOrigin(const Window& window);
// Sets the outer rectangle; resizes the surface, invalidates and sends WM_SIZE/WM_MOVE
// as the client area changed.
void ApplyWindowRect(HWND window, const RECT& rect);
// Runs `change` on the window (a bar shown, a menu set, minimised) and then does
// what the resulting change of the client area calls for, as ApplyWindowRect.
void ChangeFrame(HWND window, const std::function<void(Window&)>& change);
void ResizeSurface(Window& window);

// Focus and activation.
void Activate(HWND topLevel);
void ActivateAnotherThan(HWND leaving);
void ForgetFocusWithin(HWND window);
bool IsDescendant(HWND ancestor, HWND window);  // window is ancestor or inside it

// Painting.
void InvalidateClient(Window& window, const RECT& area, bool erase);
DWORD BrushColour(HBRUSH brush, bool* isNull);
HDC NewWindowDC(HWND window, const RECT& clip);
void ReleaseWindowDC(HDC dc);
struct DeviceContext {
    HWND window = 0;
    RECT clip{};   // client coordinates
    RECT drawn{};  // what was drawn since the DC was made, for the presentation
    HPALETTE palette = 0;
    int stretchMode = BLACKONWHITE;  // SetStretchBltMode
};
DeviceContext* FindDC(HDC dc);
void MarkDrawn(DeviceContext& dc, const RECT& area);
const std::vector<PALETTEENTRY>* PaletteEntries(HPALETTE palette);

// The queue.
void PostQueued(const MSG& message, char32_t character);
HWND FindWindowToPaint(HWND filter);

// Menus.
void DestroyMenuOf(HWND window);
const MenuItemTemplate* FindMenuItem(HMENU menu, UINT id);

// Controls.
LRESULT CALLBACK ButtonProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK DialogProcedure(HWND, UINT, WPARAM, LPARAM);
WindowKind ControlKind(const WindowClass& windowClass, DWORD style);
// The user's click or the dialog manager's: what a button does on release.
void ClickButton(HWND button);
void SetEditText(Window& edit, const std::string& text, bool notify);

// Rectangles.
bool RectEmpty(const RECT& r);
RECT Intersect(const RECT& a, const RECT& b);
RECT Union(const RECT& a, const RECT& b);
RECT Offset(const RECT& r, int dx, int dy);

// Modal presentation calls (message box, Open dialog): the owner's top-level
// window is disabled for the call's length, the program's windows give up the
// keyboard to the box (and take no input at all meanwhile), what needs painting
// is painted as the box comes up, and the focus comes back after.
class ModalScope {
public:
    explicit ModalScope(HWND owner);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    HWND disabled_ = 0;
    HWND focus_ = 0;
};

}  // namespace win16::detail
