// The progress bar's drawing and the bitmap names of a -d batch.
#include <gtest/gtest.h>

#include <string>

#include "cli/batch.h"
#include "cli/plan.h"
#include "cli/progressbar.h"
#include "jobs/filename.h"
#include "tests/cli/captured_output.h"

namespace {

struct NameCase {
    const char* directory;
    const char* screen;
    const char* bitmap;
};

TEST(BitmapNameInDirectory, ScreenNamePartWithItsExtensionReplaced) {
    const NameCase cases[] = {
        {"out", "GIRL.SC7", "out/GIRL.BMP"},
        {"out/", "pics/GIRL.SC8", "out/GIRL.BMP"},
        {"/tmp/x", "/a.b/c/card.scc", "/tmp/x/card.BMP"},
        {"out", "my.pic.S12", "out/my.BMP"},  // the extension starts at the first dot
        {"out", "NODOT", "out/NODOT.BMP"},
        {"out", "C:\\MSX\\GIRL.SC7", "out/GIRL.BMP"},
        // A hidden file's leading dots are its name's, not an extension's.
        {"out", ".x.SC8", "out/.x.BMP"},
        {"out", "pics/.girl.sc7", "out/.girl.BMP"},
        {"out", ".SC8", "out/.SC8.BMP"},
        {"out", "..x.y.SC8", "out/..x.BMP"},
    };
    for (const NameCase& c : cases) {
        char bitmap[FILE_NAME_BYTES];
        ASSERT_EQ(BitmapNameInDirectory(bitmap, sizeof bitmap, c.directory, c.screen, ".BMP"), 1) << c.screen;
        EXPECT_STREQ(bitmap, c.bitmap) << c.directory << " + " << c.screen;
    }
    char tiny[8];
    EXPECT_EQ(BitmapNameInDirectory(tiny, sizeof tiny, "out", "GIRL.SC7", ".BMP"), 0);
}

using BarOutput = cli_test::CapturedOutput;

TEST(ProgressBar, DrawsEachNewPercentOnceAndClearsItsLine) {
    BarOutput out;
    ProgressBar bar;
    BeginProgressBar(&bar, out.stream(), "A.SC8");
    ProgressSink sink = ProgressBarSink(&bar);
    for (int percent : {0, 0, 3, 5, 5, 50}) sink.Report(sink.context, percent);
    std::string text = out.Text();
    EXPECT_EQ(text.find("\rA.SC8 [........................................]   0%"), 0u) << text;
    EXPECT_NE(text.find("\rA.SC8 [####################....................]  50%"), std::string::npos) << text;
    // four distinct percents: four redraws, no more
    size_t redraws = 0;
    for (char c : text) redraws += c == '\r';
    EXPECT_EQ(redraws, 4u);
    EXPECT_FALSE(sink.IsCancelled(sink.context));
    EndProgressBar(&bar);
    EXPECT_EQ(out.Text().substr(text.size()), "\r\033[K");
}

TEST(ProgressBar, WithoutTerminalNothingIsDrawn) {
    ProgressBar bar;
    BeginProgressBar(&bar, nullptr, "A.SC8");
    ProgressSink sink = ProgressBarSink(&bar);
    sink.Report(sink.context, 10);
    EndProgressBar(&bar);
    EXPECT_EQ(bar.shown, -1);
}

}  // namespace
