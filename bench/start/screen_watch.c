/* screen-watch: how long a program takes from its exec to a picture on the
   screen, seen as a user's eye sees it. Starts the program, then reads the whole
   screen (the root window's pixels) again and again until the picture appears
   somewhere on it, pixel for pixel, and prints the milliseconds it took. The
   program is then ended with its process group.
     screen-watch PICTURE.ppm PROGRAM [ARGUMENT...]
   PICTURE.ppm is a binary PPM (P6, maxval 255). Exit status 0 when the picture
   was seen, 1 otherwise (the program ended first, 20 s passed, no display). */
#define _POSIX_C_SOURCE 200809L
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

enum { kTimeoutMs = 20000 };

typedef struct {
    int width, height;
    uint32_t* pixels; /* 0x00RRGGBB, rows top to bottom */
} Picture;

static void Pause(long microseconds) {
    struct timespec pause = {0, microseconds * 1000};
    nanosleep(&pause, NULL);
}

static double NowMs(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

/* The next number of a PPM header, past blanks and comments. */
static int HeaderNumber(FILE* file) {
    int c;
    while ((c = fgetc(file)) != EOF) {
        if (c == '#') {
            while ((c = fgetc(file)) != EOF && c != '\n') {}
        } else if (c >= '0' && c <= '9') {
            int value = c - '0';
            while ((c = fgetc(file)) >= '0' && c <= '9') value = value * 10 + (c - '0');
            return value;
        }
    }
    return -1;
}

static int ReadPicture(const char* name, Picture* picture) {
    FILE* file = fopen(name, "rb");
    if (file == NULL) return 0;
    int ok = fgetc(file) == 'P' && fgetc(file) == '6';
    int width = ok ? HeaderNumber(file) : -1, height = ok ? HeaderNumber(file) : -1;
    int maxval = ok ? HeaderNumber(file) : -1;
    ok = width > 0 && height > 0 && width <= 8192 && height <= 8192 && maxval == 255;
    if (ok) {
        picture->width = width;
        picture->height = height;
        picture->pixels = malloc((size_t)width * height * sizeof *picture->pixels);
        for (long i = 0; ok && i < (long)width * height; ++i) {
            unsigned char rgb[3];
            ok = fread(rgb, 1, 3, file) == 3;
            picture->pixels[i] = (uint32_t)rgb[0] << 16 | (uint32_t)rgb[1] << 8 | rgb[2];
        }
    }
    fclose(file);
    return ok;
}

/* Whether `picture` is on the screen image (32 bits a pixel, `stride` bytes a
   row, low byte first: the X server's own order on this machine). */
static int PictureShown(const uint8_t* screen, int width, int height, int stride, const Picture* picture) {
    uint32_t first = picture->pixels[0];
    for (int y = 0; y + picture->height <= height; ++y) {
        for (int x = 0; x + picture->width <= width; ++x) {
            const uint8_t* at = screen + (size_t)y * stride + (size_t)x * 4;
            uint32_t pixel = (uint32_t)at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16;
            if (pixel != first) continue;
            int same = 1;
            for (int py = 0; same && py < picture->height; ++py) {
                const uint8_t* row = screen + (size_t)(y + py) * stride + (size_t)x * 4;
                const uint32_t* want = picture->pixels + (size_t)py * picture->width;
                for (int px = 0; px < picture->width; ++px, row += 4) {
                    if (((uint32_t)row[0] | (uint32_t)row[1] << 8 | (uint32_t)row[2] << 16) != want[px]) {
                        same = 0;
                        break;
                    }
                }
            }
            if (same) return 1;
        }
    }
    return 0;
}

/* 1 shown, 0 not shown, -1 the screen could not be read. */
static int LookAtScreen(xcb_connection_t* connection, const xcb_screen_t* screen, const Picture* picture) {
    xcb_get_image_cookie_t cookie = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                                  screen->width_in_pixels, screen->height_in_pixels, ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(connection, cookie, NULL);
    if (reply == NULL) return -1;
    int length = xcb_get_image_data_length(reply);
    int stride = screen->width_in_pixels * 4;
    int shown = -1;
    if (reply->depth == 24 && length >= stride * screen->height_in_pixels) {
        shown = PictureShown(xcb_get_image_data(reply), screen->width_in_pixels, screen->height_in_pixels, stride,
                             picture);
    }
    free(reply);
    return shown;
}

static void EndProgram(pid_t child) {
    kill(-child, SIGTERM);
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    kill(-child, SIGKILL); /* whatever of its group is left */
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: screen-watch PICTURE.ppm PROGRAM [ARGUMENT...]\n");
        return 1;
    }
    Picture picture;
    if (!ReadPicture(argv[1], &picture)) {
        fprintf(stderr, "screen-watch: %s is not a binary PPM picture\n", argv[1]);
        return 1;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(NULL, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        fprintf(stderr, "screen-watch: cannot open the display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
    const xcb_screen_t* screen = screens.data;
    /* An earlier run's window must be gone: the picture seen must be this run's. */
    double start = NowMs();
    int shown;
    while ((shown = LookAtScreen(connection, screen, &picture)) == 1 && NowMs() - start < kTimeoutMs) Pause(10000);
    if (shown != 0) {
        fprintf(stderr, "screen-watch: %s\n", shown < 0 ? "cannot read the screen" : "the picture is on the screen already");
        return 1;
    }

    start = NowMs();
    pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        setpgid(0, 0);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    setpgid(child, child);
    for (;;) {
        shown = LookAtScreen(connection, screen, &picture);
        double elapsed = NowMs() - start;
        if (shown == 1) {
            printf("%.1f\n", elapsed);
            fflush(stdout);
            EndProgram(child);
            return 0;
        }
        int status;
        const char* problem = shown < 0 ? "cannot read the screen"
                              : waitpid(child, &status, WNOHANG) == child ? "the program ended before the picture was shown"
                              : elapsed > kTimeoutMs ? "the picture was not shown within 20 s"
                                                     : NULL;
        if (problem != NULL) {
            fprintf(stderr, "screen-watch: %s\n", problem);
            EndProgram(child);
            return 1;
        }
        Pause(500);
    }
}
