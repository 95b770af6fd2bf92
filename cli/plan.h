// The conversions a command line asks for: which screens make which bitmap in
// which mode, with the interlaced pairs of a batch found by their names.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/options.h"

struct PlannedConversion {
    int mode;  // a ScreenMode
    const char* screen1;
    const char* screen2;  // the second field of a pair, else nullptr
    std::string bitmap;
    BOOL png;             // written as a PNG, else a .BMP
    std::string problem;  // why it cannot be converted, to be told in its turn; "" when it can
    // The same for what is made of screen1 when its content is a picture (PNG, JPEG
    // or BMP): the screen's mode (a pair's with -i), its (first field's) file, and
    // why none can be made.
    int makeMode;
    std::string made;
    std::string makeProblem;
};

// The bitmap a screen becomes with -d: DIR/<the screen's file-name part with its
// extension replaced by `extension`>, where the extension starts at the first dot
// after the name's leading dots. Returns 1, or 0 when the name would not fit.
int BitmapNameInDirectory(char* target, int targetBytes, const char* directory, const char* screen,
                          const char* extension);

// What the plan keeps of each screen of a batch, a byte whatever the batch's
// length: everything else of a conversion is worked out in its turn.
#define SCREEN_IS_SECOND_FIELD 0x01  // converted with its first field, not on its own
#define SCREEN_SHARES_BITMAP 0x02    // the conversion it begins names the bitmap another one names too
#define SCREEN_AFTER_SAME_BITMAP 0x04  // and an earlier one does: it waits for that one's outcome

struct BatchPlan {
    std::vector<uint8_t> screens;  // SCREEN_* of each of options.screens
    std::vector<std::pair<uint32_t, uint32_t>> pairs;  // each pair's first field and its second, by the first
    size_t conversions = 0;        // the screens that begin one
};

// Works the operands into conversions, in their order: each screen begins one but
// a second field taken along by its first. With -d a first field (NAME.SCx or
// NAME.S0x) takes its second along (NAME.S1x, the same NAME and the same mode
// character x in any case), wherever it stands. A screen that cannot be converted
// (its name tells no mode, its bitmap's name would be too long) keeps its place,
// and its problem is told in its turn.
BatchPlan PlanBatch(const CliOptions& options);

// The whole of the conversion that options.screens[`first`] begins: its mode, its
// second field, its bitmap, or its problem.
PlannedConversion PlanConversion(const CliOptions& options, const BatchPlan& plan, size_t first);
