// The lists of modes kept outside the mode table agree with it: the README's table
// of files and its lists of names, the MIME types' globs, the desktop entry's and
// the thumbnailer's types. A mode added to the table and forgotten in one of them
// fails here, naming what is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/encode.h"
#include "core/modes.h"

namespace {

std::string ReadSource(const std::string& name) {
    std::ifstream in(std::string(PIXADOR_SOURCE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Prose with its lines joined (and their indentation gone), so that a list broken
// over two lines reads whole.
std::string Unwrapped(const std::string& text) { return std::regex_replace(text, std::regex("\n *"), " "); }

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::vector<const ScreenModeRow*> Singles() {
    std::vector<const ScreenModeRow*> singles;
    for (const ScreenModeRow* row : ModesInScreenOrder()) {
        if (row->fields == 1) singles.push_back(row);
    }
    return singles;
}

std::vector<std::string> Extensions(const ModeNames& names) {
    std::vector<std::string> extensions;
    for (const char* extension : names.extensions) {
        if (extension != nullptr) extensions.push_back(extension);
    }
    return extensions;
}

// The first of a name's characters that pixador-convert reads the mode from, as
// the lists show it; none for a mode told by its extensions alone.
std::string NameCharacter(const ScreenModeRow& row) { return std::string(row.commandLineNames.characters).substr(0, 1); }

// The palette files' extensions of the modes, each once, in SCREEN order.
std::vector<std::string> PaletteExtensions() {
    std::vector<std::string> extensions;
    for (const ScreenModeRow* row : Singles()) {
        if (row->paletteExtension != nullptr &&
            std::find(extensions.begin(), extensions.end(), row->paletteExtension) == extensions.end()) {
            extensions.push_back(row->paletteExtension);
        }
    }
    return extensions;
}

std::string Joined(const std::vector<std::string>& words, const std::string& before, const std::string& after,
                   const char* separator, const char* last) {
    std::vector<std::string> quoted;
    for (const std::string& word : words) quoted.push_back(before + word + after);
    return JoinWords(quoted, separator, last);
}

std::string MimeType(const ScreenModeRow& row) { return std::string("image/x-msx-screen") + row.screenNumber; }

// ---- README -------------------------------------------------------------------

// The rows of the README's table of files, from its heading to the first line that
// is no row.
std::vector<std::string> ReadmeTable() {
    std::vector<std::string> lines = Lines(ReadSource("README.md")), table;
    auto heading = std::find_if(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.rfind("| file (", 0) == 0; });
    if (heading == lines.end()) return table;
    for (auto line = heading + 2; line != lines.end() && line->rfind("|", 0) == 0; ++line) table.push_back(*line);
    return table;
}

TEST(ModeLists, TheReadmesTableHasARowForEverySingleScreen) {
    std::vector<std::string> table = ReadmeTable();
    ASSERT_FALSE(table.empty()) << "no table of files in README.md";
    std::vector<std::string> screens;
    for (const std::string& line : table) {
        if (line.find("| SCREEN ") != std::string::npos) screens.push_back(line);
    }
    std::vector<const ScreenModeRow*> singles = Singles();
    ASSERT_EQ(screens.size(), singles.size()) << "one row of the table for each single screen";
    for (size_t i = 0; i < singles.size(); ++i) {
        const ScreenModeRow& row = *singles[i];
        // | `*.SCC` (`C`) or `*.S12` | SCREEN 12 (MSX2+), 256×212, YJK colour | 256×212, 24-bit |
        std::vector<std::string> names;
        std::string character = NameCharacter(row);
        if (!character.empty()) names.push_back("`*.SC" + character + "` (`" + character + "`)");
        for (const std::string& extension : Extensions(row.commandLineNames)) names.push_back("`*" + extension + "`");
        std::string start = "| " + JoinWords(names, " or ", " or ") + " | SCREEN " + row.screenNumber;
        const ModeLayoutRow& layout = row.layout;
        std::string end = "| " + std::to_string(layout.imageWidth) + "×" + std::to_string(layout.imageHeight) + ", " +
                          std::to_string(layout.bitsPerPixel) + "-bit |";
        const std::string& line = screens[i];
        EXPECT_EQ(line.substr(0, start.size()), start) << row.optionName << ": the README's row is\n" << line;
        EXPECT_TRUE(line.size() > start.size() && (line[start.size()] == ',' || line[start.size()] == ' '))
            << row.optionName << ": " << line;
        EXPECT_TRUE(line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0)
            << row.optionName << ": the bitmap written is " << end << ", the README's row is\n" << line;
    }
    std::string palettes = "| " + Joined(PaletteExtensions(), "`*", "`", ", ", ", ") + " beside the screen |";
    EXPECT_TRUE(std::any_of(table.begin(), table.end(),
                            [&](const std::string& line) { return line.rfind(palettes, 0) == 0; }))
        << "no row " << palettes;
}

TEST(ModeLists, TheReadmesListsOfNamesAreTheTables) {
    std::string readme = Unwrapped(ReadSource("README.md"));
    std::vector<std::string> names, characters, words, view;
    for (const ScreenModeRow* row : Singles()) {
        std::string character = NameCharacter(*row);
        if (!character.empty()) {
            names.push_back("`.SC" + character + "`");
            characters.push_back("`" + character + "`");
        }
        for (const std::string& extension : Extensions(row->commandLineNames)) names.push_back("`" + extension + "`");
        words.push_back(std::string("`") + row->optionName + "`");
        std::string shown = std::string(row->viewNames.characters).substr(0, 1);
        // View's names: "`5`" where the character is the SCREEN's number, else "`A` SCREEN 10".
        if (!shown.empty()) {
            view.push_back("`" + shown + "`" + (shown == row->screenNumber ? "" : std::string(" SCREEN ") + row->screenNumber));
        }
    }
    std::vector<std::string> extensions;
    for (const ScreenModeRow* row : Singles()) {
        for (const std::string& extension : Extensions(row->commandLineNames)) extensions.push_back("`" + extension + "`");
    }
    const std::string expected[] = {
        // Installing: the MIME types' names.
        JoinWords(names, " ", " ") + ", any `.S?n`",
        "the palettes " + Joined(PaletteExtensions(), "`", "`", " ", " ") + ")",
        // -m: the words and the names.
        JoinWords(words, ", ", ", ") + ", or a pair's",
        "a last character " + JoinWords(characters, ", ", " or ") + " (either case)" +
            (extensions.empty() ? std::string(".")
                                : (extensions.size() == 1 ? ", or the extension " : ", or the extensions ") +
                                      JoinWords(extensions, ", ", " or ") + "."),
        // -p: the palette files.
        "(" + Joined(PaletteExtensions(), "`", "`", ", ", ", ") + ", as written or in lower case)",
        // View: the last characters it always read.
        "its last character in upper case (" + JoinWords(view, ", ", ", ") + ")",
    };
    for (const std::string& text : expected) EXPECT_NE(readme.find(text), std::string::npos) << "README.md lacks: " << text;
}

// The modes pictures are made into: those of the table that have an encoder, with
// the extensions their screens are written with.
TEST(ModeLists, TheReadmeTellsTheModesPicturesAreMadeInto) {
    std::string readme = Unwrapped(ReadSource("README.md"));
    std::vector<std::string> numbers, extensions;
    for (const ScreenModeRow* row : Singles()) {
        if (EncodeModeOfScreen(row->mode, nullptr) < 0) continue;
        numbers.push_back(row->screenNumber);
        // A screen written so is named as the command line names its mode: the
        // extension of a mode that no last character names (.SC2), else .SC and it.
        std::string character = NameCharacter(*row);
        extensions.push_back(character.empty() ? "`" + std::string(row->commandLineNames.extensions[0]) + "`"
                                               : "`.SC" + character + "`");
    }
    ASSERT_GE(numbers.size(), 7u);
    std::string made = "Pictures are made into SCREEN " + JoinWords(numbers, ", ", " and ");
    EXPECT_NE(readme.find(made), std::string::npos) << "README.md lacks: " << made;
    std::string names = "`DIR/<name>" + extensions[0].substr(1) + " (" +
                        JoinWords(std::vector<std::string>(extensions.begin() + 1, extensions.end()), ", ", ", ") + ")";
    EXPECT_NE(readme.find(names), std::string::npos) << "README.md lacks: " << names;
}

// ---- dist/ ----------------------------------------------------------------------

TEST(ModeLists, TheDesktopEntryAndTheThumbnailerTakeEveryScreenType) {
    std::string types;
    for (const ScreenModeRow* row : Singles()) types += MimeType(*row) + ";";
    for (const char* file : {"dist/pixador.desktop", "dist/pixador.thumbnailer"}) {
        std::vector<std::string> lines = Lines(ReadSource(file));
        auto line = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.rfind("MimeType=", 0) == 0; });
        ASSERT_NE(line, lines.end()) << file << " has no MimeType=";
        EXPECT_EQ(line->substr(9), types) << file;
    }
}

// Each glob of the MIME types with its weight ("" when it has none), by type.
std::map<std::string, std::set<std::string>> MimeGlobs() {
    std::string xml = ReadSource("dist/pixador-mime.xml");
    std::map<std::string, std::set<std::string>> globs;
    std::regex type("<mime-type type=\"([^\"]+)\">([\\s\\S]*?)</mime-type>");
    std::regex glob("<glob pattern=\"([^\"]+)\"(?: weight=\"([0-9]+)\")?/>");
    for (std::sregex_iterator t(xml.begin(), xml.end(), type), end; t != end; ++t) {
        std::set<std::string>& found = globs[(*t)[1]];
        std::string body = (*t)[2];
        for (std::sregex_iterator g(body.begin(), body.end(), glob); g != end; ++g) {
            found.insert((*g)[1].str() + ((*g)[2].matched ? " weight " + (*g)[2].str() : ""));
        }
    }
    return globs;
}

// Every name the MIME types claim for a screen (their globs are matched in any case)
// is one View shows in that screen's mode: the window takes what the desktop entry
// says it opens.
TEST(ModeLists, ViewTakesEveryNameTheMimeTypesClaim) {
    std::map<std::string, std::set<std::string>> globs = MimeGlobs();
    int checked = 0;
    for (const ScreenModeRow* row : Singles()) {
        for (const std::string& glob : globs[MimeType(*row)]) {
            std::string name = glob.substr(0, glob.find(' '));
            for (char& c : name) c = c == '*' ? 'P' : c == '?' ? '1' : c;
            for (const std::string& cased : {name, Upper(name)}) {
                EXPECT_EQ(ModeFromName(cased.c_str(), NAMES_OF_VIEW), row->mode) << cased << " of " << MimeType(*row);
                EXPECT_EQ(ModeFromName(cased.c_str(), NAMES_OF_COMMAND_LINE), row->mode) << cased;
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 40);
}

TEST(ModeLists, TheMimeTypesGlobEveryNameOfEveryScreen) {
    std::map<std::string, std::set<std::string>> globs = MimeGlobs();
    std::set<std::string> screenTypes;
    for (const auto& [name, patterns] : globs) {
        if (name.rfind("image/x-msx-screen", 0) == 0) screenTypes.insert(name);
    }
    std::set<std::string> expectedTypes;
    for (const ScreenModeRow* row : Singles()) {
        expectedTypes.insert(MimeType(*row));
        // Its characters' extensions, and any .S?n such as a field's, less weighty
        // than other programs' exact names; its whole extensions.
        std::set<std::string> expected;
        for (const char* c = row->commandLineNames.characters; *c != '\0'; ++c) {
            std::string character = Lower(std::string(1, *c));
            expected.insert("*.sc" + character);
            expected.insert("*.s?" + character + " weight 40");
        }
        for (const std::string& extension : Extensions(row->commandLineNames)) expected.insert("*" + Lower(extension));
        EXPECT_EQ(globs[MimeType(*row)], expected) << MimeType(*row) << " in dist/pixador-mime.xml";
    }
    EXPECT_EQ(screenTypes, expectedTypes) << "a type in dist/pixador-mime.xml for each single screen";
    std::set<std::string> palettes;
    for (const std::string& extension : PaletteExtensions()) palettes.insert("*" + Lower(extension));
    EXPECT_EQ(globs["application/x-msx-palette"], palettes) << "the palette files' globs";
}

}  // namespace
