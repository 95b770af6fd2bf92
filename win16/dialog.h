// Dialog boxes from resource templates, the dialog manager's keyboard handling,
// and the predefined controls (button, edit, static) with their messages.
#pragma once

#include "win16/user.h"

typedef BOOL(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// ---- Styles (res/rcdefs.h gives the same definitions to the resource script) --
#define DS_ABSALIGN     0x0001L
#define DS_SYSMODAL     0x0002L
#define DS_LOCALEDIT    0x0020L
#define DS_SETFONT      0x0040L
#define DS_MODALFRAME   0x0080L
#define DS_NOIDLEMSG    0x0100L

#define ES_LEFT         0x0000L
#define ES_CENTER       0x0001L
#define ES_RIGHT        0x0002L
#define ES_MULTILINE    0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL  0x0040L
#define ES_AUTOHSCROLL  0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_READONLY     0x0800L

// The low four bits of a button's style are its kind, not flags.
#define BS_PUSHBUTTON      0x00L
#define BS_DEFPUSHBUTTON   0x01L
#define BS_CHECKBOX        0x02L
#define BS_AUTOCHECKBOX    0x03L
#define BS_RADIOBUTTON     0x04L
#define BS_3STATE          0x05L
#define BS_AUTO3STATE      0x06L
#define BS_GROUPBOX        0x07L
#define BS_USERBUTTON 0x08L
#define BS_AUTORADIOBUTTON 0x09L
#define BS_OWNERDRAW 0x0BL
#define BS_LEFTTEXT        0x20L
#define BS_TYPEMASK 0x0FL

// Likewise the low bits of a static's style.
#define SS_LEFT         0x00L
#define SS_CENTER       0x01L
#define SS_RIGHT        0x02L
#define SS_ICON         0x03L
#define SS_BLACKRECT    0x04L
#define SS_GRAYRECT 0x05L
#define SS_WHITERECT 0x06L
#define SS_BLACKFRAME   0x07L
#define SS_GRAYFRAME 0x08L
#define SS_WHITEFRAME 0x09L
#define SS_SIMPLE 0x0BL
#define SS_LEFTNOWORDWRAP 0x0CL
#define SS_NOPREFIX     0x80L
#define SS_TYPEMASK 0x1FL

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
// and clicked, a label gives the focus to the next control.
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
