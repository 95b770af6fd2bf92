// LoadString's UTF-8 copies, icons and cursors.
#include <cstring>

#include "layer_fixture.h"

namespace layer_test {
namespace {

class StringsAndIcons : public LayerTest {};

// Each row: the buffer size and what it receives of "ファイルが存在しません。"
// (3-byte characters) or of an ASCII text.
TEST_F(StringsAndIcons, LoadStringCopiesWholeCharacters) {
    resources.strings[32] = "ファイルが存在しません。";
    resources.strings[16] = "Screen 7 file(*.S?7)|";
    struct Case {
        UINT id;
        int size;
        const char* expected;
    };
    const Case cases[] = {
        {32, 256, "ファイルが存在しません。"},
        {32, 37, "ファイルが存在しません。"},  // 36 bytes and the NUL
        {32, 36, "ファイルが存在しません"},
        {32, 8, "ファ"},  // 7 bytes of room: two characters, not two and a third
        {32, 3, ""},
        {32, 1, ""},
        {16, 7, "Screen"},
    };
    for (const Case& c : cases) {
        std::vector<char> buffer(c.size, 'Z');
        int length = LoadString(kInstance, c.id, buffer.data(), c.size);
        EXPECT_STREQ(buffer.data(), c.expected) << c.size;
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.expected))) << c.size;
    }
    char buffer[16] = "junk";
    EXPECT_EQ(LoadString(kInstance, 99, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(LoadString(kInstance, 32, nullptr, 0), 0);
}

TEST_F(StringsAndIcons, IconsAndCursors) {
    win16::IconImage picture;
    picture.width = picture.height = 32;
    picture.pixels.assign(32 * 32, 0xFF112233u);
    resources.icons["PIXADOR"] = picture;
    HICON icon = LoadIcon(kInstance, "pixador");
    ASSERT_NE(icon, 0);
    EXPECT_EQ(LoadIcon(kInstance, "PIXADOR"), icon);
    ASSERT_NE(win16::GetIconImage(icon), nullptr);
    EXPECT_EQ(win16::GetIconImage(icon)->pixels, picture.pixels);
    EXPECT_EQ(LoadIcon(kInstance, "missing"), 0);
    HICON system = LoadIcon(0, IDI_APPLICATION);
    ASSERT_NE(system, 0);
    EXPECT_EQ(win16::GetIconImage(system)->width, 32);
    EXPECT_NE(LoadCursor(0, IDC_ARROW), 0);
    EXPECT_EQ(LoadCursor(kInstance, "nothing"), 0);
    EXPECT_EQ(win16::GetIconImage(LoadCursor(0, IDC_ARROW)), nullptr) << "a cursor is not an icon";
}

}  // namespace
}  // namespace layer_test
