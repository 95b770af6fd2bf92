// Choosing the window scale. Qt's own scaling follows the desktop's DPI in
// fractions, and at a fraction rounded down it still draws text and the style's
// parts (radio circles, frames) at the screen's DPI, so that they no longer fit
// the layer's layout. Instead Qt is told to measure everything at 96 DPI and to
// scale by one whole factor: QT_FONT_DPI=96 and QT_SCALE_FACTOR.
#include "win16/qt/window_scale.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace win16::qt {

namespace {

constexpr int kMeasureTimeoutMs = 10000;

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

struct ScreenMeasure {
    bool measured = false;
    double dpi = 96;    // the DPI Qt sees, the desktop's scaling included
    double ratio = 1;   // Qt's device pixels per pixel there
    bool wayland = false;
};

// In the child: Qt started as the program will start it, the primary screen
// described on `out` as "DPI RATIO PLATFORM".
// Qt ends a process whose window system it cannot open: the child just ends.
void EndQuietlyOnFatal(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type == QtFatalMsg) _exit(1);
}

[[noreturn]] void MeasureInChild(int argc, char** argv, int out) {
    int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, STDERR_FILENO);
    qInstallMessageHandler(EndQuietlyOnFatal);
    QGuiApplication application(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        char line[128];
        int length = std::snprintf(line, sizeof line, "%.3f %.3f %s\n",
                                   screen->logicalDotsPerInch() * screen->devicePixelRatio(),
                                   screen->devicePixelRatio(), QGuiApplication::platformName().toUtf8().constData());
        if (write(out, line, static_cast<size_t>(length)) != length) _exit(1);
    }
    // Without the exit handlers: nothing of this process is the program's.
    _exit(0);
}

ScreenMeasure MeasureScreen(int argc, char** argv) {
    ScreenMeasure measure;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return measure;
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return measure;
    }
    if (child == 0) {
        close(pipeEnds[0]);
        MeasureInChild(argc, argv, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    std::string answer;
    pollfd waiting{pipeEnds[0], POLLIN, 0};
    char chunk[128];
    while (poll(&waiting, 1, kMeasureTimeoutMs) > 0) {
        ssize_t got = read(pipeEnds[0], chunk, sizeof chunk);
        if (got <= 0) break;
        answer.append(chunk, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    kill(child, SIGKILL);  // only if it is still there after the time allowed
    waitpid(child, nullptr, 0);
    char platform[64] = "";
    if (std::sscanf(answer.c_str(), "%lf %lf %63s", &measure.dpi, &measure.ratio, platform) == 3 && measure.dpi > 0 &&
        measure.ratio > 0) {
        measure.measured = true;
        measure.wayland = std::strncmp(platform, "wayland", 7) == 0;
    }
    return measure;
}

}  // namespace

int WholeScaleForDpi(double dpi) {
    int factor = static_cast<int>(std::floor(dpi / 96.0 + 0.25));
    return std::clamp(factor, 1, kLargestWindowScale);
}

int WindowScaleFromText(const char* text) {
    if (text == nullptr || *text < '1' || *text > '9') return 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 1 || value > kLargestWindowScale) return 0;
    return static_cast<int>(value);
}

void ChooseWindowScale(int argc, char** argv) {
    int wanted = 0;
    if (Set("PIXADOR_SCALE")) {
        wanted = WindowScaleFromText(std::getenv("PIXADOR_SCALE"));
        if (wanted == 0) {
            std::fprintf(stderr, "pixador: PIXADOR_SCALE=%s is not a whole number from 1 to %d; the screen decides\n",
                         std::getenv("PIXADOR_SCALE"), kLargestWindowScale);
        }
    }
    if (wanted == 0 && (Set("QT_SCALE_FACTOR") || Set("QT_ENABLE_HIGHDPI_SCALING"))) return;
    // The screen as it is, without a factor of the user's that PIXADOR_SCALE replaces.
    unsetenv("QT_SCALE_FACTOR");
    unsetenv("QT_ENABLE_HIGHDPI_SCALING");
    ScreenMeasure screen = MeasureScreen(argc, argv);
    int factor = wanted != 0 ? wanted : WholeScaleForDpi(screen.dpi);
    // A Wayland compositor scales by whole numbers itself (and tells Qt, whatever
    // the DPI setting); on X11 the factor is all Qt's.
    double compositor = screen.measured && screen.wayland ? screen.ratio : 1.0;
    char text[32];
    std::snprintf(text, sizeof text, "%g", factor / compositor);
    setenv("QT_SCALE_FACTOR", text, 1);
    setenv("QT_FONT_DPI", "96", 1);
    // Per-screen factors of the desktop are in the measured DPI already.
    unsetenv("QT_SCREEN_SCALE_FACTORS");
    unsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    unsetenv("QT_USE_PHYSICAL_DPI");
}

}  // namespace win16::qt
