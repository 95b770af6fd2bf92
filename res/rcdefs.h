/* Style and resource constants the resource script uses, with the values the
   Windows 3.1 API gives them. Our own header: windres must not pull in any
   system windows.h, and the C++ tests read the style bits from here too.
   Plain #defines only, so that both windres's preprocessor and C++ accept it. */
#ifndef PIXADOR_RES_RCDEFS_H
#define PIXADOR_RES_RCDEFS_H

/* Window styles */
#define WS_OVERLAPPED   0x00000000L
#define WS_POPUP        0x80000000L
#define WS_CHILD        0x40000000L
#define WS_MINIMIZE     0x20000000L
#define WS_VISIBLE      0x10000000L
#define WS_DISABLED     0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE     0x01000000L
#define WS_CAPTION      0x00C00000L /* WS_BORDER | WS_DLGFRAME */
#define WS_BORDER       0x00800000L
#define WS_DLGFRAME     0x00400000L
#define WS_VSCROLL      0x00200000L
#define WS_HSCROLL      0x00100000L
#define WS_SYSMENU      0x00080000L
#define WS_THICKFRAME   0x00040000L
#define WS_GROUP        0x00020000L
#define WS_TABSTOP      0x00010000L

/* Dialog styles */
#define DS_ABSALIGN     0x0001L
#define DS_SYSMODAL     0x0002L
#define DS_LOCALEDIT    0x0020L
#define DS_SETFONT      0x0040L
#define DS_MODALFRAME   0x0080L
#define DS_NOIDLEMSG    0x0100L

/* Edit control styles */
#define ES_LEFT         0x0000L
#define ES_CENTER       0x0001L
#define ES_RIGHT        0x0002L
#define ES_MULTILINE    0x0004L
#define ES_AUTOVSCROLL  0x0040L
#define ES_AUTOHSCROLL  0x0080L
#define ES_READONLY     0x0800L

/* Button styles: the low four bits are the kind of button, not flags */
#define BS_PUSHBUTTON      0x00L
#define BS_DEFPUSHBUTTON   0x01L
#define BS_CHECKBOX        0x02L
#define BS_AUTOCHECKBOX    0x03L
#define BS_RADIOBUTTON     0x04L
#define BS_3STATE          0x05L
#define BS_AUTO3STATE      0x06L
#define BS_GROUPBOX        0x07L
#define BS_AUTORADIOBUTTON 0x09L
#define BS_LEFTTEXT        0x20L

/* Static control styles: likewise a kind in the low bits */
#define SS_LEFT         0x00L
#define SS_CENTER       0x01L
#define SS_RIGHT        0x02L
#define SS_ICON         0x03L
#define SS_BLACKRECT    0x04L
#define SS_BLACKFRAME   0x07L
#define SS_NOPREFIX     0x80L

/* Dialog result / push button ids */
#define IDOK            1
#define IDCANCEL        2

/* Languages: LANGUAGE takes the primary and the sub-language */
#define LANG_JAPANESE   0x11
#define SUBLANG_DEFAULT 0x01

/* Version block */
#define VS_VERSION_INFO 1
#define VOS_WINDOWS16   0x00000001L
#define VFT_APP         0x00000001L
#define VFT2_UNKNOWN    0x00000000L

#endif
