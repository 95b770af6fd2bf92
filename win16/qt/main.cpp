// build/pixador: the window program in real windows. Answers --help and
// --version, opens the display at the window scale, loads the program's resources
// (in the user's language), speaks that language in Qt's own texts too, and runs
// WinMain with the Qt presentation and the files named on the command line.
#include <QApplication>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "ui/main.h"
#include "win16/command_line.h"
#include "win16/qt/qt_presentation.h"
#include "win16/qt/qt_translation.h"
#include "win16/qt/start_arguments.h"
#include "win16/qt/window_scale.h"
#include "win16/resources.h"
#include "pixador_version_notice.h"

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Whether the local X server that DISPLAY names answers on its socket. Qt
// aborts when it cannot connect; the program says so in words instead.
bool LocalXServerAnswers(const char* display) {
    if (display[0] != ':') return true;  // a remote or unusual display: let Qt try
    std::string number(display + 1);
    number = number.substr(0, number.find('.'));
    int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (socketFd < 0) return true;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%s", number.c_str());
    bool answers = connect(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (!answers) {
        // Linux's abstract socket of the same name, which some servers offer alone.
        sockaddr_un abstractAddress{};
        abstractAddress.sun_family = AF_UNIX;
        int length = std::snprintf(abstractAddress.sun_path + 1, sizeof abstractAddress.sun_path - 1,
                                   "/tmp/.X11-unix/X%s", number.c_str());
        answers = connect(socketFd, reinterpret_cast<sockaddr*>(&abstractAddress),
                          static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length)) == 0;
    }
    close(socketFd);
    return answers;
}

// A wrong command line, told as pixador-convert tells one: status 2.
int UsageError(const std::string& problem) {
    std::fprintf(stderr, "pixador: %s\nusage: pixador [FILE]   (pixador --help tells more)\n", problem.c_str());
    return 2;
}

// Qt ends the process when its window system cannot be opened: tell the user
// plainly and leave with status 1 instead.
void MessageWhileStarting(QtMsgType type, const QMessageLogContext&, const QString& message) {
    std::fprintf(stderr, "pixador: %s\n", message.toLocal8Bit().constData());
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "pixador: cannot open a window on this display\n");
        std::_Exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Answered without a window, and so without a display.
    win16::qt::StartArguments asked = win16::qt::ReadStartArguments(argc, argv);
    if (asked.help) {
        std::fputs(win16::qt::kPixadorUsage, stdout);
        return 0;
    }
    if (asked.version) {
        std::printf("pixador %s\n%s", PIXADOR_VERSION, PIXADOR_VERSION_NOTICE);
        return 0;
    }
    // Told before the display is looked for, as --help is.
    if (!asked.problem.empty()) return UsageError(asked.problem);

    // The X display named on the command line is the one for everything the
    // program opens on X (its keyboard map's second connection too), and the one
    // checked here.
    if (!asked.display.empty()) setenv("DISPLAY", asked.display.c_str(), 1);
    if (!asked.platformGiven && !Set("QT_QPA_PLATFORM") && !Set("WAYLAND_DISPLAY")) {
        if (!Set("DISPLAY")) {
            std::fprintf(stderr,
                         "pixador: there is no display to open the window on (neither DISPLAY nor "
                         "WAYLAND_DISPLAY is set).\nRun it on a desktop, or convert from the command "
                         "line with pixador-convert.\n");
            return 1;
        }
        if (!LocalXServerAnswers(std::getenv("DISPLAY"))) {
            std::fprintf(stderr, "pixador: the X display %s does not answer; is the X server running?\n",
                         std::getenv("DISPLAY"));
            return 1;
        }
    }

    // The layer's windows are measured in pixels, as on Windows 3.1; on the
    // screen they are a whole multiple of that, so that a picture's pixels stay
    // square and exact.
    win16::qt::ChooseWindowScale(argc, argv);

    QtMessageHandler previous = qInstallMessageHandler(MessageWhileStarting);
    QApplication application(argc, argv);
    qInstallMessageHandler(previous);

    // Qt has taken its own options out: what is left are files to view.
    win16::qt::StartArguments arguments = win16::qt::ReadStartArguments(argc, argv);
    if (!arguments.problem.empty()) return UsageError(arguments.problem);

    if (!win16::LoadProgramResources()) {
        std::fprintf(stderr, "pixador: the program's built-in resources are damaged\n");
        return 1;
    }
    // Qt's own texts (Yes, No, Open, Cancel ...) in the language of the program's.
    QTranslator qtTexts;
    win16::qt::InstallQtTranslation(qtTexts);
    win16::qt::QtPresentation presentation;
    win16::SetPresentation(&presentation);
    std::string commandLine = win16::CommandLineOf(arguments.files);
    int result = WinMain(1, 0, commandLine.data(), SW_SHOWNORMAL);
    win16::SetPresentation(nullptr);
    return result;
}
