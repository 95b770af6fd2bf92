// The conversions of one command line, one screen (or interlaced pair) at a time.
#include "cli/batch.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "cli/convert.h"
#include "cli/messages.h"
#include "cli/modename.h"
#include "cli/progressbar.h"
#include "jobs/filename.h"

namespace {

ConvertResult ConvertOne(const ConvertRequest& request, ProgressBar* bar, FILE* terminal, FILE* messages) {
    ProgressSink progress = ProgressBarSink(bar);
    // While a bar is drawn the messages wait, so that they do not land on its line.
    char* held = nullptr;
    size_t heldBytes = 0;
    FILE* holding = terminal != nullptr ? open_memstream(&held, &heldBytes) : nullptr;
    ConvertResult result = ConvertScreenToBitmap(request, &progress, holding != nullptr ? holding : messages);
    if (result == CONVERT_DONE) FinishProgressBar(bar);
    EndProgressBar(bar);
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
    request.screen2 = mode == SC7INT ? options.screens[1] : nullptr;
    request.palette = options.palette;
    request.bitmap = bitmap;
    request.force = options.force;
    request.overwrite = options.overwrite;
    return request;
}

// -d DIR: a folder that is not there yet is made, one level as mkdir makes it.
int MakeDirectoryIfMissing(const char* directory, FILE* messages) {
    struct stat info;
    if (stat(directory, &info) == 0) {
        if (S_ISDIR(info.st_mode)) return 1;
        TellAboutFile(messages, directory, "is not a directory");
        return 0;
    }
    if (mkdir(directory, 0777) == 0) return 1;
    TellAboutFile(messages, directory, "cannot create the directory: %s", std::strerror(errno));
    return 0;
}

}  // namespace

int BitmapNameInDirectory(char* target, int targetBytes, const char* directory, const char* screen) {
    char bitmap[FILE_NAME_BYTES];
    if (!ReplaceExtension(bitmap, sizeof bitmap, FileNamePart(screen), ".BMP")) return 0;
    std::string joined = directory;
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined += bitmap;
    if (joined.size() + 1 > static_cast<size_t>(targetBytes)) return 0;
    joined.copy(target, joined.size());
    target[joined.size()] = '\0';
    return 1;
}

int ConvertAll(const CliOptions& options, FILE* terminal, FILE* messages) {
    if (options.directory != nullptr && !MakeDirectoryIfMissing(options.directory, messages)) return EXIT_SOME_FAILED;
    // An interlaced pair is one conversion of both screens into -o.
    size_t conversions = options.mode == SC7INT ? 1 : options.screens.size();
    int failures = 0;
    std::set<std::string> written;
    ProgressBar bar;
    BeginProgressBar(&bar, terminal, nullptr);
    for (size_t i = 0; i < conversions; ++i) {
        const char* screen = options.screens[i];
        NextProgressBarScreen(&bar, screen, static_cast<int>(i) + 1, static_cast<int>(conversions));
        int mode = options.mode != MODE_FROM_NAME ? options.mode : ScreenModeFromName(screen);
        if (mode < 0) {
            TellAboutFile(messages, screen,
                          "cannot tell the screen mode from the name (it should end in 7, 8 or C, or in .S12); "
                          "give it with -m sc7|sc7int|sc8|sc12");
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
            TellAboutFile(messages, screen, "the bitmap's name in %s would be too long", options.directory);
            ++failures;
            continue;
        }
        // Two screens of one name from different folders would both land on one
        // bitmap; with -y the second would silently replace the first.
        if (written.count(bitmap) != 0) {
            TellAboutFile(messages, screen, "not converted: %s was already written from another screen in this run",
                          bitmap);
            ++failures;
            continue;
        }
        ConvertResult result = ConvertOne(RequestFor(options, static_cast<ScreenMode>(mode), screen, bitmap), &bar,
                                          terminal, messages);
        if (result == CONVERT_CANCELLED) return EXIT_INTERRUPTED;
        if (result == CONVERT_FAILED) ++failures;
        if (result == CONVERT_DONE) written.insert(bitmap);
    }
    return failures == 0 ? EXIT_CONVERTED : EXIT_SOME_FAILED;
}
