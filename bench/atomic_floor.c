/* The floor for a converter that never leaves a half-written file: for each input,
 * read it whole, then put an output of the size given in place through a new
 * temporary file and a rename, as pixador-convert does, with no conversion at all.
 *   atomic-floor [-j K] MANIFEST
 * MANIFEST holds one "INPUT<TAB>OUTPUT<TAB>BYTES" line per file. With -j K, K
 * processes share the lines (the k-th takes every K-th from the k-th), all at
 * once, and the program ends when the last has: the parallel floor of a batch of
 * K conversions side by side. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

/* The lines `first`, first + step, ... of the manifest; 0 when one failed. */
static int Floor(const char* manifestName, long first, long step) {
    FILE* manifest = fopen(manifestName, "r");
    if (manifest == NULL) return 0;
    char line[8300], input[4096], output[4096];
    long bytes;
    for (long number = 0; fgets(line, sizeof line, manifest) != NULL; ++number) {
        if (number % step != first) continue;
        if (sscanf(line, "%4095[^\t]\t%4095[^\t]\t%ld", input, output, &bytes) != 3) continue;
        if (!ReadWhole(input) || !PutInPlace(output, bytes)) {
            fprintf(stderr, "atomic-floor: %s: %s\n", input, strerror(errno));
            fclose(manifest);
            return 0;
        }
    }
    fclose(manifest);
    return 1;
}

int main(int argc, char** argv) {
    long processes = 1;
    if (argc == 4 && strcmp(argv[1], "-j") == 0) {
        processes = strtol(argv[2], NULL, 10);
        argv += 2;
        argc -= 2;
    }
    if (argc != 2 || processes < 1) {
        fprintf(stderr, "usage: atomic-floor [-j K] MANIFEST\n");
        return 2;
    }
    if (processes == 1) return Floor(argv[1], 0, 1) ? 0 : 1;
    for (long k = 0; k < processes; ++k) {
        pid_t child = fork();
        if (child < 0) return 1;
        if (child == 0) _exit(Floor(argv[1], k, processes) ? 0 : 1);
    }
    int failed = 0, status;
    while (wait(&status) > 0) failed |= !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    return failed;
}
