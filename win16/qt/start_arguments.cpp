// Options of build/pixador, read the way pixador-convert reads its own.
#include "win16/qt/start_arguments.h"

#include <cstring>
#include <string>

#include "pixador_version_notice.h"

namespace win16::qt {

const char kPixadorUsage[] =
    "usage: pixador [FILE]\n"
    "\n"
    "Converts MSX2 screen dumps into Windows .BMP files and shows them, in a window.\n"
    "FILE, a screen dump, is viewed at start as if it had been dropped on the window\n"
    "(of several names, the first).\n"
    "\n"
    "  -h, --help      this text\n"
    "  -V, --version   the program's version, copyright and licence\n"
    "  --              what follows is FILE, even when it starts with -\n"
    "\n"
    "Qt's own options (-platform, -display, -style ...) are understood too.\n"
    "\n"
    "The window is shown at a whole multiple of its size chosen from the screen's DPI\n"
    "(1 at 96, 2 at 192, ...); PIXADOR_SCALE=N in the environment makes it N (1 to 8).\n"
    "PIXADOR_FILE_DIALOG=qt keeps Qt's own Open dialog instead of the desktop's.\n"
    "\n"
    "pixador-convert converts from the command line, without a window.\n"
    "\n" PIXADOR_REPORT_PROBLEMS;

namespace {

// The options QApplication reads itself (Qt's manual, QGuiApplication and
// QApplication, and those of the X11 platform), and whether a value follows.
struct QtOption {
    const char* name;
    bool takesValue;
};

constexpr QtOption kQtOptions[] = {
    {"platform", true},      {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},      {"qwindowtitle", true},  {"session", true},
    {"display", true},       {"geometry", true},           {"style", true},         {"stylesheet", true},
    {"qmljsdebugger", true}, {"reverse", false},           {"widgetcount", false},  {"nograb", false},
    {"dograb", false},       {"sync", false},
};

// Whether `argument` is one of Qt's options; `valueFollows` when its value is the
// next argument.
const QtOption* QtOptionOf(const char* argument, bool* valueFollows) {
    std::string name = argument + (argument[1] == '-' ? 2 : 1);
    size_t equals = name.find('=');
    if (equals != std::string::npos) name.resize(equals);
    for (const QtOption& option : kQtOptions) {
        if (name != option.name) continue;
        *valueFollows = option.takesValue && equals == std::string::npos;
        return &option;
    }
    return nullptr;
}

}  // namespace

StartArguments ReadStartArguments(int argc, char** argv) {
    StartArguments arguments;
    bool filesOnly = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        bool valueFollows = false;
        const QtOption* qtOption = nullptr;
        if (filesOnly || argument[0] != '-' || argument[1] == '\0') {
            arguments.files.push_back(argument);
        } else if (std::strcmp(argument, "--") == 0) {
            filesOnly = true;
        } else if ((qtOption = QtOptionOf(argument, &valueFollows)) != nullptr) {
            if (std::strcmp(qtOption->name, "platform") == 0) arguments.platformGiven = true;
            if (std::strcmp(qtOption->name, "display") == 0) {
                const char* equals = std::strchr(argument, '=');
                if (equals != nullptr) arguments.display = equals + 1;
                if (valueFollows && i + 1 < argc) arguments.display = argv[i + 1];
            }
            if (valueFollows) ++i;
        } else if (std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0) {
            arguments.help = true;
        } else if (std::strcmp(argument, "-V") == 0 || std::strcmp(argument, "--version") == 0) {
            arguments.version = true;
        } else if (arguments.problem.empty()) {
            arguments.problem = std::string("unknown option ") + argument;
        }
    }
    return arguments;
}

}  // namespace win16::qt
