/* The floor for a converter that never leaves a half-written file: for each input,
 * read it whole, then put an output of the size given in place through a new
 * temporary file and a rename, as pixador-convert does, with no conversion at all.
 *   atomic-floor MANIFEST
 * MANIFEST holds one "INPUT<TAB>OUTPUT<TAB>BYTES" line per file. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static unsigned char buffer[1 << 20];

static int ReadWhole(const char* name) {
    int file = open(name, O_RDONLY | O_CLOEXEC);
    if (file < 0) return 0;
    ssize_t got;
    while ((got = read(file, buffer, sizeof buffer)) > 0) {
    }
    close(file);
    return got == 0;
}

static int PutInPlace(const char* name, long bytes) {
    char temporary[4096];
    const char* slash = strrchr(name, '/');
    int directory = slash != NULL ? (int)(slash - name + 1) : 0;
    snprintf(temporary, sizeof temporary, "%.*s.floor-%ld.tmp", directory, name, (long)getpid());
    int file = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0) return 0;
    int ok = 1;
    for (long left = bytes; left > 0 && ok;) {
        size_t piece = left < (long)sizeof buffer ? (size_t)left : sizeof buffer;
        ok = write(file, buffer, piece) == (ssize_t)piece;
        left -= (long)piece;
    }
    ok = close(file) == 0 && ok;
    return ok && rename(temporary, name) == 0;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: atomic-floor MANIFEST\n");
        return 2;
    }
    FILE* manifest = fopen(argv[1], "r");
    if (manifest == NULL) return 1;
    char line[8300], input[4096], output[4096];
    long bytes;
    while (fgets(line, sizeof line, manifest) != NULL) {
        if (sscanf(line, "%4095[^\t]\t%4095[^\t]\t%ld", input, output, &bytes) != 3) continue;
        if (!ReadWhole(input) || !PutInPlace(output, bytes)) {
            fprintf(stderr, "atomic-floor: %s: %s\n", input, strerror(errno));
            return 1;
        }
    }
    fclose(manifest);
    return 0;
}
