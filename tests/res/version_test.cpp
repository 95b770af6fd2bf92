// The version block: numbers, operating system, flags, string table and translation.
#include "tests/res/res_test_support.h"

namespace {

class VersionBlock : public restest::ProgramResources {};

TEST_F(VersionBlock, NumbersAreOneThreeZeroZero) {
    const win16::VersionInfo* version = win16::FindVersion();
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->fileVersionMS, 0x00010003u);
    EXPECT_EQ(version->fileVersionLS, 0u);
    EXPECT_EQ(version->productVersionMS, 0x00010003u);
    EXPECT_EQ(version->productVersionLS, 0u);
}

TEST_F(VersionBlock, IsForSixteenBitWindowsWithNoFlags) {
    const win16::VersionInfo* version = win16::FindVersion();
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->fileOS, 0x00000001u);  // VOS_WINDOWS16
    EXPECT_EQ(version->fileFlags, 0u);
    EXPECT_EQ(version->fileType, 0x00000001u);  // VFT_APP
}

TEST_F(VersionBlock, HoldsTheJapaneseStringTableInOrder) {
    const win16::VersionInfo* version = win16::FindVersion();
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->stringTableKey, "041103A4");
    std::vector<std::pair<std::string, std::string>> expected = {
        {"FileDescription", "Pixador"},
        {"FileVersion", "1.30"},
        {"InternalName", "Pixador"},
        {"OriginalFilename", "Pixador.exe"},
    };
    EXPECT_EQ(version->strings, expected);
    std::vector<std::pair<WORD, WORD>> translations = {{0x0411, 0x03A4}};
    EXPECT_EQ(version->translations, translations);
}

}  // namespace
