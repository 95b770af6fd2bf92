// Planning a command line's conversions: modes, interlaced pairs, bitmap names.
#include "cli/plan.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "cli/messages.h"
#include "jobs/filename.h"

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

// Marks the conversions that write one bitmap name: the later ones wait for the
// earlier's outcome (and are refused when it was written). Only the names' hashes
// are held meanwhile, and nothing of them afterwards.
void MarkSharedBitmaps(const CliOptions& options, BatchPlan* plan) {
    char bitmap[FILE_NAME_BYTES];
    int mode = 0;
    auto hashOf = [&](size_t first, uint64_t* hash) {
        if (!BitmapOf(options, options.screens[first], SecondOf(*plan, first) != UINT32_MAX, bitmap, sizeof bitmap,
                      &mode)) {
            return false;
        }
        *hash = Hash(bitmap);
        return true;
    };
    std::vector<uint64_t> hashes;
    hashes.reserve(plan->conversions);
    uint64_t hash = 0;
    for (size_t first = 0; first < plan->screens.size(); ++first) {
        if (!(plan->screens[first] & SCREEN_IS_SECOND_FIELD) && hashOf(first, &hash)) hashes.push_back(hash);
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
        if ((plan->screens[first] & SCREEN_IS_SECOND_FIELD) || !hashOf(first, &hash) ||
            !std::binary_search(repeated.begin(), repeated.end(), hash)) {
            continue;
        }
        auto [entry, fresh] = seen.emplace(bitmap, false);
        if (!fresh) {
            entry->second = true;
            plan->screens[first] |= SCREEN_AFTER_SAME_BITMAP;
        }
        sharing.emplace_back(first, bitmap);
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
    if (InterlacedPairAsked(options)) {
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

PlannedConversion PlanConversion(const CliOptions& options, const BatchPlan& plan, size_t first) {
    const char* screen = options.screens[first];
    uint32_t second = SecondOf(plan, first);
    PlannedConversion conversion{0, screen, second != UINT32_MAX ? options.screens[second] : nullptr, "", FALSE, ""};
    char bitmap[FILE_NAME_BYTES];
    bool fits = BitmapOf(options, screen, second != UINT32_MAX, bitmap, sizeof bitmap, &conversion.mode);
    int single = ModeOf(options, screen);
    if (conversion.mode < 0 && single >= 0) {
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
