// The one seam between the window layer and whatever shows it (the headless test
// desktop, Qt windows): what the layer tells a presentation, what it asks of it,
// what a presentation may read back, and how it hands the user's actions in.
//
// All behaviour is the layer's. A presentation only shows state and turns input
// into the calls at the end of this file. Everything happens on the program's one
// thread: the layer calls the presentation, and the presentation calls the input
// functions only from inside WaitForInput, PollInput or its modal slots.
#pragma once

#include <string>
#include <vector>

#include "win16/resources.h"
#include "win16/wintypes.h"

namespace win16 {

// ---- What a presentation may read ------------------------------------------

// The kinds of window the layer knows; a presentation draws controls natively.
enum class WindowKind {
    kApplication,  // a window of a class the program registered
    kDialog,
    kPushButton,   // BS_PUSHBUTTON, BS_DEFPUSHBUTTON
    kRadioButton,  // BS_RADIOBUTTON, BS_AUTORADIOBUTTON
    kCheckBox,
    kGroupBox,
    kEdit,
    kStaticText,   // SS_LEFT, SS_CENTER, SS_RIGHT, ... (style says which)
    kStaticIcon,   // SS_ICON: `icon` is the picture
    kStaticFrame,  // SS_BLACKFRAME, SS_BLACKRECT and the like
};

struct ScrollBarView {
    bool shown = false;
    int minimum = 0, maximum = 0, position = 0;
    RECT rect{};  // screen coordinates; empty when hidden
};

// A window as the layer holds it. Rectangles are screen coordinates: the outer
// rectangle, and inside it the client area (where the surface goes). A frame,
// caption, menu line and shown bars fill the difference, measured with
// GetSystemMetrics; a presentation sizes its real client widget to clientRect.
struct WindowView {
    HWND handle = 0;
    HWND parent = 0;  // a control's dialog or parent window
    HWND owner = 0;   // a top-level window's owner
    WindowKind kind = WindowKind::kApplication;
    std::string className;
    DWORD style = 0, exStyle = 0;
    int id = 0;          // a control's id
    std::string text;    // title or control text, UTF-8, '&' marks as written
    bool visible = false;
    bool enabled = true;  // this window's own flag (a child of a disabled window is not reachable)
    bool focused = false;
    bool active = false;  // the active top-level window
    bool minimized = false;
    RECT windowRect{}, clientRect{};
    ScrollBarView bars[2];  // SB_HORZ, SB_VERT
    int check = 0;          // buttons: BST_CHECKED / BST_UNCHECKED
    bool defaultButton = false;
    HMENU menu = 0;
    HICON icon = 0;        // a static icon's picture, or the class icon of a window
    bool acceptsFiles = false;
    int editSelectionStart = 0, editSelectionEnd = 0;  // bytes
};

// Fills `view` and returns true when `window` exists.
bool GetWindowView(HWND window, WindowView* view);
// Top-level windows, topmost first (owned windows above their owners).
std::vector<HWND> TopLevelWindows();
// A window's children in creation order (a dialog's tab order).
std::vector<HWND> ChildWindows(HWND window);
// True while the program's queue holds messages it has not taken yet, input
// handed in among them: what the user does next belongs after them, and the
// focus it goes to may still change.
bool MessagesWaiting();

// A window's client pixels: width x height, top row first, 0x00RRGGBB.
struct Surface {
    int width = 0, height = 0;
    std::vector<DWORD> pixels;
    DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// nullptr for a window without a surface (controls) or a bad handle.
const Surface* GetClientSurface(HWND window);

// A menu bar with the items' current state (MF_GRAYED, MF_CHECKED in flags).
const MenuTemplate* GetMenuView(HMENU menu);
const IconImage* GetIconImage(HICON icon);

// ---- What the layer tells and asks a presentation ------------------------------

// What changed in a window (bits of WindowChanged's `what`).
enum WindowChange : unsigned {
    kChangedGeometry = 1u << 0,  // windowRect, clientRect, bar rectangles
    kChangedText = 1u << 1,
    kChangedShown = 1u << 2,
    kChangedEnabled = 1u << 3,
    kChangedScrollBars = 1u << 4,  // shown, range or position
    kChangedCheck = 1u << 5,
    kChangedFocus = 1u << 6,  // sent to the window losing and the one gaining focus
    kChangedMenu = 1u << 7,   // the menu handle or an item's state
    kChangedZOrder = 1u << 8,
    kChangedActive = 1u << 9,
    kChangedSelection = 1u << 10,  // an edit's selection
    kChangedStyle = 1u << 11,      // style bits (a default button, accepting files)
};

struct MessageBoxRequest {
    HWND owner = 0;
    std::string text;     // UTF-8; "\n" breaks lines
    std::string caption;
    UINT style = 0;       // MB_OK, MB_YESNO, MB_ICONQUESTION, MB_DEFBUTTON2, ...
};

struct FileFilter {
    std::string description;  // "Screen 8 file(*.S?8)"
    std::string pattern;      // "*.S?8"; several are separated by ';'
};

struct OpenDialogRequest {
    HWND owner = 0;
    std::string title;  // empty: the presentation's own ("Open")
    std::vector<FileFilter> filters;
    int filterIndex = 1;          // 1-based into filters
    std::string initialName;      // what lpstrFile held
    std::string initialFolder;
    std::string defaultExtension;  // "BMP"; empty when none
    DWORD flags = 0;               // OFN_* as the program gave them
};

struct OpenDialogAnswer {
    bool chosen = false;  // false: cancelled
    std::string name;     // as the user chose or typed it; the layer adds the extension
    int filterIndex = 1;  // the filter in use when the dialog closed
};

struct HelpRequest {
    HWND window = 0;
    std::string file;  // "PIXADOR.HLP" as the program names it
    UINT command = 0;  // HELP_INDEX, HELP_QUIT, HELP_CONTEXT, ...
    DWORD data = 0;
};

struct DialogFontMetrics {
    int averageWidth = 8;  // base units: dialog x unit = averageWidth / 4 pixels
    int height = 16;       // dialog y unit = height / 8 pixels
};

// The table a presentation implements, in the manner of a video driver's.
class Presentation {
public:
    virtual ~Presentation() = default;

    // A window or control exists (not yet shown unless the view says visible); the
    // presentation reads it with GetWindowView.
    virtual void WindowCreated(HWND window) = 0;
    // `what`: WindowChange bits.
    virtual void WindowChanged(HWND window, unsigned what) = 0;
    // The handle is gone; its view can no longer be read.
    virtual void WindowDestroyed(HWND window) = 0;
    // Pixels of the client surface within `area` (client coordinates) changed, or
    // the surface was resized (then area is all of it).
    virtual void SurfaceChanged(HWND window, const RECT& area) = 0;

    // Modal: show the box and return the button pressed (one the style offers).
    // The box has the keyboard; while it waits, PaintWhileModal (below).
    virtual int ShowMessageBox(const MessageBoxRequest& request) = 0;
    // Modal: run the Open dialog; while it waits, PaintWhileModal.
    virtual OpenDialogAnswer RunOpenDialog(const OpenDialogRequest& request) = 0;
    virtual void Beep(UINT type) = 0;
    // Show (or, for HELP_QUIT, close) the help document; false when it cannot.
    virtual bool ShowHelp(const HelpRequest& request) = 0;

    // Block until the user has done something and hand it in through the input
    // functions below. Returning with nothing handed in is allowed (GetMessage
    // waits again); a presentation that can never deliver input must post WM_QUIT.
    virtual void WaitForInput() = 0;
    // Hand in what the user has done so far, without blocking.
    virtual void PollInput() = 0;

    // F10, or Alt by itself, in `window` (WM_SYSCOMMAND SC_KEYMENU): its menu bar
    // takes the keyboard with its first item selected, no popup open yet.
    virtual void SelectMenuBar(HWND window) { (void)window; }

    // The base units of a dialog font; the layer's own default is the system font
    // of 8 x 16 pixels. faceName is empty for the system font.
    virtual DialogFontMetrics MeasureDialogFont(const std::string& faceName, int pointSize) {
        (void)faceName;
        (void)pointSize;
        return {};
    }
};

// Makes `presentation` the one the layer talks to (not owned). nullptr restores the
// built-in null presentation, which shows nothing, answers message boxes with
// their first button, cancels the Open dialog and ends a wait with WM_QUIT.
void SetPresentation(Presentation* presentation);
Presentation& CurrentPresentation();

// Forgets every window, class, queued message and GDI object: for tests, which
// start each case from an empty desktop.
void ResetWindowLayer();

// While ShowMessageBox or RunOpenDialog waits for the user, the presentation
// calls this whenever its own loop has woken: the program's windows that need
// painting get their WM_PAINT now, as in Windows' modal loops, so that an area
// uncovered or added meanwhile shows what the program paints there. (The layer
// calls it once itself as the box comes up.) Nothing else of the queue is taken.
void PaintWhileModal();

// ---- Input: what the user did, handed to the layer in the order it happened ------
// Each returns false, and does nothing, when the target cannot take the action:
// no such window, hidden, disabled or inside a disabled parent (an owner being
// disabled does not matter: a dialog of a disabled main window takes input), a
// menu item that is grayed, a bar that is hidden, or -- for drops -- a window
// that does not accept files. While a message box or the Open dialog is up no
// window of the program takes any: the keyboard and the mouse are the box's.

// A menu item chosen: WM_COMMAND(id, 0) posted to the window.
bool UserChoseMenuCommand(HWND window, WORD id);
// A key went down or up. `window` 0: the focus window (else the active window).
// `character` is the code point the key makes (0 for none); TranslateMessage turns
// it into WM_CHAR. With `alt` the messages are WM_SYSKEYDOWN/UP and WM_SYSCHAR.
// As on Windows, F10 and Alt itself going down are system keys without `alt`
// too, and so is Alt coming up when no other key went down since it did.
bool UserKey(HWND window, WORD virtualKey, bool down, char32_t character, bool alt);
// Text that an input method composed, given as WM_CHAR messages to `window` (0:
// the focus). Characters beyond 16 bits do not fit WM_CHAR and are left out;
// a presentation with a native edit hands such text in with UserEditedText.
bool UserTypedText(HWND window, const std::string& utf8);
// A click on a control (a push button, radio button, check box, edit, ...):
// WM_LBUTTONDOWN then WM_LBUTTONUP posted to it.
bool UserClickedControl(HWND control);
// An action on a window's scroll bar: WM_HSCROLL/WM_VSCROLL(code, MAKELONG(thumb, 0)).
bool UserScrolled(HWND window, int bar, WORD code, int thumb);
// The close box or Alt+F4: WM_SYSCOMMAND(SC_CLOSE) posted.
bool UserClosedWindow(HWND window);
// The user resized the window so that its client area is width x height; sent at
// once (WM_SIZE), as Windows does while the user drags a frame.
bool UserResizedClient(HWND window, int width, int height);
bool UserMovedWindow(HWND window, int x, int y);  // outer top-left, screen coordinates
bool UserMinimized(HWND window);
bool UserRestored(HWND window);
// Files dropped at `point` (client coordinates): WM_DROPFILES(HDROP) posted.
bool UserDroppedFiles(HWND window, const std::vector<std::string>& names, POINT point);
// The whole text of an edit as the user left it (a native edit widget): the
// layer's text and selection follow, and EN_CHANGE goes to the dialog.
bool UserEditedText(HWND edit, const std::string& utf8);
// The user activated a top-level window (clicked it, switched to it).
bool UserActivated(HWND window);

// Not the user's doing but the screen's: part of a client area (client
// coordinates) shows again after something covered it -- a dialog or box that
// closed or moved away. The area is invalidated with erasing, as Windows does,
// so the program paints it again (white where it has nothing to show). A
// disabled window is repainted too; only a hidden one is not (false).
bool ClientAreaExposed(HWND window, const RECT& area);

}  // namespace win16
