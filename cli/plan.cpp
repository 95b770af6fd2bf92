// Planning a command line's conversions: modes, interlaced pairs, bitmap names.
#include "cli/plan.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "cli/messages.h"
#include "jobs/filename.h"
#include "jobs/make_screen.h"

namespace {

// The place of a name's extension of 4 characters (".SC5"), or nullptr.
const char* FieldExtension(const char* name) {
    const char* part = FileNamePart(name);
    const char* dot = std::strrchr(part, '.');
    return dot != nullptr && dot != part && std::strlen(dot) == 4 ? dot : nullptr;
}

bool Same(char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

// The key that pairs two fields, NAME and the mode character in upper case, for a
// first field as emulators name it (NAME.SCx or NAME.S0x, `second` false) or a
// second (NAME.S1x, `second` true); "" for any other name.
std::string FieldKey(const char* name, bool second) {
    const char* extension = FieldExtension(name);
    if (extension == nullptr || !Same(extension[1], 'S')) return "";
    bool matches = second ? extension[2] == '1' : Same(extension[2], 'C') || extension[2] == '0';
    if (!matches) return "";
    std::string key(name, static_cast<size_t>(extension - name));
    key += '\0';
    key += static_cast<char>(std::toupper(static_cast<unsigned char>(extension[3])));
    return key;
}

bool NameFits(const char* name, char* bitmap, size_t bytes) {
    return std::snprintf(bitmap, bytes, "%s", name) < static_cast<int>(bytes);
}

bool EndsWithPng(const char* name) {
    size_t length = std::strlen(name);
    return length >= 4 && strcasecmp(name + length - 4, ".png") == 0;
}

}  // namespace

int BitmapNameInDirectory(char* target, int targetBytes, const char* directory, const char* screen,
                          const char* extension) {
    // The leading dots of a hidden file's name are part of the name, not the start
    // of an extension: .x.SC8 becomes .x.BMP, not the hidden .BMP of every such file.
    LPCSTR name = FileNamePart(screen);
    size_t dots = std::strspn(name, ".");
    char bitmap[FILE_NAME_BYTES];
    if (!ReplaceExtension(bitmap, sizeof bitmap, name + dots, extension)) return 0;
    std::string joined = directory;
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined.append(name, dots);
    joined += bitmap;
    if (joined.size() + 1 > static_cast<size_t>(targetBytes)) return 0;
    joined.copy(target, joined.size());
    target[joined.size()] = '\0';
    return 1;
}

namespace {

int ModeOf(const CliOptions& options, const char* screen) {
    return options.mode != MODE_FROM_NAME ? options.mode : ModeFromName(screen, NAMES_OF_COMMAND_LINE);
}

// The mode of a pair whose first field is in `mode`.
int PairOf(int mode) {
    return mode >= 0 && ModeRow(static_cast<ScreenMode>(mode)).fields == 1 ? ModeRow(static_cast<ScreenMode>(mode)).pairMode
                                                                           : mode;
}

// FNV-1a: names are compared by their hashes first, so that the plan keeps no
// copy of them.
uint64_t Hash(const std::string& text) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : text) hash = (hash ^ c) * 0x100000001b3ull;
    return hash;
}

struct HashedPlace {
    uint64_t hash;
    uint32_t place;
    bool operator<(const HashedPlace& other) const {
        return hash != other.hash ? hash < other.hash : place < other.place;
    }
};

// In a batch each first field takes its second along, wherever the second stands
// (the first of them when one is given twice); a second field whose first is not
// there is converted alone. Returns, in the order of the first fields, each first
// field's place with its second's, and marks the seconds taken.
std::vector<std::pair<uint32_t, uint32_t>> FindPairs(const CliOptions& options, std::vector<bool>* taken) {
    const std::vector<const char*>& screens = options.screens;
    std::vector<HashedPlace> seconds;
    for (size_t j = 0; j < screens.size(); ++j) {
        std::string key = FieldKey(screens[j], true);
        if (!key.empty()) seconds.push_back({Hash(key), static_cast<uint32_t>(j)});
    }
    std::sort(seconds.begin(), seconds.end());
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    for (size_t i = 0; i < screens.size() && !seconds.empty(); ++i) {
        std::string key = FieldKey(screens[i], false);
        // A mode without an interlaced form has no second field: NAME.SC2 is no
        // field of NAME.S12, a SCREEN 12 dump.
        int mode = key.empty() ? -1 : ModeOf(options, screens[i]);
        if (key.empty() || (mode >= 0 && PairOf(mode) < 0)) continue;
        uint64_t hash = Hash(key);
        auto found = std::lower_bound(seconds.begin(), seconds.end(), HashedPlace{hash, 0});
        for (; found != seconds.end() && found->hash == hash; ++found) {
            if ((*taken)[found->place] || FieldKey(screens[found->place], true) != key) continue;
            (*taken)[found->place] = true;
            pairs.emplace_back(static_cast<uint32_t>(i), found->place);
            break;
        }
    }
    return pairs;
}

// The bitmap of the conversion that `screen` begins, into `bitmap`; false when it
// cannot be converted (no mode, or a name that does not fit), which PlanConversion
// tells.
bool BitmapOf(const CliOptions& options, const char* screen, bool pair, char* bitmap, size_t bytes, int* mode) {
    *mode = ModeOf(options, screen);
    if (pair) *mode = PairOf(*mode);
    if (*mode < 0) return false;
    if (options.output != nullptr) return NameFits(options.output, bitmap, bytes);
    return BitmapNameInDirectory(bitmap, static_cast<int>(bytes), options.directory, screen,
                                 options.type == TYPE_PNG ? ".png" : ".BMP") != 0;
}

uint32_t SecondOf(const BatchPlan& plan, size_t first) {
    auto found = std::lower_bound(plan.pairs.begin(), plan.pairs.end(), std::make_pair(static_cast<uint32_t>(first), 0u));
    return found != plan.pairs.end() && found->first == first ? found->second : UINT32_MAX;
}

// The names a -d conversion may write: its bitmap, should its first screen be one,
// and its screen, should it be a picture (which of them only its content tells).
int CandidateNames(const CliOptions& options, const BatchPlan& plan, size_t first, char (*names)[FILE_NAME_BYTES]) {
    int count = 0, mode = 0;
    if (BitmapOf(options, options.screens[first], SecondOf(plan, first) != UINT32_MAX, names[count], FILE_NAME_BYTES,
                 &mode)) {
        ++count;
    }
    int made = MakeModeOf(options);
    if (made >= 0 && EncodeModeOfScreen(made, nullptr) >= 0) {
        char extension[8];
        ScreenExtension(static_cast<ScreenMode>(made), extension);
        if (BitmapNameInDirectory(names[count], FILE_NAME_BYTES, options.directory, options.screens[first], extension)) {
            ++count;
        }
    }
    return count;
}

// Marks the conversions that may write one name: the later ones wait for the
// earlier's outcome (and are refused when it was written). Only the names' hashes
// are held meanwhile, and nothing of them afterwards.
void MarkSharedBitmaps(const CliOptions& options, BatchPlan* plan) {
    char names[2][FILE_NAME_BYTES];
    std::vector<uint64_t> hashes;
    hashes.reserve(plan->conversions);
    for (size_t first = 0; first < plan->screens.size(); ++first) {
        if (plan->screens[first] & SCREEN_IS_SECOND_FIELD) continue;
        int count = CandidateNames(options, *plan, first, names);
        for (int k = 0; k < count; ++k) hashes.push_back(Hash(names[k]));
    }
    std::sort(hashes.begin(), hashes.end());
    std::vector<uint64_t> repeated;
    for (size_t i = 1; i < hashes.size(); ++i) {
        if (hashes[i] == hashes[i - 1] && (repeated.empty() || repeated.back() != hashes[i])) repeated.push_back(hashes[i]);
    }
    hashes = std::vector<uint64_t>();
    if (repeated.empty()) return;
    // The names of a hash that came twice, compared to be sure: the same hash is
    // most likely the same name.
    std::map<std::string, bool> seen;  // a name, and whether more than one conversion names it
    std::vector<std::pair<size_t, std::string>> sharing;
    for (size_t first = 0; first < plan->screens.size(); ++first) {
        if (plan->screens[first] & SCREEN_IS_SECOND_FIELD) continue;
        int count = CandidateNames(options, *plan, first, names);
        for (int k = 0; k < count; ++k) {
            if (!std::binary_search(repeated.begin(), repeated.end(), Hash(names[k]))) continue;
            auto [entry, fresh] = seen.emplace(names[k], false);
            if (!fresh) {
                entry->second = true;
                plan->screens[first] |= SCREEN_AFTER_SAME_BITMAP;
            }
            sharing.emplace_back(first, names[k]);
        }
    }
    for (const auto& [first, name] : sharing) {
        if (seen[name]) plan->screens[first] |= SCREEN_SHARES_BITMAP;
    }
}

}  // namespace

BatchPlan PlanBatch(const CliOptions& options) {
    const std::vector<const char*>& screens = options.screens;
    BatchPlan plan;
    plan.screens.assign(screens.size(), 0);
    // One picture with -i makes both fields itself.
    if (InterlacedPairAsked(options) && screens.size() == 2) {
        plan.screens[1] = SCREEN_IS_SECOND_FIELD;
        plan.pairs.emplace_back(0, 1);
        plan.conversions = 1;
        return plan;
    }
    if (options.directory != nullptr && !options.noPair) {
        std::vector<bool> taken(screens.size(), false);
        plan.pairs = FindPairs(options, &taken);
        for (size_t i = 0; i < screens.size(); ++i) {
            if (taken[i]) plan.screens[i] = SCREEN_IS_SECOND_FIELD;
        }
    }
    plan.conversions = screens.size() - plan.pairs.size();
    if (options.directory != nullptr) MarkSharedBitmaps(options, &plan);
    return plan;
}

namespace {

// Why a screen (its content is no picture) cannot be converted with options that
// only making a screen of a picture takes, or "".
std::string ScreenProblem(const CliOptions& options, const char* screen) {
    if (options.makingOption != nullptr) {
        return MessageAboutFile(screen, "is an MSX screen, not a picture: %s is for making screens of pictures",
                                options.makingOption);
    }
    if (options.output != nullptr && OutputNameKind(options.output) == OUTPUT_NAMES_SCREEN) {
        return MessageAboutFile(screen, "is an MSX screen, and %s would be one again: a screen becomes a bitmap "
                                        "(-o NAME.BMP or NAME.png)",
                                EscapedName(options.output).c_str());
    }
    if (InterlacedPairAsked(options) && options.screens.size() == 1) {
        return MessageAboutFile(screen, "is an MSX screen: an interlaced pair of screens takes two (-i A.SC7 B.SC7)");
    }
    return "";
}

// What is made of `screen` should its content be a picture.
void PlanMaking(const CliOptions& options, const char* screen, bool paired, PlannedConversion* conversion) {
    conversion->makeMode = MakeModeOf(options);
    std::string& problem = conversion->makeProblem;
    bool bitmapOutput = options.output != nullptr && OutputNameKind(options.output) == OUTPUT_NAMES_BITMAP;
    if (bitmapOutput) {
        problem = MessageAboutFile(screen, "is a picture, and %s would be a picture again: name the MSX screen to make "
                                           "(-o NAME.SC5), and see it with --preview %s",
                                   EscapedName(options.output).c_str(), EscapedName(options.output).c_str());
        return;
    }
    if (conversion->makeMode < 0 && options.interlace && options.mode != MODE_FROM_NAME) {
        problem = MessageAboutFile(screen, "is a picture, and SCREEN %s has no interlaced form",
                                   ModeRow(static_cast<ScreenMode>(options.mode)).screenNumber);
        return;
    }
    if (conversion->makeMode < 0) {
        // Every screen of a batch without -m has this said should it be a picture.
        static const std::string modes = MadeModeNames("|", "|");
        problem = MessageAboutFile(screen, "is a picture: give the MSX screen to make with -m %s, or -o NAME.SC5",
                                   modes.c_str());
        return;
    }
    const ScreenModeRow& row = ModeRow(static_cast<ScreenMode>(conversion->makeMode));
    const char* unwanted = options.thumbnailSize > 0 ? "-s (--size)"
                           : options.type != TYPE_FROM_NAME ? "-t (--type)"
                           : options.inPlace ? "--in-place"
                                             : nullptr;
    if (paired) {
        problem = MessageAboutFile(screen, "is a picture: it makes both fields of an interlaced pair itself (-i)");
    } else if (EncodeModeOfScreen(conversion->makeMode, nullptr) < 0) {
        problem = MessageAboutFile(screen, "is a picture, and pixador-convert cannot make SCREEN %s screens (it makes %s)",
                                   row.screenNumber, MadeModeNames(", ", " and ").c_str());
    } else if (unwanted != nullptr) {
        problem = MessageAboutFile(screen, "is a picture, made into an MSX screen: %s is for the bitmaps made of screens",
                                   unwanted);
    } else if (row.paletteRule == PALETTE_RULE_NONE && (options.writePaletteFile || options.powerOnPalette ||
                                                         options.palette != nullptr)) {
        problem = MessageAboutFile(screen, "is a picture, and SCREEN %s has no palette: %s", row.screenNumber,
                                   options.writePaletteFile ? "--palette-file has nothing to write"
                                                            : "-p (--palette) has nothing to choose");
    }
    if (!problem.empty()) return;
    char extension[8];
    ScreenExtension(static_cast<ScreenMode>(conversion->makeMode), extension);
    char made[FILE_NAME_BYTES], other[FILE_NAME_BYTES];
    bool fits = options.output != nullptr
                    ? NameFits(options.output, made, sizeof made)
                    : BitmapNameInDirectory(made, sizeof made, options.directory, screen, extension) != 0;
    // The other files take their names from the first: they must fit too.
    if (fits && row.fields == 2) fits = SecondFieldName(made, static_cast<ScreenMode>(conversion->makeMode), other, sizeof other);
    if (fits && options.writePaletteFile) fits = PaletteFileName(made, static_cast<ScreenMode>(conversion->makeMode), other, sizeof other);
    if (!fits) {
        problem = MessageAboutFile(screen, "the screen's name would be too long");
        return;
    }
    conversion->made = made;
}

}  // namespace

PlannedConversion PlanConversion(const CliOptions& options, const BatchPlan& plan, size_t first) {
    const char* screen = options.screens[first];
    uint32_t second = SecondOf(plan, first);
    PlannedConversion conversion{0, screen, second != UINT32_MAX ? options.screens[second] : nullptr, "", FALSE, "",
                                 -1, "", ""};
    PlanMaking(options, screen, second != UINT32_MAX, &conversion);
    char bitmap[FILE_NAME_BYTES];
    bool fits = BitmapOf(options, screen, second != UINT32_MAX, bitmap, sizeof bitmap, &conversion.mode);
    std::string screenProblem = ScreenProblem(options, screen);
    int single = ModeOf(options, screen);
    if (!screenProblem.empty()) {
        conversion.problem = screenProblem;
    } else if (conversion.mode < 0 && single >= 0) {
        conversion.problem = MessageAboutFile(screen, "SCREEN %s has no interlaced form: it takes one screen, not -i",
                                              ModeRow(static_cast<ScreenMode>(single)).screenNumber);
    } else if (conversion.mode < 0) {
        std::string extensions = NameExtensions(", ", " or ");
        if (!extensions.empty()) extensions = ", or in " + extensions;
        conversion.problem = MessageAboutFile(
            screen, "cannot tell the screen mode from the name (it should end in %s%s); give it with -m %s",
            NameCharacters(", ", " or ").c_str(), extensions.c_str(), OptionNames("|", "|").c_str());
    } else if (!fits) {
        // A name that does not fit is refused rather than cut into another name.
        conversion.problem = options.output != nullptr
                                 ? MessageAboutFile(screen, "the bitmap's name is too long")
                                 : MessageAboutFile(screen, "the bitmap's name in %s would be too long",
                                                    EscapedName(options.directory).c_str());
    } else {
        conversion.bitmap = bitmap;
        conversion.png = options.type == TYPE_PNG ||
                         (options.output != nullptr && options.type == TYPE_FROM_NAME && EndsWithPng(options.output));
    }
    return conversion;
}
