// The conversions of one command line, one screen (or interlaced pair) at a time.
#include "cli/batch.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "cli/convert.h"
#include "cli/messages.h"
#include "cli/progressbar.h"
#include "jobs/filename.h"

namespace {

ConvertResult ConvertOne(const ConvertRequest& request, FILE* terminal, FILE* messages) {
    ProgressBar bar;
    std::string shownName = EscapedName(request.screen1);
    BeginProgressBar(&bar, terminal, shownName.c_str());
    ProgressSink progress = ProgressBarSink(&bar);
    // While a bar is drawn the messages wait, so that they do not land on its line.
    char* held = nullptr;
    size_t heldBytes = 0;
    FILE* holding = terminal != nullptr ? open_memstream(&held, &heldBytes) : nullptr;
    ConvertResult result = ConvertScreenToBitmap(request, &progress, holding != nullptr ? holding : messages);
    EndProgressBar(&bar);
    if (holding != nullptr) {
        std::fclose(holding);
        std::fwrite(held, 1, heldBytes, messages);
        std::free(held);
    }
    return result;
}

ConvertRequest RequestFor(const CliOptions& options, ScreenMode mode, const char* screen, const char* bitmap) {
    ConvertRequest request{};
    request.mode = mode;
    request.screen1 = screen;
    request.screen2 = ModeRow(mode).fields == 2 ? options.screens[1] : nullptr;
    request.palette = options.palette;
    request.bitmap = bitmap;
    request.force = options.force;
    request.overwrite = options.overwrite;
    return request;
}

}  // namespace

int BitmapNameInDirectory(char* target, int targetBytes, const char* directory, const char* screen) {
    // The leading dots of a hidden file's name are part of the name, not the start
    // of an extension: .x.SC8 becomes .x.BMP, not the hidden .BMP of every such file.
    LPCSTR name = FileNamePart(screen);
    size_t dots = std::strspn(name, ".");
    char bitmap[FILE_NAME_BYTES];
    if (!ReplaceExtension(bitmap, sizeof bitmap, name + dots, ".BMP")) return 0;
    std::string joined = directory;
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined.append(name, dots);
    joined += bitmap;
    if (joined.size() + 1 > static_cast<size_t>(targetBytes)) return 0;
    joined.copy(target, joined.size());
    target[joined.size()] = '\0';
    return 1;
}

int ConvertAll(const CliOptions& options, FILE* terminal, FILE* messages) {
    // An interlaced pair is one conversion of both screens into -o.
    bool pair = options.mode != MODE_FROM_NAME && ModeRow(static_cast<ScreenMode>(options.mode)).fields == 2;
    size_t conversions = pair ? 1 : options.screens.size();
    int failures = 0;
    std::set<std::string> written;
    for (size_t i = 0; i < conversions; ++i) {
        const char* screen = options.screens[i];
        int mode = options.mode != MODE_FROM_NAME ? options.mode : ModeFromName(screen, NAMES_OF_COMMAND_LINE);
        if (mode < 0) {
            TellAboutFile(messages, screen,
                          "cannot tell the screen mode from the name (it should end in %s, or in .S12); "
                          "give it with -m %s",
                          NameCharacters(", ", " or ").c_str(), OptionNames("|", "|").c_str());
            ++failures;
            continue;
        }
        char bitmap[FILE_NAME_BYTES];
        if (options.output != nullptr) {
            // A name that does not fit is refused rather than cut into another name.
            if (std::snprintf(bitmap, sizeof bitmap, "%s", options.output) >= static_cast<int>(sizeof bitmap)) {
                TellAboutFile(messages, screen, "the bitmap's name is too long");
                ++failures;
                continue;
            }
        } else if (!BitmapNameInDirectory(bitmap, sizeof bitmap, options.directory, screen)) {
            TellAboutFile(messages, screen, "the bitmap's name in %s would be too long",
                          EscapedName(options.directory).c_str());
            ++failures;
            continue;
        }
        // Two screens of one name from different folders would both land on one
        // bitmap; with -y the second would silently replace the first.
        if (written.count(bitmap) != 0) {
            TellAboutFile(messages, screen, "not converted: %s was already written from another screen in this run",
                          EscapedName(bitmap).c_str());
            ++failures;
            continue;
        }
        ConvertResult result = ConvertOne(RequestFor(options, static_cast<ScreenMode>(mode), screen, bitmap),
                                          terminal, messages);
        if (result == CONVERT_CANCELLED) return EXIT_INTERRUPTED;
        if (result == CONVERT_FAILED) ++failures;
        if (result == CONVERT_DONE) written.insert(bitmap);
    }
    return failures == 0 ? EXIT_CONVERTED : EXIT_SOME_FAILED;
}
