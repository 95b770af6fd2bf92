// Names on stderr: a name may hold anything but NUL, and what reaches a terminal
// must not be able to move its cursor, set its title or split a message in two.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "cli/batch.h"
#include "cli/messages.h"
#include "jobs/outfile.h"
#include "tests/cli/captured_output.h"
#include "tests/cli/fixtures.h"
#include "win16/kernel.h"

namespace cli_test {
namespace {

struct EscapeCase {
    const char* name;
    const char* shown;
};

TEST(EscapedName, ControlCharactersAndBrokenUtf8AreEscapedTextStays) {
    const EscapeCase cases[] = {
        {"GIRL.SC7", "GIRL.SC7"},
        {"my pics/GIRL 2.SC7", "my pics/GIRL 2.SC7"},
        {"a\033[2Jb", "a\\033[2Jb"},            // ESC: a terminal's commands start with it
        {"line\nbreak", "line\\nbreak"},
        {"tab\there", "tab\\there"},
        {"back\\slash", "back\\\\slash"},       // so that every escape reads one way back
        {"\a\b\r\x7f", "\\007\\010\\015\\177"},
        {"絵.SC7", "絵.SC7"},                    // UTF-8 text as it is
        {"\xef\xbd\xbd\xef\xbd\xb8\xef\xbe\x98.SC7", "\xef\xbd\xbd\xef\xbd\xb8\xef\xbe\x98.SC7"},  // ｽｸﾘ
        {"\xf0\x9f\x8e\xa8.SC8", "\xf0\x9f\x8e\xa8.SC8"},  // four bytes
        {"\xc2\x9b" "31m", "\\302\\23331m"},    // C1 CSI, obeyed by some terminals
        {"\xff\xfe", "\\377\\376"},             // no UTF-8 at all
        {"\xc0\xaf", "\\300\\257"},             // an overlong '/'
        {"\xed\xa0\x80", "\\355\\240\\200"},    // a surrogate
        {"\xe7\xb5", "\\347\\265"},             // cut short by the end of the name
        {"\xe7" "A", "\\347A"},                 // cut short by plain text
        {"\xf4\x90\x80\x80", "\\364\\220\\200\\200"},  // past U+10FFFF
        {"", ""},
    };
    for (const EscapeCase& c : cases) EXPECT_EQ(EscapedName(c.name), c.shown) << c.shown;
}

TEST(EscapedName, ReasonsForTheProgramsOwnErrors) {
    EXPECT_STREQ(DescribeFileError(ERROR_NOT_REGULAR_FILE), "not a regular file");
    EXPECT_STREQ(DescribeFileError(OUTPUT_DANGLING_LINK), "dangling symbolic link");
    EXPECT_STREQ(DescribeFileError(ENOENT), "No such file or directory");
}

TEST(EscapedNameRun, ANameWithControlCharactersStaysOnOneEscapedLine) {
    ScratchDirectory dir;
    std::string name = dir.Path("evil\033]0;owned\a\nname.SC8");
    RunResult run = RunConverter({name, "-o", dir.Path("OUT.BMP")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "pixador-convert: " + dir.Path("evil\\033]0;owned\\007\\nname.SC8") +
                              ": cannot open: No such file or directory\n");
}

TEST(EscapedNameRun, NamesInsideTheReasonAreEscapedToo) {
    ScratchDirectory dir;
    WriteScreenFile(dir.Path("a\tb.SC7"), NoiseBytes(60000, 1));  // no palette table, no .PL7
    RunResult run = RunConverter({dir.Path("a\tb.SC7"), "-o", dir.Path("OUT.BMP")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("there is no " + dir.Path("a\\tb.PL7")), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find('\t'), std::string::npos) << run.errors;
}

TEST(EscapedNameRun, TheProgressBarShowsTheNameEscaped) {
    ScratchDirectory dir;
    std::string screen = dir.Path("x\033[2J.SC8");
    WriteScreenFile(screen, NoiseBytes(54272, 2), 0xD3FF);
    CliOptions options;
    std::string out = dir.Path("out");
    std::filesystem::create_directory(out);
    options.directory = out.c_str();
    options.screens = {screen.c_str()};
    CapturedOutput terminal, messages;
    EXPECT_EQ(ConvertAll(options, terminal.stream(), messages.stream()), EXIT_CONVERTED) << messages.Text();
    EXPECT_NE(terminal.Text().find(dir.Path("x\\033[2J.SC8") + " ["), std::string::npos) << terminal.Text();
    EXPECT_EQ(terminal.Text().find("\033[2J"), std::string::npos) << "the screen is never cleared by a name";
}

}  // namespace
}  // namespace cli_test
