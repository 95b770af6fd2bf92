/* Resource ids shared by pixador.rc and the program's C++ code, grouped by kind.
   Plain #defines only: windres's preprocessor reads this file too. */
#ifndef PIXADOR_RES_RESOURCE_H
#define PIXADOR_RES_RESOURCE_H

/* Menu commands (WM_COMMAND wParam), 101-122 */
#define IDM_CONVERT      101
#define IDM_VIEW         102
#define IDM_EXIT         103
#define IDM_FITWINDOW    104
#define IDM_HELPINDEX    105
#define IDM_ABOUT        106
#define IDM_ZOOMIN       107
#define IDM_ZOOMOUT      108
/* The zoom factors: IDM_ZOOM1 + factor - 1 */
#define IDM_ZOOM1        111
#define IDM_ZOOM8        118
/* The pixel shapes: IDM_SHAPE_SQUARE + PixelShape (core/pixel_shape.h) */
#define IDM_SHAPE_SQUARE 120
#define IDM_SHAPE_60HZ   121
#define IDM_SHAPE_50HZ   122

/* Controls of OPENBOX, 101-123; radio button id = IDC_MODE_SC7 + screen mode
   (core/screen.h), one for every mode */
#define IDC_SCREENFILE   101
#define IDC_SCREENFILE2  102
#define IDC_BITMAPFILE   103
#define IDC_BROWSE1      104
#define IDC_BROWSE2      105
#define IDC_BROWSE3      106
#define IDC_MODE_SC7     107
#define IDC_MODE_SC7INT  108
#define IDC_MODE_SC8     109
#define IDC_MODE_SC12    110
#define IDC_MODE_SC5     111
#define IDC_MODE_SC6     112
#define IDC_MODE_SC10    113
#define IDC_MODE_SC11    114
#define IDC_MODE_SC5INT  115
#define IDC_MODE_SC6INT  116
#define IDC_MODE_SC8INT  117
#define IDC_MODE_SC10INT 118
#define IDC_MODE_SC11INT 119
#define IDC_MODE_SC12INT 120
#define IDC_MODE_SC2     121
#define IDC_MODE_SC3     122
#define IDC_MODE_SC4     123
/* The first and the last of the mode buttons' ids */
#define IDC_MODE_FIRST   IDC_MODE_SC7
#define IDC_MODE_LAST    IDC_MODE_SC4

/* Controls of CONVBOX: its own dialog, so 101 again */
#define IDC_PERCENT      101
#define IDC_JOBTEXT      102

/* Making MSX screens of pictures: the menu command, 130, and the controls of
   MAKEBOX, its own dialog: mode button = IDC_MAKE_MODE + EncodeMode
   (core/encode.h), dithering button = IDC_MAKE_DITHER + DitherKind
   (core/dither.h). */
#define IDM_MAKESCREEN   130
#define IDC_PICTUREFILE  101
#define IDC_MADESCREEN   102
#define IDC_BROWSEPICTURE 103
#define IDC_BROWSEMADE   104
#define IDC_MAKE_MODE    110
#define IDC_MAKE_MODE_LAST 118
#define IDC_MAKE_DITHER  120
#define IDC_MAKE_DITHER_LAST 123

/* Strings. Ids are chosen so that each group fills one 16-string block of the
   string table: 16 the filter list, 32-41 the job messages, 48-50 OPENBOX,
   64-65 the main window's own, 80-84 the making of screens. Each is written in
   every language block of pixador.rc. */
#define IDS_FILTER       16
#define IDS_NOFILE       32
#define IDS_SHORTDATA    33
#define IDS_NOMEMORY     34
#define IDS_OVERWRITE    35
#define IDS_CANNOTWRITE  36
#define IDS_CANNOTREAD   37
#define IDS_NOTAFILE     38
#define IDS_NOTSCREEN    39
#define IDS_TOOLARGE     40
#define IDS_LOADING      41
#define IDS_NEEDSCREEN   48
#define IDS_NEEDSCREEN2  49
#define IDS_NEEDBITMAP   50
#define IDS_CAPTION      64  /* of the main window and of every message box */
#define IDS_NOIMAGEMEMORY 65 /* View: no memory for the picture */
/* 80-84 the making of screens: the Open dialog's filter of pictures, MAKEBOX's
   checks, and the job's messages of its own */
#define IDS_PICTUREFILTER 80
#define IDS_NEEDPICTURE  81
#define IDS_NEEDMADESCREEN 82
#define IDS_NOTPICTURE   83
#define IDS_CANNOTWRITESCREEN 84

/* The Open dialog's filters: their places (from 1) in the list of IDS_FILTER,
   whose last is all files */
#define FILTER_SCREEN7     1
#define FILTER_SCREEN8     2
#define FILTER_SCREEN12    3
#define FILTER_BITMAP      4
#define FILTER_ANY_SCREEN  5
#define FILTER_SCREEN2     6
#define FILTER_SCREEN3     7
#define FILTER_SCREEN4     8
/* ... and in the list of IDS_PICTUREFILTER */
#define FILTER_PICTURE     1

#endif
