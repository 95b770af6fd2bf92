// The main menu: its popups (one in another), commands, texts with their
// mnemonics and shortcut keys, separators, and the items checked or grey at start.
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/res/res_test_support.h"

namespace {

constexpr WORD kPopup = 0x0010;      // MF_POPUP
constexpr WORD kSeparator = 0x0800;  // MF_SEPARATOR
constexpr WORD kEnd = 0x0080;        // MF_END, never passed on
constexpr WORD kChecked = 0x0008;    // MF_CHECKED
constexpr WORD kGrayed = 0x0001;     // MF_GRAYED

struct ItemCase {
    const char* text;
    WORD id;
    WORD kind;    // 0, kSeparator or kPopup
    WORD state;   // kChecked, kGrayed: how the program starts
    std::vector<ItemCase> items;  // a popup's
};

ItemCase Command(const char* text, WORD id, WORD state = 0) { return {text, id, 0, state, {}}; }
ItemCase Separator() { return {"", 0, kSeparator, 0, {}}; }
ItemCase Popup(const char* text, std::vector<ItemCase> items) { return {text, 0, kPopup, 0, std::move(items)}; }

const std::vector<ItemCase> kMenu = {
    Popup("&File", {Command("&Converte...", IDM_CONVERT), Command("&View...", IDM_VIEW),
                    Command("&Make MSX screen…", IDM_MAKESCREEN), Separator(), Command("E&xit", IDM_EXIT)}),
    // Zoom 1 and square pixels, the start: zooming out is not possible there.
    Popup("&Size", {Command("&Fit Window", IDM_FITWINDOW), Separator(), Command("Zoom &In\tCtrl++", IDM_ZOOMIN),
                    Command("Zoom &Out\tCtrl+-", IDM_ZOOMOUT, kGrayed),
                    Popup("&Zoom", {Command("&1×\tCtrl+0", IDM_ZOOM1, kChecked), Command("&2×", IDM_ZOOM1 + 1),
                                    Command("&3×", IDM_ZOOM1 + 2), Command("&4×", IDM_ZOOM1 + 3),
                                    Command("&5×", IDM_ZOOM1 + 4), Command("&6×", IDM_ZOOM1 + 5),
                                    Command("&7×", IDM_ZOOM1 + 6), Command("&8×", IDM_ZOOM8)}),
                    Separator(), Command("&Square pixels", IDM_SHAPE_SQUARE, kChecked),
                    Command("&60 Hz MSX pixels", IDM_SHAPE_60HZ), Command("&50 Hz MSX pixels", IDM_SHAPE_50HZ)}),
    Popup("&Help", {Command("&Index", IDM_HELPINDEX), Command("&About...", IDM_ABOUT)}),
};

void ExpectItems(const std::vector<win16::MenuItemTemplate>& items, const std::vector<ItemCase>& expected) {
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const win16::MenuItemTemplate& item = items[i];
        const ItemCase& want = expected[i];
        SCOPED_TRACE(std::to_string(i) + " " + want.text);
        EXPECT_EQ(item.text, want.text);
        if (want.kind != kPopup) {
            EXPECT_EQ(item.id, want.id);
        }
        EXPECT_EQ(item.flags & (kSeparator | kPopup), want.kind);
        EXPECT_EQ(item.flags & (kChecked | kGrayed), want.state);
        EXPECT_FALSE(item.flags & kEnd);
        ExpectItems(item.children, want.items);
    }
}

class MainMenu : public restest::ProgramResources {};

TEST_F(MainMenu, HasThePopupsCommandsAndSeparatorInOrder) {
    // The window class asks for the menu under another spelling.
    const win16::MenuTemplate* menu = win16::FindMenu(restest::Named("pixadorMenu"));
    ASSERT_NE(menu, nullptr);
    ExpectItems(menu->items, kMenu);
}

TEST_F(MainMenu, IsFoundByItsNameInAnyCaseOnly) {
    EXPECT_NE(win16::FindMenu(restest::Named("PIXADORMENU")), nullptr);
    EXPECT_NE(win16::FindMenu(restest::Named("pixadormenu")), nullptr);
    EXPECT_EQ(win16::FindMenu(restest::Named("pixador")), nullptr);
    EXPECT_EQ(win16::FindMenu(restest::Numbered(1)), nullptr);
}

}  // namespace

namespace {

// The menu's texts have always been English: the English menu has the same ones.
class EnglishMainMenu : public restest::ProgramResources {};

TEST_F(EnglishMainMenu, HasTheSameTexts) {
    const win16::MenuTemplate* menu = win16::FindMenu(restest::Named("pixadorMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->items.size(), kMenu.size());
    for (size_t p = 0; p < kMenu.size(); ++p) {
        EXPECT_EQ(menu->items[p].text, kMenu[p].text);
        ASSERT_EQ(menu->items[p].children.size(), kMenu[p].items.size());
        for (size_t i = 0; i < kMenu[p].items.size(); ++i) {
            EXPECT_EQ(menu->items[p].children[i].text, kMenu[p].items[i].text);
            EXPECT_EQ(menu->items[p].children[i].id, kMenu[p].items[i].id);
        }
    }
}

}  // namespace
