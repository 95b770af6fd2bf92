// The command line of pixador-convert: what it asks for, read from argv.
#pragma once

#include <string>
#include <vector>

#include "core/encode.h"
#include "core/modes.h"
#include "core/pixel_shape.h"

// -m not given: each screen's mode comes from its name.
#define MODE_FROM_NAME (-1)

// What kind of file a bitmap is written as; without -t, -o's extension decides.
enum OutputType { TYPE_FROM_NAME, TYPE_BMP, TYPE_PNG };

struct CliOptions {
    int mode = MODE_FROM_NAME;           // a ScreenMode, or MODE_FROM_NAME
    bool interlace = false;              // -i: the two screens are an interlaced pair
    bool noPair = false;                 // --no-pair: a batch converts each screen alone
    ColourRange range = COLOURS_CLASSIC;  // --colours
    OutputType type = TYPE_FROM_NAME;    // -t
    int thumbnailSize = 0;               // -s: a PNG scaled down to fit SIZE × SIZE; 0 for none
    PixelShape aspect = SHAPE_SQUARE;    // --aspect: the pixel shape the picture is drawn in (or, for a
                                         // picture made into a screen, the MSX's pixels are taken as)
    int jobs = 1;                        // -j: conversions side by side; ParseCommandLine's default is
                                         // the processors online
    const char* palette = nullptr;       // -p: the palette file to use instead of the one beside the screen
    bool force = false;                  // -f: convert short saves, and files that are no MSX screen
    bool headerless = false;             // --headerless: each screen is raw video memory from byte 0
    bool info = false;                   // --info: tell what each file is, convert nothing
    bool overwrite = false;              // -y: replace an existing bitmap
    bool inPlace = false;                // --in-place: with -y, write into an existing bitmap, not a new file
    bool quiet = false;                  // -q: no progress bar, no note of the power-on colours
    bool help = false;                   // -h
    bool version = false;                // -V
    const char* output = nullptr;        // -o BITMAP
    const char* directory = nullptr;     // -d DIR
    const char* filesFrom = nullptr;     // --files-from FILE: more screens, one a line ("-": standard input)
    bool nulSeparated = false;           // -0: the names of --files-from end with a NUL, not a line feed
    std::vector<const char*> screens;    // the operands, in order, then the names of --files-from

    // Making MSX screens of pictures (an operand whose content is a PNG, JPEG or BMP)
    bool powerOnPalette = false;         // -p power-on: the MSX2's colours at power-on, kept
    bool writePaletteFile = false;       // --palette-file: NAME.PL5 and so on beside the screen too
    const char* preview = nullptr;       // --preview FILE: what the screen shows, as a .png or .bmp
    bool previewPng = false;             // the preview's name ends in .png
    FitMode fit = FIT_CROP;              // --fit
    DitherKind dither = DITHER_FLOYD_STEINBERG;  // --dither
    Rgb8 background = {0, 0, 0};         // --background: around a padded picture, under a transparent one
    const char* makingOption = nullptr;  // the first given of the options only making a screen takes, as the
                                         // messages name it ("--dither"); nullptr when none is
};

// What -o names, by its name alone: a bitmap (.png or .bmp, any case), an MSX
// screen (a name the mode table reads a mode from), or neither ("-", or another name).
enum OutputName { OUTPUT_NAMES_BITMAP, OUTPUT_NAMES_SCREEN, OUTPUT_NAMES_EITHER };
OutputName OutputNameKind(const char* output);

// The mode a picture is made into with these options: -m's, else the one -o's name
// tells (a pair's with -i); -1 when neither tells one.
int MakeModeOf(const CliOptions& options);
// The -m words of the single screens that pictures can be made into, in SCREEN
// order ("sc5, sc6 ... and sc12").
std::string MadeModeNames(const char* separator, const char* last);

// Reads argv[1..argc-1] into `options`. Returns 1, or 0 with `problem` saying in
// plain English what is wrong with the command line. With --help the other rules
// (operands, -o or -d) are not checked, nor with --version; with --files-from the
// rules on how many screens there are wait for CheckScreens, once the names are read.
// --info takes its files and neither -o nor -d.
int ParseCommandLine(int argc, char** argv, CliOptions* options, std::string* problem);

// The rules on how many screens -o, -d and a pair take, over options.screens. Returns
// 1, or 0 with `problem` said as ParseCommandLine says it.
int CheckScreens(const CliOptions& options, std::string* problem);

// "-" as a screen: standard input.
BOOL IsStandardInput(const char* screen);

// Whether the screens are one interlaced pair: -i, or a -m word of a pair (sc7int).
BOOL InterlacedPairAsked(const CliOptions& options);

// The synopsis and the pointer to --help shown after a usage error, and the whole
// --help text, whose lists of modes are made from the mode table.
extern const char kUsageLine[];
const std::string& HelpText(void);
