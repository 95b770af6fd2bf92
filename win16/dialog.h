// Dialog boxes from resource templates, the dialog manager's keyboard handling,
// and the predefined controls (button, edit, static) with their messages.
#pragma once

#include "win16/user.h"

typedef BOOL(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// ---- Styles: win16/styles.h, shared with the resource script ------------------
#include "win16/styles.h"

// ---- Notifications (high word of WM_COMMAND's lParam) --------------------------
#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5

#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501

// ---- Control messages (Windows 3.1 numbers them from WM_USER) -------------------
#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)

#define BST_UNCHECKED 0
#define BST_CHECKED 1

// EM_GETSEL answers MAKELONG(start, end); EM_SETSEL takes them in lParam's words,
// end 0xFFFF (or -1) meaning "to the end". Offsets are bytes of the UTF-8 text.
#define EM_GETSEL (WM_USER + 0)
#define EM_SETSEL (WM_USER + 1)
#define EM_GETLINECOUNT (WM_USER + 10)
#define EM_LIMITTEXT (WM_USER + 21)

#define STM_SETICON (WM_USER + 0)
#define STM_GETICON (WM_USER + 1)

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

// WM_GETDLGCODE answers.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// ---- Procedure instances ------------------------------------------------------
// On Windows 3.1 these bind a callback to the data segment; here a procedure is
// its own instance. Templates so that both (FARPROC) casts and typed procedures fit.
template <typename Procedure>
inline Procedure MakeProcInstance(Procedure procedure, HINSTANCE) {
    return procedure;
}
template <typename Procedure>
inline void FreeProcInstance(Procedure) {}

// ---- Dialog boxes -------------------------------------------------------------
// Template names compare without regard to case ("OpenBox" finds OPENBOX).
// Coordinates are dialog units: x · base width / 4, y · base height / 8 pixels,
// with the base units of the dialog's font (GetDialogBaseUnits for the system font).

// Modal: creates the dialog, sends WM_INITDIALOG (focus to the first tab stop
// unless the procedure answers FALSE), disables the owner, shows the dialog and
// runs GetMessage → IsDialogMessage → TranslateMessage/DispatchMessage until
// EndDialog; then enables the owner, destroys the dialog and returns EndDialog's
// result. -1 when the dialog could not be made. A WM_QUIT met in the loop ends it
// with 0 and is posted again for the caller's own loop.
int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure);
int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC procedure);
int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                   LPARAM initParam);
// Modeless: visible at once only when the template has WS_VISIBLE.
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure);
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC procedure);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                       LPARAM initParam);
void EndDialog(HWND dialog, int result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LONG GetDialogBaseUnits();  // MAKELONG(width, height) of the system font

// TRUE when the message was for the dialog or one of its controls; it has then
// been handled (keys of the dialog manager, or translated and dispatched):
// Tab/Shift+Tab move the focus among WS_TABSTOP controls; Enter gives WM_COMMAND
// with the focused push button, else the default push button, else IDOK; Escape
// gives IDCANCEL; Alt+letter (or the letter, outside an edit) acts on the control
// whose text marks it with '&': a push button is clicked, a radio button focused
// and clicked, a label gives the focus to the next control. The arrow keys (Up
// and Left back, Down and Right on) move the focus within the control's group,
// passing over labels and frames, and a radio button they reach is clicked.
BOOL IsDialogMessage(HWND dialog, LPMSG message);

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
// Like GetWindowText: at most size - 1 bytes, never part of a UTF-8 character.
int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
void SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
void CheckRadioButton(HWND dialog, int first, int last, int checked);
void CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The previous or next shown, enabled control of `control`'s group, wrapping
// round within it: a group runs from a control with WS_GROUP (or the first
// control) to the one before the next WS_GROUP, so a template without any is one
// group. `control` itself when no other qualifies; 0 for no such control.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
