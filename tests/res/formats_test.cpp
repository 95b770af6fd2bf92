// Template forms beyond the program's own script, compiled by windres from
// tests/res/fixtures/formats.rc: DLGTEMPLATEEX with its font, DS_SETFONT on a
// plain template, controls named by class string, a numbered icon as a
// control's text, and a popup inside a popup with item flags kept.
#include "res/rcdefs.h"
#include "tests/res/res_test_support.h"

namespace {

// Loads a compiled resource file from the build directory before each test, then checks the
// dialogs, menu and icon that the win16 lookups return. The lookups take only a name or number, so
// they depend on the load done in SetUp. Sizes and pointers are asserted before items are indexed,
// so a wrong template ends its test early.
constexpr WORD kGrayed = 0x0001, kChecked = 0x0008, kPopup = 0x0010;

class TemplateForms : public ::testing::Test {
protected:
    void SetUp() override {
        image = restest::ReadBytes(PIXADOR_BINARY_DIR "/res/formats.res");
        // A fatal failure in SetUp keeps the test body from running, so a missing file is reported
        // here and not as failed lookups.
        ASSERT_FALSE(image.empty());
        ASSERT_TRUE(win16::LoadResourceImage(image.data(), image.size()));
    }
    // A member and not a local of SetUp, so the bytes last through the test body.
    std::vector<uint8_t> image;
};

TEST_F(TemplateForms, ExtendedDialogWithFont) {
    const win16::DialogTemplate* dialog = win16::FindDialog(restest::Named("extended"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->caption, "拡張ﾀﾞｲｱﾛｸﾞ");
    EXPECT_EQ(dialog->style & (WS_POPUP | WS_CAPTION | DS_SETFONT), static_cast<DWORD>(WS_POPUP | WS_CAPTION | DS_SETFONT));
    EXPECT_EQ(dialog->x, 1);
    EXPECT_EQ(dialog->y, 2);
    EXPECT_EQ(dialog->cx, 100);
    EXPECT_EQ(dialog->cy, 50);
    EXPECT_TRUE(dialog->hasFont);
    EXPECT_EQ(dialog->pointSize, 9);
    EXPECT_EQ(dialog->faceName, "ＭＳ ゴシック");
    ASSERT_EQ(dialog->items.size(), 3u);

    const win16::DialogItemTemplate& button = dialog->items[0];
    EXPECT_EQ(button.className, "BUTTON");
    EXPECT_EQ(button.id, 7);
    EXPECT_EQ(button.text.text, "Go");
    // The low four bits hold the button's kind; the other style bits are left out of the
    // comparison.
    EXPECT_EQ(button.style & 0x0F, static_cast<DWORD>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(button.exStyle, 1u);
    EXPECT_EQ(button.x, 3);
    EXPECT_EQ(button.cx, 20);

    const win16::DialogItemTemplate& icon = dialog->items[1];
    EXPECT_EQ(icon.className, "STATIC");
    EXPECT_EQ(icon.id, -1);
    // The control's text can be a resource number instead of a string; here it names icon group 5,
    // which NumberedIconGroup looks up.
    EXPECT_TRUE(icon.text.isNumber);
    EXPECT_EQ(icon.text.number, 5);

    const win16::DialogItemTemplate& custom = dialog->items[2];
    EXPECT_EQ(custom.className, "MYCLASS");  // windres writes class names in upper case
    EXPECT_EQ(custom.id, 9);
    EXPECT_EQ(custom.y, -4);  // positions are signed
    EXPECT_TRUE(custom.style & WS_BORDER);
}

TEST_F(TemplateForms, PlainDialogWithFont) {
    const win16::DialogTemplate* dialog = win16::FindDialog(restest::Named("WithFont"));
    ASSERT_NE(dialog, nullptr);
    // A plain template stores its font as just a point size and a face name, without the weight
    // and italic fields of the extended form.
    EXPECT_TRUE(dialog->hasFont);
    EXPECT_EQ(dialog->pointSize, 8);
    EXPECT_EQ(dialog->faceName, "Helv");
    ASSERT_EQ(dialog->items.size(), 1u);
    EXPECT_EQ(dialog->items[0].className, "STATIC");
    EXPECT_EQ(dialog->items[0].id, 3);
    EXPECT_EQ(dialog->items[0].text.text, "x");
}

TEST_F(TemplateForms, NestedPopupKeepsItemFlags) {
    const win16::MenuTemplate* menu = win16::FindMenu(restest::Numbered(7));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->items.size(), 1u);
    const win16::MenuItemTemplate& top = menu->items[0];
    ASSERT_EQ(top.children.size(), 2u);
    const win16::MenuItemTemplate& sub = top.children[0];
    EXPECT_EQ(sub.text, "&Sub");
    // Only the popup bit is tested here, while the leaf items below must match their flags
    // exactly.
    EXPECT_TRUE(sub.flags & kPopup);
    ASSERT_EQ(sub.children.size(), 1u);
    EXPECT_EQ(sub.children[0].text, "&Deep");
    EXPECT_EQ(sub.children[0].id, 300);
    // The last item of a popup has an end marker in the stored template. Exact equality also shows
    // that the marker is not left in the flags.
    EXPECT_EQ(sub.children[0].flags, kGrayed);
    EXPECT_EQ(top.children[1].text, "&B");
    EXPECT_EQ(top.children[1].id, 200);
    EXPECT_EQ(top.children[1].flags, kChecked);
}

TEST_F(TemplateForms, NumberedIconGroup) {
    const win16::IconImage* icon = win16::FindIcon(restest::Numbered(5));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 32);
    // The number 5 and the name "5" are different keys.
    EXPECT_EQ(win16::FindIcon(restest::Named("5")), nullptr);
}

}  // namespace
