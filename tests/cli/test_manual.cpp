// The manual page of pixador-convert says what --help says: every option with
// its value, every mode, every exit status and every example. The page is read
// as groff renders it, so that a typo in its markup shows too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "core/modes.h"

namespace {

// The page as plain text on long lines (no hyphenation, no bold or underline),
// and what groff warned of.
struct Rendered {
    std::string text;
    std::string warnings;
};

Rendered Render(const std::string& page) {
    Rendered rendered;
    char warningsName[] = "/tmp/pixador-manual-XXXXXX";
    int warningsFile = mkstemp(warningsName);
    if (warningsFile < 0) return rendered;
    close(warningsFile);
    std::string warnings = warningsName;
    std::string command = "LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -rLL=200n -rHY=0 -P-c -P-b -P-u '" + page + "' 2>'" +
                          warnings + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return rendered;
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) rendered.text.append(chunk, got);
    pclose(pipe);
    if (FILE* file = std::fopen(warnings.c_str(), "r")) {
        for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) rendered.warnings.append(chunk, got);
        std::fclose(file);
    }
    std::remove(warnings.c_str());
    return rendered;
}

std::vector<std::string> HelpLines() {
    std::vector<std::string> lines;
    std::istringstream help(HelpText());
    for (std::string line; std::getline(help, line);) lines.push_back(line);
    return lines;
}

// The text of one section of the rendered page: from its heading to the next.
std::string Section(const std::string& text, const std::string& heading) {
    size_t start = text.find("\n" + heading + "\n");
    if (start == std::string::npos) return std::string();
    std::regex nextHeading("\n[A-Z][A-Z ]+\n");
    std::smatch next;
    // From the line feed before its first line, so that each line starts with one.
    std::string rest = text.substr(start + heading.size() + 1);
    if (std::regex_search(rest, next, nextHeading)) return rest.substr(0, static_cast<size_t>(next.position(0)));
    return rest;
}

class Manual : public ::testing::Test {
protected:
    void SetUp() override {
        page = Render(PIXADOR_SOURCE_DIR "/dist/man/pixador-convert.1");
        ASSERT_FALSE(page.text.empty()) << "groff rendered nothing (is groff installed?)";
    }
    Rendered page;
};

TEST_F(Manual, RendersWithoutWarnings) {
    EXPECT_EQ(page.warnings, "");
    EXPECT_NE(page.text.find("pixador-convert - turn MSX screen dumps into Windows .BMP files"), std::string::npos);
}

TEST_F(Manual, ListsEveryOptionOfTheHelpWithItsValue) {
    std::string options = Section(page.text, "OPTIONS");
    ASSERT_FALSE(options.empty()) << page.text;
    // "  -o, --output BITMAP   the bitmap ...", "      --no-pair         with -d ...",
    // "  -0, --null ...", and one whose value fills the column, told on the next line.
    std::regex optionLine("^  (?:(-[A-Za-z0-9]), |    )(--[a-z-]+)( [A-Z]+)?(?:  |$)");
    int found = 0;
    for (const std::string& line : HelpLines()) {
        std::smatch option;
        if (!std::regex_search(line, option, optionLine)) continue;
        ++found;
        std::string spelled = (option[1].matched ? option[1].str() + ", " : std::string()) + option[2].str() +
                              option[3].str();
        EXPECT_NE(options.find("       " + spelled + "\n"), std::string::npos) << spelled << " is not in OPTIONS";
    }
    EXPECT_GE(found, 9);
}

// Each option's heading is followed by what it does, not by an empty line (as a
// .TP whose text is only a list of values renders).
TEST_F(Manual, SaysSomethingRightUnderEveryOption) {
    std::string options = Section(page.text, "OPTIONS");
    std::istringstream lines(options);
    std::regex heading("^       (-[A-Za-z], )?--[a-z-]+( [A-Z]+)?$");
    int found = 0;
    for (std::string line, next; std::getline(lines, line);) {
        if (!std::regex_match(line, heading)) continue;
        ++found;
        ASSERT_TRUE(std::getline(lines, next)) << line;
        EXPECT_TRUE(next.rfind("              ", 0) == 0 && next.size() > 14) << line << " is followed by \"" << next << "\"";
    }
    EXPECT_GE(found, 9);
}

TEST_F(Manual, ListsEveryValueOfTheHelpsLists) {
    std::string options = Section(page.text, "OPTIONS");
    // The lines of a list of values, -m's and --colours': "  -m, --mode MODE
    // sc7     SCREEN 7, ...", "                        sc7int  SCREEN 7 interlaced ...",
    // "                        full     levels spread ...": a word, then two spaces.
    std::regex valueLine("^(?:  -[A-Za-z], --[a-z-]+ [A-Z]+ +|      --[a-z-]+ [A-Z]+ +|                        )"
                         "([a-z][a-z0-9]*)  +(\\S.*)$");
    int found = 0;
    for (const std::string& line : HelpLines()) {
        std::smatch value;
        if (!std::regex_search(line, value, valueLine)) continue;
        ++found;
        EXPECT_NE(options.find("\n              " + value[1].str() + " "), std::string::npos)
            << value[1] << " is not in OPTIONS";
        EXPECT_NE(options.find(value[2].str()), std::string::npos) << value[2];
    }
    EXPECT_GE(found, 6);
}

TEST_F(Manual, TellsEveryExitStatusOfTheHelp) {
    std::string help = HelpText();
    std::string status = Section(page.text, "EXIT STATUS");
    ASSERT_FALSE(status.empty()) << page.text;
    // "Exit status: 0 when ...; 1 when ...; 2 for ...; 130 when ..."
    size_t from = help.find("Exit status:");
    ASSERT_NE(from, std::string::npos);
    std::string told = help.substr(from, help.find("\n\n", from) - from);
    std::regex code("(?:: |; )([0-9]+) (?:when|for)");
    int found = 0;
    for (std::sregex_iterator it(told.begin(), told.end(), code), end; it != end; ++it) {
        ++found;
        EXPECT_NE(status.find("\n       " + (*it)[1].str() + " "), std::string::npos)
            << "status " << (*it)[1] << " is not in EXIT STATUS";
    }
    EXPECT_GE(found, 4);
}

TEST_F(Manual, ShowsEveryExampleOfTheHelp) {
    std::string examples = Section(page.text, "EXAMPLES");
    ASSERT_FALSE(examples.empty()) << page.text;
    std::vector<std::string> lines = HelpLines();
    int found = 0;
    bool inExamples = false;
    for (const std::string& line : lines) {
        if (line == "examples:") inExamples = true;
        if (!inExamples || line.rfind("  pixador-convert ", 0) != 0) continue;
        ++found;
        EXPECT_NE(examples.find(line.substr(2)), std::string::npos) << line.substr(2) << " is not in EXAMPLES";
    }
    EXPECT_GE(found, 4);
}

// The help's sentences made from the mode table, its lines joined: the names that
// select a mode and where the palette comes from.
std::string HelpSentence(const std::string& from, const std::string& to) {
    std::string help = HelpText();
    size_t start = help.find(from);
    size_t end = start == std::string::npos ? std::string::npos : help.find(to, start);
    if (end == std::string::npos) return "(not in the help: " + from + ")";
    return help.substr(start, end + to.size() - start);
}

// Text with every run of white space (line breaks, a justified line's spaces) as
// one space, for finding a sentence however it was set.
std::string Flat(const std::string& text) { return std::regex_replace(text, std::regex("\\s+"), " "); }

TEST_F(Manual, SaysWhatTheHelpSaysOfTheModesAndTheirNames) {
    std::string options = Flat(Section(page.text, "OPTIONS"));
    for (const std::string& sentence : {HelpSentence("Without -m the mode", "refused."),
                                        HelpSentence("the palette file to use in the modes", "-q).")}) {
        EXPECT_NE(options.find(Flat(sentence)), std::string::npos) << "OPTIONS lacks: " << Flat(sentence);
    }
    std::vector<std::string> screens;
    for (const ScreenModeRow* row : ModesInScreenOrder()) {
        if (row->fields == 1) screens.push_back(row->screenNumber);
    }
    std::string reads = "It reads SCREEN " + JoinWords(screens, ", ", " and ") + " dumps";
    EXPECT_NE(Flat(Section(page.text, "DESCRIPTION")).find(reads), std::string::npos) << "DESCRIPTION lacks: " << reads;
    // The modes pictures are made into: those of the table that have an encoder.
    std::vector<std::string> made;
    for (const ScreenModeRow* row : ModesInScreenOrder()) {
        if (row->fields == 1 && EncodeModeOfScreen(row->mode, nullptr) >= 0) made.push_back(row->screenNumber);
    }
    std::string makes = "Pictures are made into SCREEN " + JoinWords(made, ", ", " and ") + " screens";
    EXPECT_NE(Flat(Section(page.text, "DESCRIPTION")).find(makes), std::string::npos) << "DESCRIPTION lacks: " << makes;
}

// The window program's page tells the extensions and the last characters that
// View reads a mode from.
TEST(WindowManual, TellsEveryNameViewShows) {
    Rendered window = Render(PIXADOR_SOURCE_DIR "/dist/man/pixador.1");
    ASSERT_FALSE(window.text.empty()) << "groff rendered nothing (is groff installed?)";
    EXPECT_EQ(window.warnings, "");
    std::vector<std::string> extensions, same, other;  // ".S?7 or .GE7 SCREEN 7"; "7" of SCREEN 7; "A SCREEN 10"
    for (const ScreenModeRow* row : ModesInScreenOrder()) {
        if (row->fields != 1) continue;
        std::vector<std::string> names;
        for (const char* extension : row->viewNames.extensions) {
            if (extension != nullptr) names.push_back(extension);
        }
        if (!names.empty()) extensions.push_back(JoinWords(names, ", ", " or ") + " SCREEN " + row->screenNumber);
        std::string character = std::string(row->viewNames.characters).substr(0, 1);
        if (character.empty()) continue;
        if (character == row->screenNumber) {
            same.push_back(character);
        } else {
            other.push_back(character + " SCREEN " + row->screenNumber);
        }
    }
    std::string told = "says what it is, in any case (a ? stands for any character): " +
                       JoinWords(extensions, ", ", ", ") + "; else, as it always did, its last character says what it is: " +
                       JoinWords(same, ", ", " or ") + " that SCREEN, " + JoinWords(other, ", ", ", ") +
                       " (capital letters)";
    EXPECT_NE(Flat(window.text).find(told), std::string::npos) << "pixador(1) lacks: " << told;
}

}  // namespace
