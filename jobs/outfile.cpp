// Output files written to a temporary name and renamed into place when complete.
#include "jobs/outfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

// The temporary file lives in the target's directory so that the final rename
// stays on one file system and replaces the target in one step. Its name is short
// whatever the target's, so any name the directory takes works.
int TemporaryNameFor(LPCSTR target, char* name, size_t nameBytes) {
    static std::random_device seed;
    int directoryLength = static_cast<int>(FileNamePart(target) - target);
    int written = std::snprintf(name, nameBytes, "%.*s.pixador-%08x.tmp", directoryLength, target,
                                static_cast<unsigned>(seed()));
    return written > 0 && static_cast<size_t>(written) < nameBytes;
}

// A target that is a link is written through: the file it points to is replaced,
// and the link stays.
void ResolveLink(char* target, size_t targetBytes) {
    char resolved[PATH_MAX];
    struct stat status {};
    if (::lstat(target, &status) != 0 || !S_ISLNK(status.st_mode) || ::realpath(target, resolved) == nullptr) return;
    if (std::strlen(resolved) < targetBytes) std::strcpy(target, resolved);
}

// The replaced file keeps its permissions.
void KeepPermissions(LPCSTR temporary, LPCSTR target) {
    struct stat status {};
    if (::stat(target, &status) == 0) ::chmod(temporary, status.st_mode & 07777);
}

}  // namespace

int BeginOutputFile(OutputFile* output, LPCSTR targetName) {
    output->handle = HFILE_ERROR;
    output->error = 0;
    output->temporaryName[0] = '\0';
    size_t length = std::strlen(targetName);
    if (length == 0 || length >= sizeof output->targetName) {
        output->error = length == 0 ? ENOENT : ENAMETOOLONG;
        return 0;
    }
    std::memcpy(output->targetName, targetName, length + 1);
    ResolveLink(output->targetName, sizeof output->targetName);
    OFSTRUCT info;
    // A name already taken (by a run that is still going, say) is never reused.
    for (int attempt = 0; attempt < 16; ++attempt) {
        if (!TemporaryNameFor(output->targetName, output->temporaryName, sizeof output->temporaryName)) {
            output->error = ENAMETOOLONG;
            return 0;
        }
        if (OpenFile(output->temporaryName, &info, OF_EXIST) != HFILE_ERROR) continue;
        output->handle = OpenFile(output->temporaryName, &info, OF_CREATE);
        if (output->handle == HFILE_ERROR) {
            output->error = info.nErrCode;
            output->temporaryName[0] = '\0';
            return 0;
        }
        return 1;
    }
    output->error = EEXIST;
    return 0;
}

int CommitOutputFile(OutputFile* output) {
    if (output->handle == HFILE_ERROR) return 0;
    errno = 0;
    HFILE closed = _lclose(output->handle);
    output->handle = HFILE_ERROR;
    if (closed == HFILE_ERROR) {
        output->error = errno != 0 ? errno : EIO;
    } else {
        KeepPermissions(output->temporaryName, output->targetName);
        if (std::rename(output->temporaryName, output->targetName) != 0) output->error = errno;
    }
    if (output->error != 0) std::remove(output->temporaryName);
    output->temporaryName[0] = '\0';
    return output->error == 0;
}

void AbandonOutputFile(OutputFile* output) {
    if (output->handle != HFILE_ERROR) _lclose(output->handle);
    output->handle = HFILE_ERROR;
    if (output->temporaryName[0] != '\0') std::remove(output->temporaryName);
    output->temporaryName[0] = '\0';
}
