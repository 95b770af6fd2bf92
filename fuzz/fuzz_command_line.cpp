// libFuzzer target: arbitrary command lines through pixador-convert's option
// parser, the bitmap names of a -d batch, the mode a name stands for and the
// escaping of names for stderr; then the batch itself, side by side, interrupted
// after a number of steps, in both directions: some of its files are pictures
// (BMPs, whole or cut), made into screens. A fuzzed name never reaches the files
// of the machine it runs on: the batch converts files of the same names made in a
// folder of its own, and writes only there.
//
// An input is the words of a command line, each ended by a NUL (the last one by
// the end of the input), as argv[1..] holds them. Its first byte also says after
// how many reads and writes (modulo 48; 0 never) the batch is interrupted.
#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/info.h"
#include "cli/interrupt.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "cli/plan.h"
#include "cli/screenlist.h"
#include "core/encode.h"
#include "core/modes.h"
#include "jobs/filename.h"
#include "win16/kernel_faults.h"

namespace {

constexpr size_t kMostWords = 24;
constexpr size_t kMostBatchScreens = 8;
constexpr int kMostBatchJobs = 4;

void Require(bool holds) {
    if (!holds) std::abort();
}

// EscapedName's text read back: \\, \n, \t and \ooo.
std::string Unescaped(const std::string& shown) {
    std::string text;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != '\\') {
            text += shown[i];
            continue;
        }
        Require(i + 1 < shown.size());
        char next = shown[++i];
        if (next == '\\' || next == 'n' || next == 't') {
            text += next == '\\' ? '\\' : next == 'n' ? '\n' : '\t';
            continue;
        }
        Require(i + 2 < shown.size());
        int value = 0;
        for (int digit = 0; digit < 3; ++digit, ++i) {
            Require(shown[i] >= '0' && shown[i] <= '7');
            value = value * 8 + (shown[i] - '0');
        }
        --i;
        Require(value > 0 && value < 256);
        text += static_cast<char>(value);
    }
    return text;
}

// What reaches a terminal holds no control character, and reads back as the name.
void CheckEscaping(const char* name) {
    std::string shown = EscapedName(name);
    for (unsigned char c : shown) Require(c >= 0x20 && c != 0x7F);
    for (size_t i = 0; i + 1 < shown.size(); ++i) {
        // No C1 control in UTF-8 form (U+0080-U+009F) got through.
        Require(!(static_cast<unsigned char>(shown[i]) == 0xC2 && static_cast<unsigned char>(shown[i + 1]) < 0xA0));
    }
    Require(Unescaped(shown) == name);
}

// DIR/<name up to the first dot after its leading dots>.BMP, or 0 when it does not fit.
void CheckBatchName(const char* directory, const char* screen) {
    std::string name = FileNamePart(screen);
    size_t dots = name.find_first_not_of('.');
    size_t cut = dots == std::string::npos ? std::string::npos : name.find('.', dots);
    std::string expected = directory;
    if (!expected.empty() && expected.back() != '/') expected += '/';
    expected += name.substr(0, cut) + ".BMP";
    char bitmap[FILE_NAME_BYTES];
    int fits = BitmapNameInDirectory(bitmap, sizeof bitmap, directory, screen, ".BMP");
    Require(fits == (expected.size() < sizeof bitmap));
    if (fits) Require(expected == bitmap);
    // A small buffer takes what fits, and nothing else.
    char small[24];
    fits = BitmapNameInDirectory(small, sizeof small, directory, screen, ".BMP");
    Require(fits == (expected.size() < sizeof small));
    if (fits) Require(expected == small);
}

void CheckParsed(const CliOptions& options) {
    if (options.help || options.version) return;
    // --info tells of its files and writes nothing.
    if (options.info) {
        Require(options.output == nullptr && options.directory == nullptr);
        Require(!options.screens.empty() || options.filesFrom != nullptr);
        return;
    }
    // With --files-from the screens are counted once its names are read.
    bool counted = options.filesFrom == nullptr;
    Require(!options.screens.empty() || !counted);
    Require((options.output != nullptr) != (options.directory != nullptr));
    for (const char* value : {options.output, options.directory, options.palette, options.filesFrom, options.preview}) {
        Require(value == nullptr || *value != '\0');
    }
    // The options of making a screen never go with a bitmap that the line alone
    // tells (-s, -t, -o NAME.png), and a preview is of one picture.
    if (options.makingOption != nullptr) {
        Require(options.thumbnailSize == 0 && options.type == TYPE_FROM_NAME);
        Require(options.output == nullptr || OutputNameKind(options.output) != OUTPUT_NAMES_BITMAP);
    }
    Require(options.preview == nullptr || options.output != nullptr);
    Require(options.mode == MODE_FROM_NAME || IsScreenMode(options.mode));
    Require(!options.nulSeparated || options.filesFrom != nullptr);
    int standardInputs = IsStandardInput(options.filesFrom) ? 1 : 0;
    for (const char* screen : options.screens) standardInputs += IsStandardInput(screen) ? 1 : 0;
    Require(standardInputs <= 1);
    bool pair = InterlacedPairAsked(options);
    // A pair of screens, or one picture that makes both fields of a screen -o names.
    bool onePicture = options.screens.size() == 1 && options.output != nullptr &&
                      OutputNameKind(options.output) == OUTPUT_NAMES_SCREEN;
    if (pair) Require(options.output != nullptr && (options.screens.size() == 2 || onePicture || !counted));
    if (options.output != nullptr && !pair && counted) Require(options.screens.size() == 1);
    // Every planned conversion has a mode and a bitmap, or says why not; a pair's
    // second field is one of the operands.
    BatchPlan plan = PlanBatch(options);
    Require(plan.screens.size() == options.screens.size());
    size_t conversions = 0;
    for (size_t first = 0; first < plan.screens.size(); ++first) {
        if (plan.screens[first] & SCREEN_IS_SECOND_FIELD) continue;
        ++conversions;
        PlannedConversion conversion = PlanConversion(options, plan, first);
        Require(!conversion.problem.empty() || (IsScreenMode(conversion.mode) && !conversion.bitmap.empty()));
        Require(conversion.bitmap.empty() || IsScreenMode(conversion.mode));
        // What is made of a picture: a mode with an encoder and a name, or why not.
        Require(conversion.makeProblem.empty() ==
                (conversion.makeMode >= 0 && EncodeModeOfScreen(conversion.makeMode, nullptr) >= 0 &&
                 !conversion.made.empty()));
        if (conversion.screen2 != nullptr && conversion.problem.empty()) {
            Require(ModeRow(static_cast<ScreenMode>(conversion.mode)).fields == 2);
        }
    }
    // Each pair is one conversion of two screens.
    Require(conversions == plan.conversions && conversions + plan.pairs.size() == plan.screens.size());
}

// ---- The batch, in a folder of its own ----------------------------------------------

const std::string& WorkDirectory() {
    // Never destroyed, so that the removal at exit can still read it.
    static const std::string* path = [] {
        // Memory-backed when the system has it: every run writes a few files.
        auto* made = new std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm/pixador-fuzz-cli-XXXXXX"
                                                                   : "/tmp/pixador-fuzz-cli-XXXXXX");
        if (mkdtemp(made->data()) == nullptr) std::abort();
        std::atexit([] { std::filesystem::remove_all(WorkDirectory()); });
        return made;
    }();
    return *path;
}

// A fuzzed name as a file of the work folder: its file-name part (the end of it,
// where the extension is), never "", "." or "..".
std::string InWorkFolder(const char* folder, const char* name) {
    std::string part = FileNamePart(name);
    if (part.size() > 80) part = part.substr(part.size() - 80);
    if (part.empty() || part == "." || part == "..") part = "x" + part;
    return WorkDirectory() + "/" + folder + "/" + part;
}

uint32_t NameHash(const std::string& name) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    return hash;
}

uint32_t NextRandom(uint32_t* state) {
    *state ^= *state << 13;
    *state ^= *state >> 17;
    *state ^= *state << 5;
    return *state;
}

// A 24-bit BMP of a few pixels each way (up to 40), of bytes that follow from
// `state`, cut short at times.
std::vector<uint8_t> PictureBytes(uint32_t state) {
    int width = 1 + static_cast<int>(NextRandom(&state) % 40), height = 1 + static_cast<int>(NextRandom(&state) % 40);
    size_t row = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    uint32_t size = static_cast<uint32_t>(54 + row * height);
    std::vector<uint8_t> bytes = {'B', 'M'};
    auto put = [&](uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    put(size, 4), put(0, 4), put(54, 4), put(40, 4), put(static_cast<uint32_t>(width), 4), put(static_cast<uint32_t>(height), 4);
    put(1, 2), put(24, 2), put(0, 4), put(static_cast<uint32_t>(row * height), 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    while (bytes.size() < size) bytes.push_back(static_cast<uint8_t>(NextRandom(&state) >> 24));
    if (NextRandom(&state) % 5 == 0) bytes.resize(bytes.size() - 1 - NextRandom(&state) % (bytes.size() - 1));
    return bytes;
}

// A file of one of the lengths around the limits a screen or a palette has,
// chosen by its name, of bytes that follow from its name too: most a BSAVE dump,
// some a compressed Graph Saurus file, some no MSX screen at all; or (for one name
// in four) a picture.
void MakeInput(const std::string& name) {
    static constexpr size_t kLengths[] = {0,          3,          7 + 32,    7 + 27136, 7 + 0x76A0, 7 + 54272,
                                          7 + 64159, 7 + 0xFAA0, 70000,     7 + 0x0600, 7 + 0x3800, 7 + 0x1BA0};
    // By its own name, not its folder's (which differs from run to run).
    uint32_t state = NameHash(FileNamePart(name.c_str())) | 1;
    std::vector<uint8_t> bytes;
    if ((state >> 8) % 4 == 0) {
        bytes = PictureBytes(state);
    } else {
        uint32_t kind = (state >> 10) % 5;
        bytes.resize(kLengths[state % (sizeof kLengths / sizeof kLengths[0])]);
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(NextRandom(&state) >> 24);
        if (bytes.size() >= 7 && kind < 3) bytes[0] = 0xFE;
        if (bytes.size() >= 7 && kind == 3) bytes[0] = 0xFD;
    }
    FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
    std::fclose(file);
}

std::vector<uint8_t> ReadWhole(const std::string& name) {
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) return bytes;
    int c;
    while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
    return bytes;
}

uint32_t LittleEndian32(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// A file the batch left is whole: a .BMP as long as its header says, a PNG that
// ends with its IEND chunk, a screen as long as its BSAVE header says, a palette
// file (named so) of 16 colours.
bool Whole(const std::string& name, const std::vector<uint8_t>& bytes) {
    static constexpr uint8_t kPngEnd[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    if (bytes.size() >= 14 && bytes[0] == 'B' && bytes[1] == 'M') return LittleEndian32(bytes, 2) == bytes.size();
    if (bytes.size() >= 7 && bytes[0] == 0xFE) {
        size_t start = bytes[1] | bytes[2] << 8, end = bytes[3] | bytes[4] << 8;
        return start == 0 && bytes.size() == 7 + end + 1;
    }
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && name.size() == dot + 4 && (name[dot + 1] == 'P' || name[dot + 1] == 'p') &&
        (name[dot + 2] == 'L' || name[dot + 2] == 'l')) {
        return bytes.size() == 32;
    }
    return bytes.size() > 8 + sizeof kPngEnd && bytes[0] == 0x89 && bytes[1] == 'P' &&
           std::memcmp(bytes.data() + bytes.size() - sizeof kPngEnd, kPngEnd, sizeof kPngEnd) == 0;
}

// A name of the form the batch gives its temporary files: ".pixador-", 16
// hexadecimal digits, ".tmp". A bitmap or a screen may be named anything else
// that starts with ".pixador-".
bool TemporaryName(const std::string& name) {
    static constexpr char kPrefix[] = ".pixador-";
    static constexpr size_t kPrefixLength = sizeof kPrefix - 1, kDigits = 16;
    if (name.size() != kPrefixLength + kDigits + 4 || name.rfind(kPrefix, 0) != 0) return false;
    for (size_t at = kPrefixLength; at < kPrefixLength + kDigits; ++at) {
        if (std::isxdigit(static_cast<unsigned char>(name[at])) == 0) return false;
    }
    return name.compare(kPrefixLength + kDigits, 4, ".tmp") == 0;
}

// The parsed command line run as a batch on files of the same names, side by side,
// interrupted after `steps` reads and writes (0: never): it ends, with a status
// that says what happened, and leaves only whole bitmaps and no temporary file.
void RunBatch(CliOptions options, int steps) {
    std::filesystem::remove_all(WorkDirectory() + "/in");
    std::filesystem::remove_all(WorkDirectory() + "/out");
    std::filesystem::create_directory(WorkDirectory() + "/in");
    std::vector<std::string> names;
    for (const char* screen : options.screens) names.push_back(InWorkFolder("in", screen));
    std::string palette = options.palette != nullptr ? InWorkFolder("in", options.palette) : "";
    std::string output = options.output != nullptr ? InWorkFolder("out", options.output) : "";
    std::string preview = options.preview != nullptr ? InWorkFolder("out", options.preview) : "";
    std::string directory = WorkDirectory() + "/out";
    std::set<std::string> made;
    for (const std::string& name : names) {
        if (made.insert(name).second) MakeInput(name);
    }
    // The list of --files-from, in the folder too: the operands' names again, read
    // by the reader of lists (whose names are files of the folder already).
    NameStore listed;
    std::vector<std::string> fromList;
    if (options.filesFrom != nullptr) {
        std::string list = WorkDirectory() + "/list";
        FILE* file = std::fopen(list.c_str(), "wb");
        if (file == nullptr) std::abort();
        for (const std::string& name : names) std::fprintf(file, "%s%c", name.c_str(), options.nulSeparated ? '\0' : '\n');
        std::fclose(file);
        std::vector<const char*> read;
        int error = 0;
        Require(ReadScreenList(list.c_str(), options.nulSeparated, &listed, &read, &error) == LIST_READ);
        for (const char* name : read) fromList.push_back(name);
        // A name of the list is never standard input, and none is empty.
        for (const std::string& name : fromList) Require(!name.empty() && !IsStandardInput(name.c_str()));
        options.filesFrom = nullptr;
        options.nulSeparated = false;
    }
    if (!palette.empty() && made.insert(palette).second) MakeInput(palette);
    options.screens.clear();
    for (const std::string& name : names) options.screens.push_back(name.c_str());
    for (const std::string& name : fromList) options.screens.push_back(name.c_str());
    std::string problem;
    if (options.info) {
        // What --info tells goes nowhere; it must read every kind of file and end.
        FILE* out = std::fopen("/dev/null", "w");
        int status = TellFileKinds(options, out, out);
        std::fclose(out);
        Require(status == EXIT_CONVERTED || status == EXIT_SOME_FAILED);
        return;
    }
    if (!CheckScreens(options, &problem)) return;
    options.palette = palette.empty() ? nullptr : palette.c_str();
    options.preview = preview.empty() ? nullptr : preview.c_str();
    if (options.output != nullptr) {
        std::filesystem::create_directory(directory);
        options.output = output.c_str();
    } else {
        options.directory = directory.c_str();
    }
    options.quiet = true;
    options.jobs = options.jobs < 2 ? 2 : options.jobs > kMostBatchJobs ? kMostBatchJobs : options.jobs;

    std::atomic<int> taken{0};
    auto step = [&] {
        if (++taken == steps) RequestInterruption();
    };
    win16::SetReadLimit([&](UINT count) {
        step();
        return static_cast<long>(count);
    });
    win16::SetWriteFailure([&] {
        step();
        return false;
    });
    FILE* told = std::fopen("/dev/null", "w");
    int status = ConvertAll(options, nullptr, told);
    std::fclose(told);
    win16::SetReadLimit({});
    win16::SetWriteFailure({});
    bool interrupted = Interrupted();
    ForgetInterruption();

    Require(status == EXIT_CONVERTED || status == EXIT_SOME_FAILED || status == EXIT_INTERRUPTED);
    Require(status != EXIT_INTERRUPTED || interrupted);
    DIR* listing = ::opendir(directory.c_str());
    if (listing == nullptr) return;  // the batch ended before it made the folder
    while (dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        Require(!TemporaryName(name));  // no temporary file left
        Require(Whole(name, ReadWhole(directory + "/" + name)));
    }
    ::closedir(listing);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words = {"pixador-convert"};
    std::string word;
    for (size_t i = 0; i < size && words.size() <= kMostWords; ++i) {
        if (data[i] == '\0') {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (!word.empty() && words.size() <= kMostWords) words.push_back(word);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());

    CliOptions options;
    std::string problem;
    int ok = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), &options, &problem);
    if (ok) {
        CheckParsed(options);
    } else {
        Require(!problem.empty());
        CheckEscaping(problem.c_str());
    }
    for (size_t i = 1; i < words.size(); ++i) CheckEscaping(words[i].c_str());
    for (const char* screen : options.screens) {
        int mode = ModeFromName(screen, NAMES_OF_COMMAND_LINE);
        Require(mode == -1 || IsScreenMode(mode));
        if (ok && options.directory != nullptr) CheckBatchName(options.directory, screen);
    }
    if (ok && !options.help && !options.version && options.screens.size() <= kMostBatchScreens) {
        RunBatch(options, size > 0 ? data[0] % 48 : 0);
    }
    return 0;
}
