// An output file that is written whole or not at all: the bytes go to a temporary
// file in the target's directory (one without a name where the file system allows,
// so that a killed process leaves nothing of a new file), which takes the target's
// place only when everything was written; on cancellation or failure the target is
// left as it was. A named pipe or a device is written to directly instead.
//
// While a temporary file has a name (all along where there are no unnamed files;
// for the moment before it replaces a file where there are), the process holds a
// lock on it. The first output into a directory removes the temporary files there
// whose lock nobody holds, those of killed processes, on the file systems whose
// locks every writer sees (this machine's disks and memory); another process's
// live file is never touched.
#pragma once

#include "jobs/filename.h"
#include "win16/kernel.h"

// What BeginOutputFile may do with what is already at the target's name.
#define OUTPUT_KEEP_EXISTING 0x0000   // an existing file is never replaced, not even one that appears meanwhile
#define OUTPUT_REPLACE 0x0001         // an existing file is replaced (the user agreed to it)
#define OUTPUT_DASH_IS_STDOUT 0x0002  // the name "-" is standard output (the command line's convention)
// With OUTPUT_REPLACE: an existing regular file is written into itself, its inode
// kept, rather than replaced by a new file. A thumbnailer's caller that made the
// file and holds it open reads the picture through its own descriptor (tumbler
// does). The file is emptied first and emptied again when the output is abandoned
// or fails, so it never holds half a picture, but readers may see it growing.
#define OUTPUT_WRITE_IN_PLACE 0x0004

// Reasons in `error` beyond the host's error numbers. ERROR_NOT_REGULAR_FILE (from
// the kernel) stands for a socket or a block device at the target's name.
#define OUTPUT_DANGLING_LINK 0x7F02  // a symbolic link to nothing: there is no file to write through it
#define OUTPUT_NO_READER 0x7F03      // a named pipe that nobody reads
#define OUTPUT_TERMINAL 0x7F04       // standard output is a terminal, no place for a bitmap

// Where the bytes go until the commit.
enum OutputKind {
    OUTPUT_UNNAMED,  // a temporary file without a name, linked into place at the commit
    OUTPUT_NAMED,    // a temporary file beside the target, renamed into place at the commit
    OUTPUT_STREAM,   // the target itself (a named pipe, a device, standard output), in one stream
    OUTPUT_IN_PLACE, // the existing file itself (OUTPUT_WRITE_IN_PLACE), emptied first
};

struct OutputFile {
    HFILE handle;  // where the bytes go, open for writing
    OutputKind kind;
    UINT how;                             // OUTPUT_REPLACE or not
    char targetName[FILE_NAME_BYTES];     // with a link to a regular file resolved
    char temporaryName[FILE_NAME_BYTES];  // the named temporary file, "" when there is none
    int error;  // the host's error number of the failure or an OUTPUT_ reason, 0 when none
};

// Opens the output for `targetName`. What is there decides how:
//   nothing          a temporary file, put in place at the commit;
//   a regular file   without OUTPUT_REPLACE refused with EEXIST; with it a temporary
//                    file that gets the file's permissions and replaces it, or
//                    with OUTPUT_WRITE_IN_PLACE too the file itself, emptied;
//   a link           written through to the regular file it points to (or to the
//                    pipe or device); a dangling link is refused (OUTPUT_DANGLING_LINK);
//   a named pipe or a character device
//                    written to directly, with or without OUTPUT_REPLACE, since
//                    nothing is replaced (OUTPUT_NO_READER when nobody reads the pipe);
//   a directory      refused (EISDIR); a socket or block device likewise
//                    (ERROR_NOT_REGULAR_FILE);
//   "-" with OUTPUT_DASH_IS_STDOUT
//                    standard output, unless it is a terminal (OUTPUT_TERMINAL).
// Returns 1, or 0 with `error` set and nothing created.
int BeginOutputFile(OutputFile* output, LPCSTR targetName, UINT how);

// Closes the output and puts a temporary file in the target's place: without
// OUTPUT_REPLACE only while the name is still free, so that a file that appeared
// meanwhile is kept and the commit fails with EEXIST. Returns 1, or 0 with `error`
// set and the temporary file gone when a write, the close or the placing failed.
int CommitOutputFile(OutputFile* output);

// Puts all `count` outputs of one job in place, or none of them (both fields of an
// interlaced pair, say): every one is closed first, so that a write that fails only
// at the close shows before anything moves; then they are put in place one after
// another, under one lock, the new names before the files that replace others.
// Should one fail, those put in place before it are taken back: a new file's name
// removed, a replaced file's earlier content put back by exchanging the two names
// (which ext4, XFS, Btrfs, tmpfs and F2FS can; on other file systems a file once
// replaced stays replaced). What went into a stream cannot be taken back. Returns 1,
// or 0 with `failed` (when given) the index of the output whose `error` says why;
// no temporary file is left either way. One output is committed as by
// CommitOutputFile.
int CommitOutputFiles(OutputFile* outputs, int count, int* failed);

// Closes the output and drops the temporary file; the target is untouched. (What
// already went into a stream stays gone; a file written in place is left empty.)
void AbandonOutputFile(OutputFile* output);

// `watch` is told the name of every named temporary file once it exists (`exists`
// TRUE) and again once it is gone or is a temporary file no more (FALSE), so that a
// signal handler can remove the ones that exist. A job that writes several files
// has several at once. nullptr stops telling.
void WatchTemporaryFiles(void (*watch)(LPCSTR temporaryName, BOOL exists));

// With FALSE only named temporary files are made, as on a file system that has no
// unnamed ones; the tests use it to reach that path. TRUE is the start.
void UseUnnamedTemporaryFiles(BOOL use);
