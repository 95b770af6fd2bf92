// The help document behind WinHelp's "PIXADOR.HLP": found, and covering what the
// program's messages send the user to read.
#include <string>

#include "tests/res/res_test_support.h"

namespace {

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

}  // namespace
