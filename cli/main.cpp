// pixador-convert: MSX2 screen dumps to .BMP files from the command line.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "cli/batch.h"
#include "cli/info.h"
#include "cli/interrupt.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "pixador_version_notice.h"
#include "cli/screenlist.h"

namespace {

int UsageError(const std::string& problem) {
    // The problem may quote what was typed, control characters and all.
    std::fprintf(stderr, "pixador-convert: %s\n%s", EscapedName(problem.c_str()).c_str(), kUsageLine);
    return EXIT_USAGE;
}

}  // namespace

int main(int argc, char** argv) {
    CliOptions options;
    std::string problem;
    if (!ParseCommandLine(argc, argv, &options, &problem)) return UsageError(problem);
    if (options.help) {
        std::fputs(HelpText().c_str(), stdout);
        return EXIT_CONVERTED;
    }
    if (options.version) {
        std::printf("pixador-convert %s\n%s", PIXADOR_VERSION, PIXADOR_VERSION_NOTICE);
        return EXIT_CONVERTED;
    }
    CatchInterrupt();
    NameStore listed;
    if (options.filesFrom != nullptr) {
        int error = 0;
        switch (ReadScreenList(options.filesFrom, options.nulSeparated, &listed, &options.screens, &error)) {
            case LIST_READ: break;
            case LIST_INTERRUPTED: return EXIT_INTERRUPTED;
            case LIST_FAILED:
                TellAboutFile(stderr, options.filesFrom, "cannot read the list of screens: %s", std::strerror(error));
                return EXIT_SOME_FAILED;
        }
        if (!options.info && !CheckScreens(options, &problem)) return UsageError(problem);
    }
    if (options.info) return TellFileKinds(options, stdout, stderr);
    // The bar is for a person watching; redirected output gets only the messages.
    FILE* terminal = !options.quiet && isatty(STDERR_FILENO) ? stderr : nullptr;
    return ConvertAll(options, terminal, stderr);
}
