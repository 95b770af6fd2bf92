// windres takes the second byte of a Shift-JIS character for a backslash when it
// is 0x5C and a quote or an escape follows, and corrupts the string. The build
// converts every script to UTF-8 first; this fixture, compiled by the same rule,
// puts such characters exactly where the damage would occur.
#include <string>

#include "tests/res/res_test_support.h"

namespace {

constexpr const char* kFixture = PIXADOR_SOURCE_DIR "/tests/res/fixtures/hazard.rc";
constexpr const char* kCompiled = PIXADOR_BINARY_DIR "/res/hazard.res";

struct HazardCase {
    WORD id;
    const char* expected;
};

constexpr HazardCase kTexts[] = {
    {1, "ソ"},
    {2, "表\n示"},
    {3, "ﾌｧｲﾙの一覧表"},
    {4, "能\\十"},
    {5, "ｽｸﾘｰﾝ予"},
    {6, "申\"構"},
};

// The fixture must really contain the hazard, or the test below proves nothing:
// a lead byte, then 0x5C, then '"' or '\'.
TEST(ShiftJisHazard, FixtureHoldsTrailBytes5CBeforeQuotesAndBackslashes) {
    std::vector<uint8_t> script = restest::ReadBytes(kFixture);
    ASSERT_FALSE(script.empty());
    int beforeQuote = 0, beforeBackslash = 0;
    for (size_t i = 0; i + 2 < script.size(); ++i) {
        uint8_t lead = script[i];
        bool isLead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
        if (!isLead) continue;
        if (script[i + 1] == 0x5C) {
            beforeQuote += script[i + 2] == '"';
            beforeBackslash += script[i + 2] == '\\';
        }
        ++i;  // skip the trail byte: it is no lead byte of its own
    }
    EXPECT_GE(beforeQuote, 4);
    EXPECT_GE(beforeBackslash, 2);
}

TEST(ShiftJisHazard, ConvertedScriptKeepsEveryText) {
    std::vector<uint8_t> image = restest::ReadBytes(kCompiled);
    ASSERT_FALSE(image.empty()) << kCompiled;
    ASSERT_TRUE(win16::LoadResourceImage(image.data(), image.size()));
    for (const HazardCase& c : kTexts) {
        const std::string* text = win16::FindString(c.id);
        ASSERT_NE(text, nullptr) << c.id;
        EXPECT_EQ(*text, c.expected) << c.id;
    }
}

}  // namespace

namespace {

// The script itself stays in code page 932: the katakana of "Bitmapﾌｧｲﾙ" are
// the single bytes CC A7 B2 D9 (in UTF-8 they would take twelve), and the
// pragma the build rewrites names 932.
TEST(StoredScript, IsInCodePage932) {
    std::vector<uint8_t> script = restest::ReadBytes(PIXADOR_SOURCE_DIR "/res/pixador.rc");
    std::string text(script.begin(), script.end());
    EXPECT_NE(text.find("Bitmap\xCC\xA7\xB2\xD9(*.BMP)"), std::string::npos);
    EXPECT_NE(text.find("#pragma code_page(932)"), std::string::npos);
    EXPECT_EQ(text.find("\xEF\xBE\x8C"), std::string::npos);  // no UTF-8 "ﾌ"
}

}  // namespace
