// The conversions of one command line, one screen (or interlaced pair) at a time.
#include "cli/batch.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "cli/convert.h"
#include "cli/messages.h"
#include "cli/plan.h"
#include "cli/progressbar.h"

namespace {

// The `index`th of `count` conversions, on the run's one progress bar.
ConvertResult ConvertOne(const ConvertRequest& request, ProgressBar* bar, int index, int count, FILE* terminal,
                         FILE* messages) {
    std::string shownName = EscapedName(request.screen1);
    NextProgressBarScreen(bar, shownName.c_str(), index, count);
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

ConvertRequest RequestFor(const CliOptions& options, const PlannedConversion& conversion) {
    ConvertRequest request{};
    request.mode = static_cast<ScreenMode>(conversion.mode);
    request.screen1 = conversion.screen1;
    request.screen2 = conversion.screen2;
    request.palette = options.palette;
    request.bitmap = conversion.bitmap.c_str();
    request.png = conversion.png;
    request.thumbnailSize = options.thumbnailSize;
    request.range = options.range;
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

int ConvertAll(const CliOptions& options, FILE* terminal, FILE* messages) {
    if (options.directory != nullptr && !MakeDirectoryIfMissing(options.directory, messages)) return EXIT_SOME_FAILED;
    int failures = 0;
    std::set<std::string> written;
    std::vector<PlannedConversion> conversions = PlanConversions(options);
    ProgressBar bar;
    BeginProgressBar(&bar, terminal, nullptr);
    for (size_t i = 0; i < conversions.size(); ++i) {
        const PlannedConversion& conversion = conversions[i];
        if (!conversion.problem.empty()) {
            std::fputs(conversion.problem.c_str(), messages);
            ++failures;
            continue;
        }
        // Two screens of one name from different folders would both land on one
        // bitmap; with -y the second would silently replace the first.
        if (written.count(conversion.bitmap) != 0) {
            TellAboutFile(messages, conversion.screen1,
                          "not converted: %s was already written from another screen in this run",
                          EscapedName(conversion.bitmap.c_str()).c_str());
            ++failures;
            continue;
        }
        ConvertResult result = ConvertOne(RequestFor(options, conversion), &bar, static_cast<int>(i) + 1,
                                          static_cast<int>(conversions.size()), terminal, messages);
        if (result == CONVERT_CANCELLED) return EXIT_INTERRUPTED;
        if (result == CONVERT_FAILED) ++failures;
        if (result == CONVERT_DONE) written.insert(conversion.bitmap);
    }
    return failures == 0 ? EXIT_CONVERTED : EXIT_SOME_FAILED;
}
