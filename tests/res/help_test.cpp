// The help document behind WinHelp's "PIXADOR.HLP": found in the program's
// language, and in both covering every mode the program reads and what the
// program's messages send the user to read.
#include <cstdio>
#include <regex>
#include <set>
#include <string>

#include "core/encode.h"
#include "core/modes.h"
#include "core/pixel_shape.h"
#include "tests/res/res_test_support.h"

namespace {

std::string DocumentText(const char* name) {
    std::vector<uint8_t> bytes = restest::ReadBytes(std::string(PIXADOR_SOURCE_DIR "/res/help/") + name);
    return std::string(bytes.begin(), bytes.end());
}

std::string HelpText() {
    std::string path = win16::FindHelpDocument("PIXADOR.HLP");
    std::vector<uint8_t> bytes = restest::ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(HelpDocument, IsFoundForTheHelpFileName) {
    std::string path = win16::FindHelpDocument("PIXADOR.HLP");
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(path.ends_with("/help/pixador.html")) << path;
    // The name may come with a directory and in any case.
    EXPECT_EQ(win16::FindHelpDocument("C:\\WINDOWS\\pixador.hlp"), path);
}

TEST(HelpDocument, IsMissingForOtherHelpFiles) {
    EXPECT_EQ(win16::FindHelpDocument("NOTEPAD.HLP"), "");
    EXPECT_EQ(win16::FindHelpDocument(""), "");
    EXPECT_EQ(win16::FindHelpDocument(".HLP"), "");
}

// Message 33 refers to the restrictions section and the save areas; the
// document must name the four kinds of screen file and the palette file.
TEST(HelpDocument, CoversTheScreenFilesAndTheSaveAreaRestriction) {
    std::string text = HelpText();
    ASSERT_FALSE(text.empty());
    for (const char* needed : {"制限事項", "id=\"restrictions\"", "0x0000–0xFA9F", "0x0000–0xD3FF", ".PL7",
                               "SCREEN 7", "SCREEN 8", "SCREEN 12", ".SC7", ".S?7", ".SC8", ".SCC", "インターレース",
                               "charset=\"utf-8\"", "href=\"#restrictions\""}) {
        EXPECT_NE(text.find(needed), std::string::npos) << needed;
    }
}

// What each single mode of the table needs said, in either language: its SCREEN
// number, its palette file's extension, and the video memory a BSAVE must cover,
// the picture's lines and (for a palette table) to the table's end.
std::vector<std::string> ModeFacts() {
    std::vector<std::string> facts;
    for (int value = 0; value < SCREEN_MODE_COUNT; ++value) {
        const ScreenModeRow& row = ModeRow(static_cast<ScreenMode>(value));
        if (row.fields != 1) continue;
        facts.push_back(std::string("SCREEN ") + row.screenNumber);
        char range[64];
        std::snprintf(range, sizeof range, "0x0000–0x%04X", static_cast<unsigned>(row.pictureBytes - 1));
        facts.push_back(range);
        // Every name the mode is read from: its extensions, SCREEN 2's and Graph Saurus's.
        for (const char* extension : row.commandLineNames.extensions) {
            if (extension != nullptr) facts.push_back(extension);
        }
        if (row.paletteExtension != nullptr) {
            facts.push_back(row.paletteExtension);
            std::snprintf(range, sizeof range, "0x0000–0x%04X", static_cast<unsigned>(row.paletteOffset + 31));
            facts.push_back(range);
        }
    }
    return facts;
}

struct DocumentCase {
    const char* file;
    const char* language;
    std::vector<std::string> words;  // the restrictions' heading, the interlaced pairs
};

const DocumentCase kDocuments[] = {
    {"pixador.html", "lang=\"ja\"", {"制限事項", "インターレース"}},
    {"pixador.en.html", "lang=\"en\"", {"Restrictions", "interlaced"}},
};

TEST(HelpDocuments, TellEveryModeThatTheProgramReads) {
    std::vector<std::string> facts = ModeFacts();
    ASSERT_GE(facts.size(), 20u);
    for (const DocumentCase& d : kDocuments) {
        SCOPED_TRACE(d.file);
        std::string text = DocumentText(d.file);
        ASSERT_FALSE(text.empty());
        for (const std::string& fact : facts) EXPECT_NE(text.find(fact), std::string::npos) << fact;
        for (const std::string& word : d.words) EXPECT_NE(text.find(word), std::string::npos) << word;
        for (const char* needed : {"id=\"restrictions\"", "href=\"#restrictions\"", "charset=\"utf-8\"", ".SC5",
                                   ".SC6", ".SC7", ".SC8", ".SCA", ".SCB", ".SCC", ".S?7", ".S?8", ".S?C", "*.S??",
                                   "SC7INT"}) {
            EXPECT_NE(text.find(needed), std::string::npos) << needed;
        }
        EXPECT_NE(text.find(d.language), std::string::npos);
    }
}

// The Convert dialog's button of every mode (SC5, SC5INT ...: "SC", the SCREEN
// number, INT for a pair), the Size menu's items and keys, and the pixel shapes
// with their dots and pixador-convert's words, in both documents.
TEST(HelpDocuments, TellTheDialogsModesAndTheSizeMenu) {
    std::vector<std::string> needed = {"Zoom In", "Zoom Out", "Ctrl++", "Ctrl+-", "Ctrl+0", "8×", "Square pixels",
                                       "60 Hz MSX pixels", "50 Hz MSX pixels", "--aspect", "id=\"size\"",
                                       "href=\"#size\""};
    for (int value = 0; value < SCREEN_MODE_COUNT; ++value) {
        const ScreenModeRow& row = ModeRow(static_cast<ScreenMode>(value));
        needed.push_back(std::string("SC") + row.screenNumber + (row.fields == 2 ? "INT" : ""));
    }
    for (int shape = 0; shape < PIXEL_SHAPE_COUNT; ++shape) {
        const DotShape& dot = DotShapeOf(static_cast<PixelShape>(shape));
        needed.push_back(dot.word);
        if (shape != SHAPE_SQUARE) needed.push_back(std::to_string(dot.width) + ":" + std::to_string(dot.height));
    }
    for (const DocumentCase& d : kDocuments) {
        SCOPED_TRACE(d.file);
        std::string text = DocumentText(d.file);
        for (const std::string& word : needed) EXPECT_NE(text.find(word), std::string::npos) << word;
        // No word is left of the dialog of four buttons.
        EXPECT_EQ(text.find("SC7, SC7INT, SC8 or SC12"), std::string::npos);
        EXPECT_EQ(text.find("SC7 / SC7INT / SC8 / SC12"), std::string::npos);
        EXPECT_EQ(text.find("only pairs of SCREEN 7"), std::string::npos);
        EXPECT_EQ(text.find("SCREEN 7 の組だけ"), std::string::npos);
    }
}

// Both tell Make MSX screen: the menu command, the pictures it reads, and the button
// of every mode the program makes pictures into.
TEST(HelpDocuments, TellTheMakingOfScreens) {
    std::vector<std::string> needed = {"id=\"make\"", "href=\"#make\"", "File → Make MSX screen…", "PNG", "JPEG",
                                       "BMP", "Dithering", "Floyd-Steinberg", "Atkinson", "Ordered"};
    for (const ScreenModeRow* row : ModesInScreenOrder()) {
        if (row->fields == 1 && EncodeModeOfScreen(row->mode, nullptr) >= 0) {
            needed.push_back(std::string("SC") + row->screenNumber);
        }
    }
    for (const DocumentCase& d : kDocuments) {
        SCOPED_TRACE(d.file);
        std::string text = DocumentText(d.file);
        for (const std::string& word : needed) EXPECT_NE(text.find(word), std::string::npos) << word;
    }
}

// The two documents tell the same figures: every address range and byte count
// of one is in the other.
TEST(HelpDocuments, GiveTheSameFiguresInBothLanguages) {
    auto figures = [](const std::string& text) {
        std::set<std::string> found;
        std::regex figure(R"(0x[0-9A-F]{4}–0x[0-9A-F]{4}|&amp;H[0-9A-F]+|\b\d{1,3}(,\d{3})+\b)");
        for (std::sregex_iterator it(text.begin(), text.end(), figure), end; it != end; ++it) found.insert(it->str());
        return found;
    };
    std::set<std::string> japanese = figures(DocumentText("pixador.html"));
    std::set<std::string> english = figures(DocumentText("pixador.en.html"));
    EXPECT_GT(japanese.size(), 15u);
    EXPECT_EQ(english, japanese);
}

// The English document holds no Japanese text.
TEST(HelpDocuments, TheEnglishOneIsEnglish) {
    std::string text = DocumentText("pixador.en.html");
    // Kana and kanji are three UTF-8 bytes from E3 80 80 to E9 BF BF; full- and
    // half-width forms EF BC 80 to EF BF AF.
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
        bool kana = byte(i) >= 0xE3 && byte(i) <= 0xE9;
        bool wide = byte(i) == 0xEF && byte(i + 1) >= 0xBC && byte(i + 1) <= 0xBF;
        EXPECT_FALSE(kana || wide) << "at byte " << i << ": " << text.substr(i > 20 ? i - 20 : 0, 60);
        if (kana || wide) break;
    }
}

// The document of the language the resources speak, else the original one.
TEST(HelpDocuments, FollowTheProgramsLanguage) {
    std::vector<uint8_t> image = restest::ProgramImage();
    struct Case {
        const char* lang;
        const char* document;
    } cases[] = {
        {"ja_JP.UTF-8", "/help/pixador.html"},
        {"en_US.UTF-8", "/help/pixador.en.html"},
        {"de_DE.UTF-8", "/help/pixador.en.html"},
        {"C", "/help/pixador.en.html"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(win16::LoadResourceImage(image.data(), image.size(), win16::LocaleSettings{"", "", "", c.lang}));
        std::string path = win16::FindHelpDocument("PIXADOR.HLP");
        EXPECT_TRUE(path.ends_with(c.document)) << c.lang << ": " << path;
        EXPECT_EQ(win16::FindHelpDocument("C:\\WINDOWS\\PIXADOR.HLP"), path) << c.lang;
    }
}

// Under an American locale (these tests run under one) the program's own choice.
TEST(EnglishHelpDocument, IsFoundForTheHelpFileName) {
    ASSERT_TRUE(win16::LoadProgramResources());
    std::string path = win16::FindHelpDocument("PIXADOR.HLP");
    EXPECT_TRUE(path.ends_with("/help/pixador.en.html")) << path;
    std::vector<uint8_t> bytes = restest::ReadBytes(path);
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("<title>PIXADOR Help</title>"), std::string::npos);
}

}  // namespace
