// Basic types, handles and data layouts of the 16-bit Windows API, as the program sees them.
#pragma once

#include <cstdint>

// Calling-convention and pointer-size words of 16-bit Windows code carry no meaning here.
#define FAR
#define NEAR
#define PASCAL
#define CALLBACK
#define WINAPI
#define _export

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef int BOOL;
// UINT, WPARAM and the handles are 16 bits wide, as on Windows 3.1, so that the
// packing of two words into an LPARAM holds exactly as the program expects.
typedef uint16_t UINT;
typedef uint16_t WPARAM;
typedef int32_t LPARAM;
typedef int32_t LRESULT;

typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL 0
#endif

// Handles are small numbers into the layer's typed tables, never pointers: a stale
// or invalid handle is detected and answered as Windows would answer it.
typedef WORD HANDLE;
typedef HANDLE HWND;
typedef HANDLE HINSTANCE;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef HANDLE HMENU;
typedef HANDLE HICON;
typedef HANDLE HCURSOR;
typedef HANDLE HBRUSH;
typedef HANDLE HPALETTE;
typedef HANDLE HGDIOBJ;
typedef HANDLE HDC;
typedef HANDLE HDROP;
typedef int HFILE;

#define HFILE_ERROR ((HFILE)-1)

#define LOWORD(l) ((WORD)((DWORD)(l) & 0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define LOBYTE(w) ((BYTE)((w) & 0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define MAKELONG(low, high) ((LONG)(((WORD)(low)) | (((DWORD)((WORD)(high))) << 16)))
#define MAKELPARAM(low, high) ((LPARAM)MAKELONG(low, high))
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)((WORD)(i)))

typedef int (FAR PASCAL* FARPROC)();

struct RECT {
    int left;
    int top;
    int right;
    int bottom;
};
typedef RECT* LPRECT;

struct POINT {
    int x;
    int y;
};

// Colour-table entry of a device-independent bitmap.
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

// The 40-byte header that starts a packed device-independent bitmap. Its in-memory
// layout on this platform matches the file layout (little-endian, no padding).
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER must be 40 bytes");

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

#define BI_RGB 0L
