// The program's icon, decoded from the compiled resources: a black outline, a
// blue band carrying MSX in light grey, and transparency everywhere else.
#include <set>

#include "tests/res/res_test_support.h"

namespace {

constexpr DWORD kBlack = 0xFF000000;
constexpr DWORD kBlue = 0xFF0000FF;
constexpr DWORD kLightGrey = 0xFFC0C0C0;

bool Transparent(DWORD pixel) { return (pixel >> 24) == 0; }

class ProgramIcon : public restest::ProgramResources {
protected:
    void SetUp() override {
        restest::ProgramResources::SetUp();
        icon = win16::FindIcon(restest::Named("PIXADOR"));
        ASSERT_NE(icon, nullptr);
        ASSERT_EQ(icon->width, 32);
        ASSERT_EQ(icon->height, 32);
        ASSERT_EQ(icon->pixels.size(), 32u * 32u);
    }
    DWORD At(int row, int column) const { return icon->pixels[row * 32 + column]; }

    const win16::IconImage* icon = nullptr;
};

TEST_F(ProgramIcon, IsOneSixteenColourImage) { EXPECT_EQ(icon->bitCount, 4); }

TEST_F(ProgramIcon, HasABlackOutline) {
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(At(0, i), kBlack) << "top, column " << i;
        EXPECT_EQ(At(31, i), kBlack) << "bottom, column " << i;
        EXPECT_EQ(At(i, 0), kBlack) << "left, row " << i;
        EXPECT_EQ(At(i, 31), kBlack) << "right, row " << i;
    }
}

TEST_F(ProgramIcon, IsTransparentAboveAndBelowTheBandAndBesideIt) {
    for (int row = 1; row <= 30; ++row) {
        bool bandRow = row >= 8 && row <= 23;
        for (int column = 1; column <= 30; ++column) {
            bool gap = column == 1 || column == 30;
            if (!bandRow || gap) {
                EXPECT_TRUE(Transparent(At(row, column))) << row << "," << column;
            }
        }
    }
}

TEST_F(ProgramIcon, BandIsBlueCarryingThreeLightGreyLetters) {
    std::set<int> greyColumns;
    int grey = 0;
    for (int row = 8; row <= 23; ++row) {
        for (int column = 2; column <= 29; ++column) {
            DWORD pixel = At(row, column);
            EXPECT_TRUE(pixel == kBlue || pixel == kLightGrey) << row << "," << column << " " << std::hex << pixel;
            if (pixel == kLightGrey) {
                ++grey;
                greyColumns.insert(column);
            }
        }
    }
    // Mostly band, with letters: neither colour may be a sliver.
    EXPECT_GT(grey, 60);
    EXPECT_LT(grey, 28 * 16 / 2);
    // Three letters side by side: the grey columns form three separate runs.
    int runs = 0;
    for (int column = 2; column <= 29; ++column) {
        if (greyColumns.count(column) && !greyColumns.count(column - 1)) ++runs;
    }
    EXPECT_EQ(runs, 3);
    // A letter touching the band's edge would merge with the gap and outline.
    for (int row = 8; row <= 23; ++row) {
        EXPECT_EQ(At(row, 2), kBlue);
        EXPECT_EQ(At(row, 29), kBlue);
    }
}

// The About box names the icon in lower case; names ignore case.
TEST_F(ProgramIcon, IsFoundUnderTheAboutBoxSpelling) {
    EXPECT_EQ(win16::FindIcon(restest::Named("pixador")), icon);
    EXPECT_EQ(win16::FindIcon(restest::Named("pixadorx")), nullptr);
}

// The committed icon is what windres embedded: the image bytes of the .ico
// (after its 6-byte directory and 16-byte entry) are the RT_ICON data.
TEST(IconFile, IsTheImageTheResourcesCarry) {
    std::vector<uint8_t> ico = restest::ReadBytes(PIXADOR_SOURCE_DIR "/res/pixador.ico");
    std::vector<uint8_t> image = restest::ProgramImage();
    ASSERT_GT(ico.size(), 22u);
    ASSERT_EQ(restest::Word(ico, 4), 1u) << "one image";
    std::optional<restest::EntryPlace> icon = restest::FirstOfType(image, 3);
    ASSERT_TRUE(icon.has_value());
    std::vector<uint8_t> embedded(image.begin() + icon->data, image.begin() + icon->data + icon->dataSize);
    EXPECT_EQ(std::vector<uint8_t>(ico.begin() + 22, ico.end()), embedded);
}

}  // namespace
