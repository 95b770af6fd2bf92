// An output file that is written whole or not at all: the bytes go to a temporary
// file beside the target, which takes the target's place only when everything was
// written; on cancellation or failure the target is left as it was.
#pragma once

#include "jobs/filename.h"
#include "win16/kernel.h"

struct OutputFile {
    HFILE handle;  // the temporary file, open for writing
    char targetName[FILE_NAME_BYTES];
    char temporaryName[FILE_NAME_BYTES];
    int error;  // the host's error number of the failure, 0 when none
};

// Creates the temporary file for `targetName`. Returns 1, or 0 with `error` set
// when it cannot be created (no such directory, no permission, name too long).
int BeginOutputFile(OutputFile* output, LPCSTR targetName);

// Closes the temporary file and puts it in the target's place. Returns 1, or 0 with
// `error` set and the temporary file removed when a write, the close or the rename
// failed.
int CommitOutputFile(OutputFile* output);

// Closes and removes the temporary file; the target is untouched.
void AbandonOutputFile(OutputFile* output);
