// Reading pixador-convert's options and operands, and the rules on how they combine.
#include "cli/options.h"

#include <cstring>

const char kUsageLine[] =
    "usage: pixador-convert [options] SCREEN [SCREEN2] -o BITMAP\n"
    "       pixador-convert [options] SCREEN... -d DIR\n";

const char kHelpText[] =
    "pixador-convert: turns MSX2 screen dumps into Windows .BMP files.\n"
    "\n"
    "usage: pixador-convert [options] SCREEN [SCREEN2] -o BITMAP\n"
    "       pixador-convert [options] SCREEN... -d DIR    (each to DIR/<name>.BMP)\n"
    "\n"
    "  -o, --output BITMAP   the bitmap to write (one screen, or two with -m sc7int)\n"
    "  -d, --directory DIR   write each SCREEN to DIR with its extension replaced by .BMP\n"
    "                        (DIR is made when it does not exist, one level)\n"
    "  -m, --mode MODE       sc7     SCREEN 7, 512x212 in 16 colours, each line shown twice\n"
    "                        sc7int  SCREEN 7 interlaced: two screens whose lines alternate\n"
    "                        sc8     SCREEN 8, 256x212 in 256 fixed colours\n"
    "                        sc12    SCREEN 12, 256x212 in YJK colour\n"
    "                        Without -m the mode comes from each SCREEN's name: a last\n"
    "                        character 7 means sc7, 8 means sc8, C or c means sc12, and\n"
    "                        the extension .S12 means sc12; any other name is refused.\n"
    "  -p, --palette FILE    the .PL7 palette to use in sc7 and sc7int (ignored in sc8 and\n"
    "                        sc12). Without it the .PL7 beside the (first) SCREEN is used,\n"
    "                        and without that the palette saved in the dump at 0xFA80.\n"
    "  -f, --force           convert short saves anyway: missing bytes read as 0 (black)\n"
    "  -y, --overwrite       replace an existing BITMAP (else it is refused, untouched)\n"
    "  -q, --quiet           no progress bar (it is shown on stderr only on a terminal)\n"
    "  -V, --version         the program's version\n"
    "  -h, --help            this text\n"
    "\n"
    "A bitmap is written to a temporary file beside it and put in place only when it\n"
    "is complete: after any failure an existing file of that name is as it was.\n"
    "\n"
    "Exit status: 0 when every screen was converted; 1 when any could not be (the\n"
    "others are still converted, and each failure is told on stderr with the file and\n"
    "the reason); 2 for a command line that is wrong, with a usage line; 130 when\n"
    "interrupted (Ctrl-C).\n"
    "\n"
    "examples:\n"
    "  pixador-convert GIRL.SC7 -o GIRL.BMP\n"
    "  pixador-convert -m sc7int ODD.SC7 EVEN.SC7 -o FULL.BMP\n"
    "  pixador-convert -p SUNSET.PL7 OTHER.SC7 -o OTHER.BMP\n"
    "  pixador-convert *.SC8 *.SCC -d converted\n";

namespace {

struct ModeName {
    const char* name;
    ScreenMode mode;
};
constexpr ModeName kModeNames[] = {{"sc7", SC7}, {"sc7int", SC7INT}, {"sc8", SC8}, {"sc12", SC12}};

// The options that take a value, by their short letter; the value is stored
// through `target`.
const char** ValueTarget(char letter, CliOptions* options, const char** modeText) {
    switch (letter) {
        case 'o': return &options->output;
        case 'd': return &options->directory;
        case 'p': return &options->palette;
        case 'm': return modeText;
    }
    return nullptr;
}

bool* FlagTarget(char letter, CliOptions* options) {
    switch (letter) {
        case 'f': return &options->force;
        case 'y': return &options->overwrite;
        case 'q': return &options->quiet;
        case 'h': return &options->help;
        case 'V': return &options->version;
    }
    return nullptr;
}

// --long → its short letter, 0 when unknown.
char LetterOfLongOption(const std::string& name) {
    static const struct {
        const char* name;
        char letter;
    } kLong[] = {{"output", 'o'}, {"directory", 'd'}, {"palette", 'p'}, {"mode", 'm'},
                 {"force", 'f'},  {"overwrite", 'y'}, {"quiet", 'q'},   {"help", 'h'},
                 {"version", 'V'}};
    for (const auto& option : kLong) {
        if (name == option.name) return option.letter;
    }
    return 0;
}

int Fail(std::string* problem, const std::string& text) {
    *problem = text;
    return 0;
}

// The rules on how the operands and -o/-d/-m combine.
int CheckCombination(const CliOptions& options, std::string* problem) {
    if (options.screens.empty()) return Fail(problem, "no SCREEN file given");
    if (options.output != nullptr && options.directory != nullptr) {
        return Fail(problem, "give either -o BITMAP or -d DIR, not both");
    }
    if (options.output == nullptr && options.directory == nullptr) {
        return Fail(problem, "say where the bitmap goes: -o BITMAP or -d DIR");
    }
    size_t screens = options.screens.size();
    if (options.mode == SC7INT) {
        if (options.directory != nullptr) return Fail(problem, "-m sc7int takes two screens and -o BITMAP, not -d");
        if (screens != 2) return Fail(problem, "-m sc7int takes exactly two screens (the first gives the palette)");
        return 1;
    }
    if (options.output != nullptr && screens == 2) {
        return Fail(problem, "two screens with -o make an interlaced pair: add -m sc7int (or use -d DIR)");
    }
    if (options.output != nullptr && screens > 2) {
        return Fail(problem, "-o BITMAP takes one screen (two with -m sc7int); use -d DIR for several");
    }
    return 1;
}

}  // namespace

int ParseCommandLine(int argc, char** argv, CliOptions* options, std::string* problem) {
    *options = CliOptions{};
    const char* modeText = nullptr;
    bool operandsOnly = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (operandsOnly || argument[0] != '-' || argument[1] == '\0') {
            // "-" alone is a name, as is everything after "--".
            options->screens.push_back(argument);
            continue;
        }
        if (std::strcmp(argument, "--") == 0) {
            operandsOnly = true;
            continue;
        }
        if (argument[1] == '-') {
            // --name, --name=value or --name value
            std::string name = argument + 2;
            const char* value = nullptr;
            size_t equals = name.find('=');
            if (equals != std::string::npos) {
                value = argument + 2 + equals + 1;
                name.resize(equals);
            }
            char letter = LetterOfLongOption(name);
            if (letter == 0) return Fail(problem, "unknown option --" + name);
            if (bool* flag = FlagTarget(letter, options)) {
                if (value != nullptr) return Fail(problem, "--" + name + " takes no value");
                *flag = true;
                continue;
            }
            if (value == nullptr) {
                if (i + 1 >= argc) return Fail(problem, "--" + name + " needs a value");
                value = argv[++i];
            }
            *ValueTarget(letter, options, &modeText) = value;
            continue;
        }
        // -fyq, -oFILE, -o FILE
        for (const char* letter = argument + 1; *letter != '\0'; ++letter) {
            if (bool* flag = FlagTarget(*letter, options)) {
                *flag = true;
                continue;
            }
            const char** target = ValueTarget(*letter, options, &modeText);
            if (target == nullptr) return Fail(problem, std::string("unknown option -") + *letter);
            if (letter[1] != '\0') {
                *target = letter + 1;
            } else if (i + 1 < argc) {
                *target = argv[++i];
            } else {
                return Fail(problem, std::string("-") + *letter + " needs a value");
            }
            break;
        }
    }
    if (modeText != nullptr) {
        options->mode = MODE_FROM_NAME;
        for (const ModeName& known : kModeNames) {
            if (std::strcmp(modeText, known.name) == 0) options->mode = known.mode;
        }
        if (options->mode == MODE_FROM_NAME) {
            return Fail(problem, std::string("unknown mode \"") + modeText + "\": use sc7, sc7int, sc8 or sc12");
        }
    }
    if (options->help || options->version) return 1;
    return CheckCombination(*options, problem);
}
