// pixador-convert's bash completion (dist/completion/pixador-convert), run by
// bash with Debian's bash-completion as a user's shell runs it: the -m words are
// the mode table's, the options those of --help, and each option and operand is
// offered the files it takes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "core/modes.h"
#include "tests/cli/fixtures.h"

namespace cli_test {
namespace {

// Runs the bash completion function in a bash of its own and compares what it offers with sets of
// expected words. Complete() writes a script that sets the COMP_ variables as if the words had
// been typed, calls the function and prints COMPREPLY one word a line. The expected words come
// from the mode table, from the help text or from a list written out by hand. The fixture has to
// fill its folder first, because the script changes into it before completing. As the words are
// held in sets, neither order nor repeats count.
const char kBashCompletion[] = "/usr/share/bash-completion/bash_completion";

using Words = std::set<std::string>;

// What completing the last of `words` offers, with the current folder `folder`.
Words Complete(const std::string& folder, const std::vector<std::string>& words) {
    // The script lies beside the folder, not in it, so it cannot turn up among the files offered.
    std::string script = folder + "/../complete.sh";
    {
        // The inner block closes the stream, and so flushes the script, before bash reads it.
        std::ofstream out(script);
        // Single quotes keep bash from expanding a path or word, so none of them may hold a single
        // quote itself.
        out << "source '" << kBashCompletion << "'\n"
            << "source '" << PIXADOR_SOURCE_DIR << "/dist/completion/pixador-convert'\n"
            << "cd '" << folder << "' || exit 1\n"
            << "COMP_WORDS=(";
        for (const std::string& word : words) out << " '" << word << "'";
        // COMP_CWORD is the last index: "pixador-convert", "-m" and "" give 2, since the quotes
        // keep the empty word as an element. The function then gets the command, the word being
        // completed and the one before it, as bash passes them.
        out << ")\nCOMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
            << "COMP_LINE=\"${COMP_WORDS[*]}\"\nCOMP_POINT=${#COMP_LINE}\n"
            << "_pixador_convert '" << PIXADOR_CONVERT << "' \"${COMP_WORDS[COMP_CWORD]}\" "
            << "\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
            << "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
    }
    Words offered;
    // Error messages join the output, so a script that complains offers extra words and fails the
    // comparison.
    FILE* pipe = popen(("bash '" + script + "' 2>&1").c_str(), "r");
    if (pipe == nullptr) return offered;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string word(line);
        if (!word.empty() && word.back() == '\n') word.pop_back();
        // With COMPREPLY empty, printf still prints one bare newline; dropping it makes "nothing
        // offered" an empty set.
        if (!word.empty()) offered.insert(word);
    }
    pclose(pipe);
    return offered;
}

class Completion : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kBashCompletion)) GTEST_SKIP() << "bash-completion is not installed";
        folder = dir.Path("files");
        std::filesystem::create_directory(folder);
        std::filesystem::create_directory(folder + "/pictures");
        // The names mix upper and lower case. notes.txt and n.ge9 are expected in none of the
        // offers, and the palettes only after -p.
        for (const char* name : {"A.SC5", "B.SC8", "c.scc", "D.S12", "LACE.S17", "E.SCA", "notes.txt", "SUNSET.PL7",
                                 "x.pla", "OUT.BMP", "out.png", "picture.jpg", "F.SC2", "g.grp", "h.sc3", "I.SC4",
                                 "J.SR5", "K.GE7", "L.SRS", "M.PL2", "n.ge9"}) {
            WriteBytes(folder + "/" + name, Bytes{0xFE});
        }
    }
    ScratchDirectory dir;
    std::string folder;
};

TEST_F(Completion, ModeWordsAreTheModeTables) {
    Words table;
    for (int mode = 0; mode < SCREEN_MODE_COUNT; ++mode) table.insert(ModeRow(static_cast<ScreenMode>(mode)).optionName);
    EXPECT_EQ(Complete(folder, {"pixador-convert", "-m", ""}), table);
    EXPECT_EQ(Complete(folder, {"pixador-convert", "--mode", "sc1"}), (Words{"sc10", "sc10int", "sc11", "sc11int",
                                                                              "sc12", "sc12int"}));
}

TEST_F(Completion, OptionsAreThoseOfTheHelp) {
    // "  -o, --output BITMAP   ...", "      --no-pair   ...": the long name of each.
    Words help;
    std::istringstream lines(HelpText());
    for (std::string line; std::getline(lines, line);) {
        // Both layouts put the long name at column 6: two spaces, "-o," and a space, or six
        // spaces.
        size_t at = line.rfind("  -", 0) == 0 && line[4] == ',' ? 6 : line.rfind("      --", 0) == 0 ? 6 : 0;
        if (at == 0 || line.compare(at, 2, "--") != 0) continue;
        // The name ends at the first character that is neither a small letter nor a hyphen:
        // "--output BITMAP" gives "--output". If nothing follows it, the length runs past the end
        // and substr stops there.
        help.insert(line.substr(at, line.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2) - at));
    }
    ASSERT_GE(help.size(), 10u);
    EXPECT_EQ(Complete(folder, {"pixador-convert", "--"}), help);
}

struct OfferCase {
    std::vector<std::string> words;
    Words offered;
};

TEST_F(Completion, EachOptionAndOperandIsOfferedWhatItTakes) {
    // What -o offers depends on the operand before it: pictures after A.SC5, screens after
    // picture.jpg. An option joined to its value, as in --colours=f, is one element of COMP_WORDS
    // here, and the offer is the value alone.
    const OfferCase cases[] = {
        // The screens, whatever the case of their names, the pictures made into
        // screens, and folders to go into.
        {{"pixador-convert", ""},
         {"A.SC5", "B.SC8", "c.scc", "D.S12", "LACE.S17", "E.SCA", "F.SC2", "g.grp", "h.sc3", "I.SC4", "J.SR5", "K.GE7",
          "L.SRS", "OUT.BMP", "out.png", "picture.jpg", "pictures"}},
        {{"pixador-convert", "-q", "L"}, {"LACE.S17", "L.SRS"}},
        {{"pixador-convert", "-p", ""},
         {"SUNSET.PL7", "x.pla", "M.PL2", "A.SC5", "B.SC8", "c.scc", "D.S12", "LACE.S17", "E.SCA", "F.SC2", "g.grp",
          "h.sc3", "I.SC4", "J.SR5", "K.GE7", "L.SRS", "pictures", "power-on"}},
        {{"pixador-convert", "-p", "po"}, {"power-on"}},
        {{"pixador-convert", "A.SC5", "-o", ""}, {"OUT.BMP", "out.png", "pictures"}},
        {{"pixador-convert", "picture.jpg", "-o", "A"}, {"A.SC5"}},
        {{"pixador-convert", "picture.jpg", "--preview", ""}, {"OUT.BMP", "out.png", "pictures"}},
        {{"pixador-convert", "--fit", ""}, {"crop", "pad", "stretch"}},
        {{"pixador-convert", "--aspect", ""}, {"square", "60hz", "50hz"}},
        {{"pixador-convert", "--dither", "o"}, {"ordered"}},
        {{"pixador-convert", "--background", ""}, {"black", "white"}},
        {{"pixador-convert", "A.SC5", "-d", ""}, {"pictures"}},
        {{"pixador-convert", "--colours", ""}, {"classic", "full"}},
        {{"pixador-convert", "--colours=f"}, {"full"}},
        {{"pixador-convert", "-t", ""}, {"bmp", "png"}},
        {{"pixador-convert", "--aspect", ""}, {"square", "60hz", "50hz"}},
        {{"pixador-convert", "--aspect=5"}, {"50hz"}},
        {{"pixador-convert", "-s", ""}, {}},
    };
    for (const OfferCase& c : cases) {
        std::string typed;
        for (const std::string& word : c.words) typed += word + " ";
        EXPECT_EQ(Complete(folder, c.words), c.offered) << typed;
    }
}

}  // namespace
}  // namespace cli_test
