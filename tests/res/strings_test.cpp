// The string table: every text the program shows, byte-exact in UTF-8.
#include <string>

#include "res/resource.h"
#include "tests/res/res_test_support.h"

namespace {

struct StringCase {
    WORD id;
    const char* expected;
};

constexpr StringCase kStrings[] = {
    {IDS_FILTER,
     "Screen 7 file(*.S?7;*.GE7)|*.S?7;*.GE7|Screen 8 file(*.S?8)|*.S?8|"
     "Screen 12 file(*.S?C;*.S12;*.SRS)|*.S?C;*.S12;*.SRS|Bitmapﾌｧｲﾙ(*.BMP)|*.BMP|"
     "MSX Screen File|*.S??;*.GRP;*.GE?|Screen 2 file(*.SC2;*.GRP)|*.SC2;*.GRP|Screen 3 file(*.SC3)|*.SC3|"
     "Screen 4 file(*.SC4)|*.SC4|すべてのﾌｧｲﾙ (*.*)|*.*|"},
    {IDS_NOFILE, "ファイルが存在しません。"},
    {IDS_SHORTDATA,
     "MSXのｽｸﾘｰﾝﾌｧｲﾙのｾｰﾌﾞ領域が足りません。変換を強行しますか？\n"
     "ｾｰﾌﾞ領域に関してはﾍﾙﾌﾟの制限事項等を参照して下さい。"},
    {IDS_NOMEMORY, "メモリ不足でファイルを読み込めません。"},
    {IDS_OVERWRITE, "既にファイルが存在します。\n上書きしますか？"},
    {IDS_CANNOTWRITE, "ビットマップファイルに書き込めません。"},
    {IDS_CANNOTREAD, "ファイルを読み込めません。"},
    {IDS_NOTAFILE, "通常のファイルではありません。"},
    {IDS_NOTSCREEN, "ＭＳＸのスクリーンファイルではありません。"},
    {IDS_TOOLARGE, "ファイルが大きすぎます。"},
    {IDS_LOADING, "読み込み中です．．．"},
    {IDS_NEEDSCREEN, "ＭＳＸのスクリーンファイルを指定して下さい。"},
    {IDS_NEEDSCREEN2, "ＭＳＸのスクリーンファイル２を指定して下さい。"},
    {IDS_NEEDBITMAP, "Ｂｉｔｍａｐファイルを指定して下さい。"},
    {IDS_CAPTION, "PIXADOR"},
    {IDS_NOIMAGEMEMORY, "メモリ不足です。"},
    {IDS_PICTUREFILTER, "画像ﾌｧｲﾙ(*.PNG;*.JPG;*.BMP)|*.PNG;*.JPG;*.JPEG;*.BMP|すべてのﾌｧｲﾙ (*.*)|*.*|"},
    {IDS_NEEDPICTURE, "画像ファイルを指定して下さい。"},
    {IDS_NEEDMADESCREEN, "作成するＭＳＸのスクリーンファイルを指定して下さい。"},
    {IDS_NOTPICTURE, "読み込める画像ファイル（ＰＮＧ、ＪＰＥＧ、ＢＭＰ）ではありません。"},
    {IDS_CANNOTWRITESCREEN, "スクリーンファイルに書き込めません。"},
};

// The same texts in English, which the program speaks under any locale but a
// Japanese one (these tests run under an American one).
constexpr StringCase kEnglishStrings[] = {
    {IDS_FILTER,
     "Screen 7 file(*.S?7;*.GE7)|*.S?7;*.GE7|Screen 8 file(*.S?8)|*.S?8|"
     "Screen 12 file(*.S?C;*.S12;*.SRS)|*.S?C;*.S12;*.SRS|Bitmap file(*.BMP)|*.BMP|"
     "MSX Screen File|*.S??;*.GRP;*.GE?|Screen 2 file(*.SC2;*.GRP)|*.SC2;*.GRP|Screen 3 file(*.SC3)|*.SC3|"
     "Screen 4 file(*.SC4)|*.SC4|All files (*.*)|*.*|"},
    {IDS_NOFILE, "The file does not exist."},
    {IDS_SHORTDATA,
     "The save area of the MSX screen file is too small. Convert it anyway?\n"
     "For the save area, see Restrictions in Help."},
    {IDS_NOMEMORY, "Not enough memory to read the file."},
    {IDS_OVERWRITE, "The file already exists.\nDo you want to overwrite it?"},
    {IDS_CANNOTWRITE, "Cannot write to the bitmap file."},
    {IDS_CANNOTREAD, "Cannot read the file."},
    {IDS_NOTAFILE, "This is not a regular file."},
    {IDS_NOTSCREEN, "This is not an MSX screen file."},
    {IDS_TOOLARGE, "The file is too large."},
    {IDS_LOADING, "Loading..."},
    {IDS_NEEDSCREEN, "Please specify the MSX screen file."},
    {IDS_NEEDSCREEN2, "Please specify MSX screen file 2."},
    {IDS_NEEDBITMAP, "Please specify the bitmap file."},
    {IDS_CAPTION, "PIXADOR"},
    {IDS_NOIMAGEMEMORY, "Not enough memory."},
    {IDS_PICTUREFILTER, "Picture file(*.PNG;*.JPG;*.BMP)|*.PNG;*.JPG;*.JPEG;*.BMP|All files (*.*)|*.*|"},
    {IDS_NEEDPICTURE, "Please specify the picture file."},
    {IDS_NEEDMADESCREEN, "Please specify the MSX screen file to make."},
    {IDS_NOTPICTURE, "This is not a picture that can be read (PNG, JPEG or BMP)."},
    {IDS_CANNOTWRITESCREEN, "Cannot write to the screen file."},
};

class StringTable : public restest::ProgramResources {};
class EnglishStringTable : public restest::ProgramResources {};

TEST_F(EnglishStringTable, HoldsEveryTextByteExact) {
    ASSERT_EQ(sizeof kEnglishStrings, sizeof kStrings) << "every string in both languages";
    for (const StringCase& c : kEnglishStrings) {
        SCOPED_TRACE(c.id);
        const std::string* text = win16::FindString(c.id);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(*text, c.expected);
    }
}

// The English filter splits as the Japanese one does: the Open dialog's filter
// numbers (FILTER_* in res/resource.h) name the same kinds of file in both.
TEST_F(EnglishStringTable, FilterHoldsTheSamePatternsAsTheJapanese) {
    auto patterns = [](const std::string& filter) {
        std::vector<std::string> parts;
        std::string part;
        for (char c : filter) {
            if (c == '|') {
                parts.push_back(part);
                part.clear();
            } else {
                part += c;
            }
        }
        std::vector<std::string> result;
        for (size_t i = 1; i < parts.size(); i += 2) result.push_back(parts[i]);
        return result;
    };
    const std::string* english = win16::FindString(IDS_FILTER);
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(patterns(*english), patterns(kStrings[0].expected));
    EXPECT_EQ(patterns(*english).size(), 9u);
}

TEST_F(StringTable, HoldsEveryTextByteExact) {
    for (const StringCase& c : kStrings) {
        SCOPED_TRACE(c.id);
        const std::string* text = win16::FindString(c.id);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(*text, c.expected);
    }
}

TEST_F(StringTable, HoldsNoOtherIds) {
    for (int id = 0; id <= 0xFFFF; ++id) {
        bool listed = false;
        for (const StringCase& c : kStrings) listed = listed || c.id == id;
        EXPECT_EQ(win16::FindString(static_cast<WORD>(id)) != nullptr, listed) << "string " << id;
    }
}

// The half-width katakana must stay half-width (U+FF66..U+FF9F, three UTF-8
// bytes EF BD xx / EF BE xx), not be widened to their full-width forms.
TEST_F(StringTable, KeepsHalfWidthKatakana) {
    const std::string* filter = win16::FindString(IDS_FILTER);
    ASSERT_NE(filter, nullptr);
    EXPECT_NE(filter->find("\xEF\xBE\x8C\xEF\xBD\xA7\xEF\xBD\xB2\xEF\xBE\x99"), std::string::npos);  // ﾌｧｲﾙ
    EXPECT_EQ(filter->find("ファイル"), std::string::npos);
}

// The Open dialog splits the filter on its last character; the split must give
// nine description/pattern pairs (FILTER_* of res/resource.h, then all files).
TEST_F(StringTable, FilterEndsWithItsSeparatorAndHoldsNinePairs) {
    const std::string* filter = win16::FindString(IDS_FILTER);
    ASSERT_NE(filter, nullptr);
    ASSERT_FALSE(filter->empty());
    char separator = filter->back();
    EXPECT_EQ(separator, '|');
    size_t parts = 0;
    for (char c : *filter) parts += c == separator;
    EXPECT_EQ(parts, 18u);
}

}  // namespace
