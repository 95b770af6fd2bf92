// KERNEL functions the program calls: files, global and local memory blocks, strings.
#pragma once

#include "win16/wintypes.h"

// ---- Files -------------------------------------------------------------------
// Names are host paths in UTF-8. Handles are small non-negative numbers.

// OFSTRUCT keeps the full path that was opened (never cut: it is sized for any
// path this platform accepts) and, after a failure, the host's error number.
#define OFS_MAXPATHNAME 4096
struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    BYTE reserved[4];
    char szPathName[OFS_MAXPATHNAME];
};
typedef OFSTRUCT* LPOFSTRUCT;

#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_CREATE 0x1000
#define OF_EXIST 0x4000

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

// nErrCode when OF_READ was refused a name that is no regular file (a named pipe, a
// device or a socket): reading one could wait forever or never end. Beyond every
// host error number.
#define ERROR_NOT_REGULAR_FILE 0x7F01

// Opens `name` by `style`: OF_READ (a regular file only, never waiting), OF_WRITE
// or OF_READWRITE for an existing file; OF_CREATE makes a new file or cuts an
// existing one to length 0 (opened for writing); OF_EXIST only tells whether
// something other than a directory is there, readable or not. Returns HFILE_ERROR
// on failure, with the reason in nErrCode: a host error number, EISDIR for a
// directory, or ERROR_NOT_REGULAR_FILE.
HFILE OpenFile(LPCSTR name, LPOFSTRUCT info, UINT style);

// Moves the file position; returns the new position or HFILE_ERROR.
LONG _llseek(HFILE file, LONG offset, int origin);

// Reads up to `count` bytes; returns the number read (0 at the end) or HFILE_ERROR.
UINT _lread(HFILE file, LPVOID buffer, UINT count);

// Appends `count` bytes at the file position; returns `count` or HFILE_ERROR.
// Writes are buffered by the layer: a failure may show only at a later _lwrite or
// at _lclose, and every byte has reached the file once _lclose returns 0.
UINT _lwrite(HFILE file, LPCVOID buffer, UINT count);

// Closes the file after writing out what is buffered; returns 0, or HFILE_ERROR
// when a buffered write or the close failed (the handle is released either way).
HFILE _lclose(HFILE file);

// ---- Global and local memory --------------------------------------------------

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

// The largest block one allocation can give (Windows 3.1's limit for one block in
// enhanced mode is just under 16 MiB).
#define GLOBAL_BLOCK_LIMIT 0x00FF0000UL

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
// Resizes a block; with GMEM_ZEROINIT the bytes added are zero. Returns the
// (unchanged) handle, or NULL with the block left as it was.
HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags);
LPVOID GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
// Returns NULL on success, the handle itself when it could not be freed.
HGLOBAL GlobalFree(HGLOBAL block);
DWORD GlobalSize(HGLOBAL block);

HLOCAL LocalAlloc(UINT flags, UINT bytes);
LPVOID LocalLock(HLOCAL block);
BOOL LocalUnlock(HLOCAL block);
HLOCAL LocalFree(HLOCAL block);

// ---- Strings ------------------------------------------------------------------

LPSTR lstrcpy(LPSTR target, LPCSTR source);
LPSTR lstrcat(LPSTR target, LPCSTR source);
int lstrlen(LPCSTR text);
int lstrcmp(LPCSTR a, LPCSTR b);

// wsprintf: formats like Windows' own, with the conversions %d %i %u %x %X %c %s and
// %%, flags '-' and '0', a width, and 'l' for a 32-bit argument. Writes at most
// 1024 bytes including the NUL, as on Windows; returns the length written.
int wsprintf(LPSTR target, LPCSTR format, ...);
