// The conversions of one command line, one screen (or interlaced pair) at a time.
#include "cli/batch.h"

#include <cstdlib>
#include <set>
#include <string>

#include "cli/convert.h"
#include "cli/messages.h"
#include "cli/plan.h"
#include "cli/progressbar.h"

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

ConvertRequest RequestFor(const CliOptions& options, const PlannedConversion& conversion) {
    ConvertRequest request{};
    request.mode = static_cast<ScreenMode>(conversion.mode);
    request.screen1 = conversion.screen1;
    request.screen2 = conversion.screen2;
    request.palette = options.palette;
    request.bitmap = conversion.bitmap.c_str();
    request.png = conversion.png;
    request.range = options.range;
    request.force = options.force;
    request.overwrite = options.overwrite;
    return request;
}

}  // namespace

int ConvertAll(const CliOptions& options, FILE* terminal, FILE* messages) {
    int failures = 0;
    std::set<std::string> written;
    for (const PlannedConversion& conversion : PlanConversions(options)) {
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
        ConvertResult result = ConvertOne(RequestFor(options, conversion), terminal, messages);
        if (result == CONVERT_CANCELLED) return EXIT_INTERRUPTED;
        if (result == CONVERT_FAILED) ++failures;
        if (result == CONVERT_DONE) written.insert(conversion.bitmap);
    }
    return failures == 0 ? EXIT_CONVERTED : EXIT_SOME_FAILED;
}
