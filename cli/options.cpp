// Reading pixador-convert's options and operands, and the rules on how they combine.
#include "cli/options.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "cli/interrupt.h"
#include "pixador_version_notice.h"

const char kUsageLine[] =
    "usage: pixador-convert [options] SCREEN [SCREEN2] -o BITMAP\n"
    "       pixador-convert [options] SCREEN... -d DIR\n"
    "       pixador-convert [options] --files-from FILE [SCREEN...] -d DIR\n"
    "       pixador-convert [options] PICTURE -o SCREEN\n"
    "       pixador-convert [options] -m MODE PICTURE... -d DIR\n"
    "Try 'pixador-convert --help' for more information.\n";

namespace {

// The help around what the mode table gives it: the -m list, the names that
// select a mode, and the modes with a palette.
const char kHelpBeforeMaking[] =
    "pixador-convert: turns MSX screen dumps into Windows .BMP (or PNG) files, and\n"
    "pictures into MSX screens.\n"
    "\n"
    "usage: pixador-convert [options] SCREEN [SCREEN2] -o BITMAP\n"
    "       pixador-convert [options] SCREEN... -d DIR    (each to DIR/<name>.BMP)\n"
    "       pixador-convert [options] --files-from FILE [SCREEN...] -d DIR\n"
    "       pixador-convert [options] PICTURE -o SCREEN\n"
    "       pixador-convert [options] -m MODE PICTURE... -d DIR    (each to DIR/<name>.SC5 ...)\n"
    "       pixador-convert [-m MODE] [--headerless] --info FILE...\n"
    "\n"
    "A SCREEN is a BSAVE dump of video memory (its first byte 0xFE; a Graph Saurus\n"
    "file saved raw is one) or a compressed Graph Saurus file (0xFD); a PICTURE is\n"
    "a PNG, JPEG or BMP file; anything else is no MSX screen and is refused.\n"
    "\n"
    "A SCREEN - is read from standard input (not from a terminal): it has no name to\n"
    "tell its mode, so give -m, nor a palette file beside it (give one with -p).\n"
    "\n";
const char kHelpBeforeModes[] =
    "\n"
    "  -o, --output BITMAP   the bitmap to write (one screen, or two with -i), or the\n"
    "                        SCREEN made of a PICTURE; - writes it to standard output\n"
    "                        (not to a terminal)\n"
    "  -d, --directory DIR   write each SCREEN to DIR with its extension replaced by .BMP\n"
    "                        (.png with -t png); NAME.SCx and NAME.S1x given together\n"
    "                        become one interlaced NAME.BMP; DIR is made when it does\n"
    "                        not exist (one level)\n"
    "      --files-from FILE\n"
    "                        more SCREENs: their names read from FILE (- for standard\n"
    "                        input), one a line; the list is read whole first, so\n"
    "                        that the fields of a pair join wherever they stand\n"
    "  -0, --null            the names of --files-from end with a NUL, not a line\n"
    "                        feed (as find -print0 writes them)\n";
const char kModeLead[] = "  -m, --mode MODE       ";
const char kHelpBeforePalette[] =
    "  -i, --interlace       the two SCREENs are the fields of one interlaced picture of\n"
    "                        424 lines: the first gives the even lines, the second the odd;\n"
    "                        one PICTURE of twice the lines makes both fields, -o NAME.SCx\n"
    "                        and NAME.S1x\n"
    "      --no-pair         with -d, convert every SCREEN alone, pairs too\n";
const char kPaletteLead[] = "  -p, --palette FILE    ";
const char kHelpAfterPalette[] =
    "      --colours RANGE   classic  levels in steps of 36, as this program always had\n"
    "                        full     levels spread over 0-255, as emulators show them\n"
    "  -t, --type TYPE       bmp or png; without it a BITMAP ending in .png is a PNG\n"
    "  -j, --jobs N          convert N screens side by side (the default: one for each\n"
    "                        processor); the messages and the exit status are as if\n"
    "                        they were converted one after the other\n"
    "  -s, --size SIZE       a PNG made to fit SIZE x SIZE pixels (a thumbnail): smaller\n"
    "                        by one factor both ways, never larger, each pixel the mean\n"
    "                        of the picture's area it covers\n"
    "      --aspect SHAPE    square   each pixel of the bitmap square, the bitmap as it\n"
    "                                 is (the default)\n"
    "                        60hz     the picture as a 60 Hz MSX shows it on a 4:3\n"
    "                                 screen: a 256-dot mode's dot 65:57 as wide as\n"
    "                                 high\n"
    "                        50hz     as a 50 Hz MSX shows it: a dot 236:171\n"
    "                        60hz and 50hz keep the rows and widen each one (SCREEN 7:\n"
    "                        512x424 to 584 or 707 pixels), each pixel the mean of the\n"
    "                        bitmap pixels it covers, as the window's Size menu draws\n"
    "                        it at 1x: a 24-bit .BMP or a PNG. Not with -s. For\n"
    "                        a PICTURE made into a screen, the MSX's pixels are taken\n"
    "                        as that shape\n"
    "  -f, --force           convert short saves anyway: missing bytes read as 0 (black);\n"
    "                        and a file that is no MSX screen, read as a dump (its\n"
    "                        first 7 bytes skipped)\n"
    "      --headerless      each SCREEN is raw video memory from its first byte, saved\n"
    "                        without a header (by an emulator, say)\n"
    "      --info            tell what each FILE is (an MSX screen, compressed or not,\n"
    "                        a PNG ...), its mode, its header and its data; convert\n"
    "                        nothing\n"
    "  -y, --overwrite       replace an existing BITMAP (else it is refused, untouched)\n"
    "      --in-place        with -y, write into an existing BITMAP itself, not into a\n"
    "                        new file put in its place, for a caller that reads the file\n"
    "                        it made (a thumbnailer's); after a failure it is empty\n"
    "  -q, --quiet           no progress bar (it is shown on stderr only on a terminal)\n"
    "                        and no note of the power-on colours; failures are told\n"
    "  -V, --version         the program's version, copyright and licence\n"
    "  -h, --help            this text\n"
    "\n"
    "Making a screen of a PICTURE (also -i, -p, --colours and --aspect above):\n"
    "      --palette-file    write the palette beside the screen too, NAME.PL5 (and so\n"
    "                        on), as a Convert of NAME.SC5 finds it\n"
    "      --preview FILE    write what the MSX shows, decoded from the screen file\n"
    "                        just written, as FILE: a .png or a .bmp\n"
    "      --fit HOW         crop     fill the screen, cut equally from both sides (the\n"
    "                                 default)\n"
    "                        pad      all of the picture, the rest the background\n"
    "                        stretch  all of the picture over all of the screen\n"
    "      --dither KIND     floyd-steinberg (the default) or atkinson, error spread in\n"
    "                        linear light to the pixels after; ordered, a 4x4 Bayer\n"
    "                        matrix; or none, each pixel the nearest colour\n"
    "      --background COLOUR\n"
    "                        under transparent pixels and around a padded picture:\n"
    "                        #RRGGBB, black (the default) or white\n"
    "A picture already of the screen's size in the screen's colours is made exactly,\n"
    "whatever the dithering.\n"
    "\n"
    "A bitmap is written to a temporary file beside it and put in place only when it\n"
    "is complete: after any failure an existing file of that name is as it was.\n"
    "The files of one picture (both fields, the palette file, the preview) are put in\n"
    "place together or not at all.\n"
    "\n"
    "Exit status: 0 when every screen was converted; 1 when any could not be (the\n"
    "others are still converted, and each failure is told on stderr with the file and\n"
    "the reason); 2 for a command line that is wrong, with a usage line; 130 when\n"
    "interrupted (Ctrl-C, SIGTERM, SIGHUP or SIGPIPE; one ignored when the program\n"
    "starts, as nohup ignores SIGHUP, stays ignored).\n"
    "\n"
    "examples:\n"
    "  pixador-convert GIRL.SC7 -o GIRL.BMP\n"
    "  pixador-convert -i LACE.S07 LACE.S17 -o LACE.BMP\n"
    "  pixador-convert -p SUNSET.PL7 OTHER.SC7 -o OTHER.BMP\n"
    "  pixador-convert --colours full CASTLE.SC5 -o CASTLE.png\n"
    "  pixador-convert *.SC? *.S1? -d converted\n"
    "  cat GIRL.SC8 | pixador-convert -m sc8 - -o GIRL.BMP\n"
    "  find . -name '*.S?\?' -print0 | pixador-convert --files-from - -0 -d converted\n"
    "  pixador-convert photo.jpg -o PHOTO.SC5 --preview photo-sc5.png\n"
    "  pixador-convert --dither ordered --palette-file drawing.png -o DRAWING.SC7\n"
    "  pixador-convert -i tall.png -o TALL.SC8\n"
    "  pixador-convert -m sc12 --fit pad --aspect 60hz *.jpg -d screens\n"
    "\n" PIXADOR_REPORT_PROBLEMS;

// The option column, and the most a line of text takes after it.
constexpr size_t kOptionColumn = 24;
constexpr size_t kTextColumns = 62;
// The -m words' column within the text.
constexpr size_t kModeWordColumns = 9;

// `text` in lines of at most `columns` after `indent` columns, the first after
// `lead`: by default the text of an option, after the option column.
std::string Paragraph(const std::string& lead, const std::string& text, size_t indent = kOptionColumn,
                      size_t columns = kTextColumns) {
    std::string lines, line = lead;
    bool empty = true;
    size_t from = 0;
    while (from < text.size()) {
        size_t to = text.find(' ', from);
        if (to == std::string::npos) to = text.size();
        std::string word = text.substr(from, to - from);
        from = to + 1;
        if (!empty && line.size() - indent + 1 + word.size() > columns) {
            lines += line + "\n";
            line = std::string(indent, ' ');
            empty = true;
        }
        line += (empty ? "" : " ") + word;
        empty = false;
    }
    return lines + line + "\n";
}

// Each mode's line: its -m word and what it is.
std::string ModeLines() {
    std::string lines;
    std::string lead = kModeLead;
    for (const ScreenModeRow* row : ModesInScreenOrder()) {
        std::string word = row->optionName;
        std::string line = lead + word + std::string(kModeWordColumns - word.size(), ' ');
        line += std::string("SCREEN ") + row->screenNumber;
        if (row->fields == 1) {
            line += std::string(", ") + row->description;
        } else {
            for (const ScreenModeRow* single : ModesInScreenOrder()) {
                if (single->pairMode != row->mode) continue;
                line += std::string(" interlaced, the same as -m ") + single->optionName + " -i";
            }
        }
        lines += line + "\n";
        lead = std::string(kOptionColumn, ' ');
    }
    return lines;
}

// The names that select a mode without -m.
std::string ModeNamesText() {
    std::string extensions = NameExtensions(", ", " or ");
    std::string text = "Without -m the mode comes from each SCREEN's name: its last character " +
                       NameCharacters(", ", " or ") + " (either case)";
    if (!extensions.empty()) {
        bool one = extensions.find(' ') == std::string::npos;
        text += (one ? ", or the extension " : ", or the extensions ") + extensions;
    }
    return text + "; any other name is refused.";
}

// The modes with a palette, where it comes from, and which of them keep to
// SCREEN 7's rule (no second field, no power-on colours).
std::string PaletteText() {
    std::vector<std::string> screens, extensions, classic, checked;
    for (const ScreenModeRow* row : ModesInScreenOrder()) {
        if (row->fields != 1 || row->paletteRule == PALETTE_RULE_NONE) continue;
        screens.push_back(row->screenNumber);
        if (std::find(extensions.begin(), extensions.end(), row->paletteExtension) == extensions.end()) {
            extensions.push_back(row->paletteExtension);
        }
        if (row->paletteRule == PALETTE_RULE_SCREEN7) classic.push_back(row->screenNumber);
        if (row->paletteRule == PALETTE_RULE_MSX1) checked.push_back(row->screenNumber);
    }
    std::string saved = "the palette saved in the dump";
    if (!checked.empty()) {
        saved += " (in SCREEN " + JoinWords(checked, ", ", " and ") +
                 " only a whole table, every entry well formed and not all of them 0)";
    }
    return "the palette file to use in the modes with a palette (" + JoinWords(screens, ", ", ", ") +
           "). Without it the one beside the (first) SCREEN (its name with " + JoinWords(extensions, ", ", " or ") +
           "), else " + saved + ", else (not SCREEN " + JoinWords(classic, ", ", " or ") +
           ") the second field's, else the MSX2's colours at power-on (told in one line, unless -q). A PICTURE's "
           "screen keeps FILE's colours exactly (a palette file, perhaps BSAVE'd), or with power-on the MSX2's "
           "colours at power-on; without it a palette is chosen for the picture among the MSX2's 512 colours.";
}

// The modes pictures are made into, and how the mode is told.
std::string MakingText() {
    return "Each SCREEN whose content is a PNG, JPEG or BMP picture (its content decides, not its name) is made "
           "into an MSX screen instead: of -m's mode, or of the one -o's name tells (NAME.SC5 ...; with -d, -m is "
           "needed and each goes to DIR/<name>.SC5 and so on). Pictures are made into " +
           MadeModeNames(", ", " and ") + ", fitted to the screen in linear light.";
}

}  // namespace

// Made when first asked for, not at every start: a file manager starts the
// program once for each thumbnail.
const std::string& HelpText(void) {
    static const std::string text = kHelpBeforeMaking + Paragraph("", MakingText(), 0, 80) + kHelpBeforeModes + ModeLines() +
                                    Paragraph(std::string(kOptionColumn, ' '), ModeNamesText()) + kHelpBeforePalette +
                                    Paragraph(kPaletteLead, PaletteText()) + kHelpAfterPalette;
    return text;
}

namespace {

// Every option: its long name, its short letter (0: long only), whether it takes a
// value, and where it goes. Values are kept as text until the line is read whole.
struct OptionText {
    const char* mode = nullptr;
    const char* colours = nullptr;
    const char* type = nullptr;
    const char* size = nullptr;
    const char* jobs = nullptr;
    const char* fit = nullptr;
    const char* aspect = nullptr;
    const char* dither = nullptr;
    const char* background = nullptr;
};

struct Option {
    const char* name;
    char letter;
    bool* (*flag)(CliOptions* options);
    const char** (*value)(CliOptions* options, OptionText* text);
};

const Option kOptions[] = {
    {"output", 'o', nullptr, [](CliOptions* o, OptionText*) { return &o->output; }},
    {"directory", 'd', nullptr, [](CliOptions* o, OptionText*) { return &o->directory; }},
    {"mode", 'm', nullptr, [](CliOptions*, OptionText* t) { return &t->mode; }},
    {"interlace", 'i', [](CliOptions* o) { return &o->interlace; }, nullptr},
    {"no-pair", 0, [](CliOptions* o) { return &o->noPair; }, nullptr},
    {"palette", 'p', nullptr, [](CliOptions* o, OptionText*) { return &o->palette; }},
    {"colours", 0, nullptr, [](CliOptions*, OptionText* t) { return &t->colours; }},
    {"type", 't', nullptr, [](CliOptions*, OptionText* t) { return &t->type; }},
    {"size", 's', nullptr, [](CliOptions*, OptionText* t) { return &t->size; }},
    {"jobs", 'j', nullptr, [](CliOptions*, OptionText* t) { return &t->jobs; }},
    {"force", 'f', [](CliOptions* o) { return &o->force; }, nullptr},
    {"headerless", 0, [](CliOptions* o) { return &o->headerless; }, nullptr},
    {"info", 0, [](CliOptions* o) { return &o->info; }, nullptr},
    {"overwrite", 'y', [](CliOptions* o) { return &o->overwrite; }, nullptr},
    {"in-place", 0, [](CliOptions* o) { return &o->inPlace; }, nullptr},
    {"quiet", 'q', [](CliOptions* o) { return &o->quiet; }, nullptr},
    {"help", 'h', [](CliOptions* o) { return &o->help; }, nullptr},
    {"version", 'V', [](CliOptions* o) { return &o->version; }, nullptr},
    {"files-from", 0, nullptr, [](CliOptions* o, OptionText*) { return &o->filesFrom; }},
    {"null", '0', [](CliOptions* o) { return &o->nulSeparated; }, nullptr},
    {"palette-file", 0, [](CliOptions* o) { return &o->writePaletteFile; }, nullptr},
    {"preview", 0, nullptr, [](CliOptions* o, OptionText*) { return &o->preview; }},
    {"fit", 0, nullptr, [](CliOptions*, OptionText* t) { return &t->fit; }},
    {"aspect", 0, nullptr, [](CliOptions*, OptionText* t) { return &t->aspect; }},
    {"dither", 0, nullptr, [](CliOptions*, OptionText* t) { return &t->dither; }},
    {"background", 0, nullptr, [](CliOptions*, OptionText* t) { return &t->background; }},
};

const Option* ByLetter(char letter) {
    for (const Option& option : kOptions) {
        if (option.letter != 0 && option.letter == letter) return &option;
    }
    return nullptr;
}

const Option* ByName(const std::string& name) {
    for (const Option& option : kOptions) {
        if (name == option.name) return &option;
    }
    return nullptr;
}

// "-o (--output)", or "--colours", as the messages name an option.
std::string OptionName(const Option& option) {
    std::string name = std::string("--") + option.name;
    return option.letter != 0 ? std::string("-") + option.letter + " (" + name + ")" : name;
}

int Fail(std::string* problem, const std::string& text) {
    *problem = text;
    return 0;
}

// Stores the value of an option that takes one. Each is given once: a second one
// would silently win, and an empty name names no file (nor the current directory).
int SetValue(const Option& option, const char* value, CliOptions* options, OptionText* text, std::string* problem) {
    const char** target = option.value(options, text);
    if (*target != nullptr) return Fail(problem, OptionName(option) + " is given more than once");
    if (*value == '\0') return Fail(problem, OptionName(option) + " needs a value that is not empty");
    *target = value;
    return 1;
}

// One of `words` (ended by nullptr) as its value in `values`, or a message naming them.
template <typename Value>
int ReadChoice(const char* option, const char* given, const char* const* words, const Value* values, Value* target,
               std::string* problem) {
    if (given == nullptr) return 1;
    std::vector<std::string> all;
    for (int i = 0; words[i] != nullptr; ++i) {
        if (std::strcmp(given, words[i]) == 0) {
            *target = values[i];
            return 1;
        }
        all.push_back(words[i]);
    }
    return Fail(problem, std::string("unknown ") + option + " \"" + given + "\": use " + JoinWords(all, ", ", " or "));
}

// A colour as #RRGGBB or RRGGBB (or #RGB), or black or white.
bool ReadColour(const char* text, Rgb8* colour) {
    if (std::strcmp(text, "black") == 0 || std::strcmp(text, "white") == 0) {
        BYTE level = text[0] == 'w' ? 255 : 0;
        *colour = Rgb8{level, level, level};
        return true;
    }
    if (*text == '#') ++text;
    size_t length = std::strlen(text);
    if ((length != 6 && length != 3) || std::strspn(text, "0123456789abcdefABCDEF") != length) return false;
    unsigned long value = std::strtoul(text, nullptr, 16);
    if (length == 3) {
        // #RGB is #RRGGBB with each digit twice.
        unsigned long r = value >> 8 & 15, g = value >> 4 & 15, b = value & 15;
        value = (r * 17) << 16 | (g * 17) << 8 | b * 17;
    }
    *colour = Rgb8{static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value)};
    return true;
}

bool EndsWith(const char* name, const char* ending) {
    size_t length = std::strlen(name), endingLength = std::strlen(ending);
    return length >= endingLength && strcasecmp(name + length - endingLength, ending) == 0;
}

// The words of the options of making a screen, and which of those options was given.
int ReadMakingWords(const OptionText& text, CliOptions* options, std::string* problem) {
    static const char* const kFits[] = {"crop", "pad", "stretch", nullptr};
    static const FitMode kFitValues[] = {FIT_CROP, FIT_PAD, FIT_STRETCH};
    static const char* const kDithers[] = {"none", "floyd-steinberg", "atkinson", "ordered", nullptr};
    static const DitherKind kDitherValues[] = {DITHER_NONE, DITHER_FLOYD_STEINBERG, DITHER_ATKINSON, DITHER_ORDERED};
    if (!ReadChoice("fit", text.fit, kFits, kFitValues, &options->fit, problem) ||
        !ReadChoice("dithering", text.dither, kDithers, kDitherValues, &options->dither, problem)) {
        return 0;
    }
    if (text.background != nullptr && !ReadColour(text.background, &options->background)) {
        return Fail(problem, std::string("--background needs a colour as #RRGGBB (or black or white), not \"") +
                                 text.background + "\"");
    }
    if (options->palette != nullptr && std::strcmp(options->palette, "power-on") == 0) {
        options->palette = nullptr;
        options->powerOnPalette = true;
    }
    if (options->preview != nullptr) {
        options->previewPng = EndsWith(options->preview, ".png");
        if (!options->previewPng && !EndsWith(options->preview, ".bmp")) {
            return Fail(problem, std::string("--preview needs a name ending in .png or .bmp, not \"") +
                                     options->preview + "\"");
        }
    }
    const struct {
        bool given;
        const char* name;
    } making[] = {{options->writePaletteFile, "--palette-file"}, {options->preview != nullptr, "--preview"},
                  {text.fit != nullptr, "--fit"},           {text.dither != nullptr, "--dither"},
                  {text.background != nullptr, "--background"},
                  {options->powerOnPalette, "-p (--palette) power-on"}};
    for (const auto& option : making) {
        if (option.given && options->makingOption == nullptr) options->makingOption = option.name;
    }
    return 1;
}

// The words of -m, --colours and -t.
int ReadWords(const OptionText& text, CliOptions* options, std::string* problem) {
    if (text.mode != nullptr) {
        options->mode = ModeFromOptionName(text.mode);
        if (options->mode < 0) {
            return Fail(problem, std::string("unknown mode \"") + text.mode + "\": use " + OptionNames(", ", " or ") +
                                     " (with -i for an interlaced pair)");
        }
    }
    if (text.colours != nullptr) {
        if (std::strcmp(text.colours, "classic") == 0) {
            options->range = COLOURS_CLASSIC;
        } else if (std::strcmp(text.colours, "full") == 0) {
            options->range = COLOURS_FULL;
        } else {
            return Fail(problem, std::string("unknown colours \"") + text.colours + "\": use classic or full");
        }
    }
    if (text.type != nullptr) {
        if (std::strcmp(text.type, "bmp") == 0) {
            options->type = TYPE_BMP;
        } else if (std::strcmp(text.type, "png") == 0) {
            options->type = TYPE_PNG;
        } else {
            return Fail(problem, std::string("unknown type \"") + text.type + "\": use bmp or png");
        }
    }
    if (text.size != nullptr) {
        // A thumbnail is a PNG of 1 to 4,096 pixels each way.
        char* end = nullptr;
        long size = std::strtol(text.size, &end, 10);
        if (*end != '\0' || size < 1 || size > 4096) {
            return Fail(problem, std::string("-s (--size) needs a number of pixels from 1 to 4096, not \"") +
                                     text.size + "\"");
        }
        if (options->type == TYPE_BMP) return Fail(problem, "-s (--size) writes a PNG: it cannot be -t bmp");
        options->thumbnailSize = static_cast<int>(size);
        options->type = TYPE_PNG;
    }
    if (text.aspect != nullptr) {
        // The words are the pixel shapes' own (core/pixel_shape.cpp).
        std::vector<std::string> words;
        int found = -1;
        for (int shape = 0; shape < PIXEL_SHAPE_COUNT; ++shape) {
            words.push_back(DotShapeOf(static_cast<PixelShape>(shape)).word);
            if (words.back() == text.aspect) found = shape;
        }
        if (found < 0) {
            return Fail(problem, std::string("unknown aspect \"") + text.aspect + "\": use " +
                                     JoinWords(words, ", ", " or "));
        }
        options->aspect = static_cast<PixelShape>(found);
        if (options->aspect != SHAPE_SQUARE && options->thumbnailSize > 0) {
            return Fail(problem, "-s (--size) makes a thumbnail of the bitmap's own pixels: it takes no --aspect " +
                                     words[static_cast<size_t>(found)]);
        }
    }
    if (text.jobs != nullptr) {
        char* end = nullptr;
        long jobs = std::strtol(text.jobs, &end, 10);
        if (*end != '\0' || jobs < 1) {
            return Fail(problem, std::string("-j (--jobs) needs a number of conversions from 1, not \"") + text.jobs +
                                     "\"");
        }
        options->jobs = static_cast<int>(jobs < MOST_CONVERSION_THREADS ? jobs : MOST_CONVERSION_THREADS);
    }
    return ReadMakingWords(text, options, problem);
}

// The rules on how -o/-d/-m/-i, standard input and --files-from combine, whatever
// the number of screens.
int CheckCombination(const CliOptions& options, std::string* problem) {
    if (options.screens.empty() && options.filesFrom == nullptr) return Fail(problem, "no SCREEN file given");
    if (options.output != nullptr && options.directory != nullptr) {
        return Fail(problem, "give either -o BITMAP or -d DIR, not both");
    }
    if (options.output == nullptr && options.directory == nullptr) {
        return Fail(problem, "say where the bitmap goes: -o BITMAP or -d DIR");
    }
    if (InterlacedPairAsked(options) && options.directory != nullptr) {
        return Fail(problem, "an interlaced pair (-i, or -m sc7int) takes two screens and -o BITMAP, not -d");
    }
    if (options.nulSeparated && options.filesFrom == nullptr) {
        return Fail(problem, "-0 (--null) is for the names of --files-from");
    }
    int standardInputs = 0;
    for (const char* screen : options.screens) standardInputs += IsStandardInput(screen) ? 1 : 0;
    if (options.filesFrom != nullptr && IsStandardInput(options.filesFrom)) ++standardInputs;
    if (standardInputs > 1) {
        return Fail(problem, "standard input (-) can be read only once: as one screen, or as the list of --files-from");
    }
    if (standardInputs == 1 && options.directory != nullptr && !IsStandardInput(options.filesFrom)) {
        return Fail(problem, "a screen from standard input (-) has no name to name its bitmap after: use -o BITMAP");
    }
    if (!options.screens.empty() && IsStandardInput(options.screens[0]) && options.mode == MODE_FROM_NAME) {
        return Fail(problem, "a screen from standard input (-) has no name to tell its mode: give it with -m " +
                                 OptionNames("|", "|"));
    }
    return 1;
}

// The rules on what a picture's screen goes with, as far as the command line
// alone tells (the content of each operand decides the rest, in its turn).
int CheckMaking(const CliOptions& options, std::string* problem) {
    OutputName output = options.output != nullptr ? OutputNameKind(options.output) : OUTPUT_NAMES_EITHER;
    // What makes the output a bitmap, whatever the operands are.
    std::string bitmap = options.thumbnailSize > 0 ? "-s (--size), which makes a thumbnail of a screen"
                         : options.type != TYPE_FROM_NAME ? "-t (--type), which is for the bitmaps of screens"
                         : output == OUTPUT_NAMES_BITMAP ? std::string("-o ") + options.output + ", a bitmap"
                                                         : "";
    if (options.makingOption != nullptr && !bitmap.empty()) {
        return Fail(problem, std::string(options.makingOption) + " is for making an MSX screen of a picture: it does "
                                                                 "not go with " + bitmap);
    }
    if (output == OUTPUT_NAMES_SCREEN) {
        const char* withScreen = options.thumbnailSize > 0 ? "-s (--size)"
                                 : options.type != TYPE_FROM_NAME ? "-t (--type)"
                                 : options.inPlace ? "--in-place"
                                                   : nullptr;
        if (withScreen != nullptr) {
            return Fail(problem, std::string("-o ") + options.output + " names an MSX screen, made of a picture; " +
                                     withScreen + " is for the bitmaps made of screens");
        }
    }
    if (options.preview != nullptr && options.directory != nullptr) {
        return Fail(problem, "--preview FILE shows the screen made of one picture: use -o, not -d");
    }
    if (options.writePaletteFile && IsStandardInput(options.output)) {
        return Fail(problem, "--palette-file writes the palette beside the screen: not beside standard output (-o -)");
    }
    int mode = MakeModeOf(options);
    if (mode >= 0 && (output == OUTPUT_NAMES_SCREEN || options.makingOption != nullptr)) {
        const ScreenModeRow& row = ModeRow(static_cast<ScreenMode>(mode));
        if (EncodeModeOfScreen(mode, nullptr) < 0) {
            return Fail(problem, std::string("pixador-convert cannot make SCREEN ") + row.screenNumber + " screens (it makes " +
                                     MadeModeNames(", ", " and ") + ")");
        }
        if (options.writePaletteFile && row.paletteRule == PALETTE_RULE_NONE) {
            return Fail(problem, std::string("--palette-file: SCREEN ") + row.screenNumber + " has no palette");
        }
    }
    return 1;
}

}  // namespace

OutputName OutputNameKind(const char* output) {
    if (EndsWith(output, ".png") || EndsWith(output, ".bmp")) return OUTPUT_NAMES_BITMAP;
    if (IsStandardInput(output)) return OUTPUT_NAMES_EITHER;
    return ModeFromName(output, NAMES_OF_COMMAND_LINE) >= 0 ? OUTPUT_NAMES_SCREEN : OUTPUT_NAMES_EITHER;
}

int MakeModeOf(const CliOptions& options) {
    int mode = options.mode;
    if (mode == MODE_FROM_NAME) {
        if (options.output == nullptr || OutputNameKind(options.output) != OUTPUT_NAMES_SCREEN) return -1;
        mode = ModeFromName(options.output, NAMES_OF_COMMAND_LINE);
    }
    const ScreenModeRow& row = ModeRow(static_cast<ScreenMode>(mode));
    if (options.interlace && row.fields == 1) return row.pairMode;
    return mode;
}

std::string MadeModeNames(const char* separator, const char* last) {
    std::vector<std::string> words;
    for (const ScreenModeRow* row : ModesInScreenOrder()) {
        if (row->fields == 1 && EncodeModeOfScreen(row->mode, nullptr) >= 0) words.push_back(row->optionName);
    }
    return JoinWords(words, separator, last);
}

int CheckScreens(const CliOptions& options, std::string* problem) {
    size_t screens = options.screens.size();
    // An empty list of --files-from is a batch of nothing, as find may find nothing.
    if (screens == 0 && (options.filesFrom == nullptr || options.directory == nullptr)) {
        return Fail(problem, "no SCREEN file given");
    }
    if (InterlacedPairAsked(options)) {
        // One picture makes both fields, named after -o's screen.
        bool onePicture = screens == 1 && options.output != nullptr &&
                          OutputNameKind(options.output) == OUTPUT_NAMES_SCREEN;
        if (screens != 2 && !onePicture) {
            return Fail(problem, "an interlaced pair (-i, or -m sc7int) takes exactly two screens (the first gives the "
                                 "palette), or one picture and -o NAME.SC7 for its two fields");
        }
        return 1;
    }
    if (options.output != nullptr && screens == 2) {
        return Fail(problem, "two screens with -o make an interlaced pair: add -i, or use -d DIR");
    }
    if (options.output != nullptr && screens > 2) {
        return Fail(problem, "-o BITMAP takes one screen (two with -i); use -d DIR for several");
    }
    return 1;
}

BOOL IsStandardInput(const char* screen) { return screen != nullptr && std::strcmp(screen, "-") == 0; }

BOOL InterlacedPairAsked(const CliOptions& options) {
    return options.interlace ||
           (options.mode != MODE_FROM_NAME && ModeRow(static_cast<ScreenMode>(options.mode)).fields == 2);
}

int ParseCommandLine(int argc, char** argv, CliOptions* options, std::string* problem) {
    *options = CliOptions{};
    // As many conversions side by side as there are processors to run them.
    long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    options->jobs = online < 1 ? 1 : online < MOST_CONVERSION_THREADS ? static_cast<int>(online) : MOST_CONVERSION_THREADS;
    OptionText text;
    options->screens.reserve(argc > 1 ? static_cast<size_t>(argc - 1) : 0);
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
            const Option* option = ByName(name);
            if (option == nullptr) return Fail(problem, "unknown option --" + name);
            if (option->flag != nullptr) {
                if (value != nullptr) return Fail(problem, "--" + name + " takes no value");
                *option->flag(options) = true;
                continue;
            }
            if (value == nullptr) {
                if (i + 1 >= argc) return Fail(problem, "--" + name + " needs a value");
                value = argv[++i];
            }
            if (!SetValue(*option, value, options, &text, problem)) return 0;
            continue;
        }
        // -fyq, -oFILE, -o FILE
        for (const char* letter = argument + 1; *letter != '\0'; ++letter) {
            const Option* option = ByLetter(*letter);
            if (option == nullptr) return Fail(problem, std::string("unknown option -") + *letter);
            if (option->flag != nullptr) {
                *option->flag(options) = true;
                continue;
            }
            const char* value = nullptr;
            if (letter[1] != '\0') {
                value = letter + 1;
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                return Fail(problem, std::string("-") + *letter + " needs a value");
            }
            if (!SetValue(*option, value, options, &text, problem)) return 0;
            break;
        }
    }
    if (!ReadWords(text, options, problem)) return 0;
    if (options->help || options->version) return 1;
    if (options->info) {
        if (options->output != nullptr || options->directory != nullptr) {
            return Fail(problem, "--info tells what files are and writes nothing: give it no -o or -d");
        }
        if (options->screens.empty() && options->filesFrom == nullptr) return Fail(problem, "--info needs a FILE");
        return 1;
    }
    if (!CheckCombination(*options, problem) || !CheckMaking(*options, problem)) return 0;
    // The names of --files-from are still to come.
    return options->filesFrom != nullptr ? 1 : CheckScreens(*options, problem);
}
