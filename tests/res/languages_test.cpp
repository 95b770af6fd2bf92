// The resources' languages: the user's language read from the locale variables
// as gettext reads them, the lookups' fallback to another language, and the
// program's own resources complete and alike in every language they have.
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/res/res_test_support.h"
#include "win16/languages.h"

namespace {

// MAKELANGID puts the sublanguage above the ten bits of the primary language, so Japanese (0x11,
// sublanguage 1) is 0x0411, American English (0x09, 1) is 0x0409 and British English (0x09, 2) is
// 0x0809. The two English ids therefore differ as WORDs and agree in their low ten bits.
constexpr WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
constexpr WORD kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr WORD kBritish = MAKELANGID(LANG_ENGLISH, 0x02);

// The arguments follow the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG. All four have the same type,
// so the compiler accepts a swapped pair: Locale("ja", "", "", "") sets LANGUAGE and leaves the
// locale itself unset, which gives no preference at all.
win16::LocaleSettings Locale(std::string language, std::string lcAll, std::string lcMessages, std::string lang) {
    return win16::LocaleSettings{std::move(language), std::move(lcAll), std::move(lcMessages), std::move(lang)};
}

// Words for failure messages. An id without a case of its own is printed in decimal, so British
// English would read "language 2057".
std::string LanguageName(WORD language) {
    switch (language) {
        case kJapanese: return "Japanese (0x0411)";
        case kEnglish: return "English (0x0409)";
        default: return "language " + std::to_string(language);
    }
}

struct PreferenceCase {
    const char* what;
    win16::LocaleSettings settings;
    // Locale names in order of preference, spelled as the variable gave them, with territory and
    // character set still attached. An empty list stands for the C locale, or for a LANGUAGE that
    // names nothing.
    std::vector<std::string> preferred;
};

// Two steps are pinned here. The locale is the first non-empty one of LC_ALL, LC_MESSAGES and
// LANG; then, unless that is C or POSIX, a non-empty LANGUAGE replaces it with its colon-separated
// list. So "de:C:ja" under de_DE.UTF-8 yields just "de", and ":" under ja_JP.UTF-8 yields an empty
// list, because a LANGUAGE of separators still counts as set and the locale is not taken up again.
TEST(LocalePreferences, AreReadAsGettextReadsThem) {
    const PreferenceCase cases[] = {
        {"LANG alone", Locale("", "", "", "ja_JP.UTF-8"), {"ja_JP.UTF-8"}},
        {"nothing set: the C locale", Locale("", "", "", ""), {}},
        {"LANG=C", Locale("", "", "", "C"), {}},
        {"LANG=POSIX", Locale("", "", "", "POSIX"), {}},
        {"LC_MESSAGES over LANG", Locale("", "", "ja_JP.eucJP", "en_US.UTF-8"), {"ja_JP.eucJP"}},
        {"LC_ALL over both", Locale("", "en_US.UTF-8", "ja_JP", "ja_JP"), {"en_US.UTF-8"}},
        {"LC_ALL=C over a Japanese LANG", Locale("", "C", "", "ja_JP.UTF-8"), {}},
        {"empty counts as unset", Locale("", "", "", "ja"), {"ja"}},
        {"LANGUAGE over the locale", Locale("en:ja", "", "", "ja_JP.UTF-8"), {"en", "ja"}},
        {"LANGUAGE alone is ignored under C", Locale("ja", "", "", ""), {}},
        {"LANGUAGE under C.UTF-8, which is no C locale", Locale("ja", "C.UTF-8", "", ""), {"ja"}},
        {"an entry C ends LANGUAGE's list", Locale("de:C:ja", "", "", "de_DE.UTF-8"), {"de"}},
        {"empty entries are skipped", Locale("::ja_JP:", "", "", "en_US.UTF-8"), {"ja_JP"}},
        {"LANGUAGE of only separators", Locale(":", "", "", "ja_JP.UTF-8"), {}},
    };
    for (const PreferenceCase& c : cases) {
        EXPECT_EQ(win16::PreferredLocales(c.settings), c.preferred) << c.what;
    }
}

struct ChoiceCase {
    const char* what;
    win16::LocaleSettings settings;
    // The languages on offer, in the order an image would hold them. The choice must come from
    // this list, or be LANG_NEUTRAL when it is empty.
    std::vector<WORD> available;
    WORD chosen;
};

// Matching goes by the whole language code before any territory, character set or modifier,
// without regard to case: "JA_JP" matches Japanese, while "jam_JM" must not match on its first two
// letters. With no match English is taken, and with no English either, whatever is there: en_US
// over {kJapanese} gives kJapanese, and ja_JP over {kBritish} gives kBritish.
TEST(LanguageChoice, JapaneseForJapaneseLocalesEnglishOtherwise) {
    const std::vector<WORD> both = {kJapanese, kEnglish};
    const ChoiceCase cases[] = {
        {"ja_JP.UTF-8", Locale("", "", "", "ja_JP.UTF-8"), both, kJapanese},
        {"ja without a territory", Locale("", "", "", "ja"), both, kJapanese},
        {"ja with a modifier", Locale("", "", "", "ja_JP.eucJP@cjknarrow"), both, kJapanese},
        {"upper case", Locale("", "", "", "JA_JP"), both, kJapanese},
        {"en_US", Locale("", "", "", "en_US.UTF-8"), both, kEnglish},
        {"en_GB takes the English there is", Locale("", "", "", "en_GB.UTF-8"), both, kEnglish},
        {"German: neither, so English", Locale("", "", "", "de_DE.UTF-8"), both, kEnglish},
        {"jam is Jamaican, not Japanese", Locale("", "", "", "jam_JM"), both, kEnglish},
        {"the C locale", Locale("", "", "", "C"), both, kEnglish},
        {"nothing set", Locale("", "", "", ""), both, kEnglish},
        {"LANGUAGE's first language the program has", Locale("fr:ja:en", "", "", "fr_FR.UTF-8"), both, kJapanese},
        {"LANGUAGE English over a Japanese LANG", Locale("en", "", "", "ja_JP.UTF-8"), both, kEnglish},
        {"LANGUAGE of languages the program lacks: English, not LANG",
         Locale("fr", "", "", "ja_JP.UTF-8"), both, kEnglish},
        {"LC_MESSAGES Japanese", Locale("", "", "ja_JP.UTF-8", "en_US.UTF-8"), both, kJapanese},
        {"English first in the image makes no difference", Locale("", "", "", "ja_JP"), {kEnglish, kJapanese},
         kJapanese},
        {"only Japanese available", Locale("", "", "", "en_US"), {kJapanese}, kJapanese},
        {"English of another country", Locale("", "", "", "ja_JP"), {kBritish}, kBritish},
        {"none available", Locale("", "", "", "ja_JP"), {}, LANG_NEUTRAL},
    };
    for (const ChoiceCase& c : cases) {
        EXPECT_EQ(win16::ChooseLanguage(c.settings, c.available), c.chosen) << c.what;
    }
}

// The code depends on the primary language alone, so both English ids give "en". An unknown
// language gives an empty string and not a null pointer. EXPECT_STREQ compares the characters,
// where EXPECT_EQ would compare the addresses.
TEST(LanguageChoice, CodesOfTheLanguagesTheLayerKnows) {
    EXPECT_STREQ(win16::LanguageCode(kJapanese), "ja");
    EXPECT_STREQ(win16::LanguageCode(kEnglish), "en");
    EXPECT_STREQ(win16::LanguageCode(kBritish), "en");
    EXPECT_STREQ(win16::LanguageCode(MAKELANGID(0x07, 0x01)), "");  // German
    EXPECT_STREQ(win16::LanguageCode(LANG_NEUTRAL), "");
}

// ---- Lookups in hand-made images ---------------------------------------------

// A string block (16 ids from (block - 1) * 16) holding `texts` by index, ASCII.
std::vector<uint8_t> StringBlock(const std::map<int, std::string>& texts) {
    std::vector<uint8_t> data;
    // All 16 slots are written, because a string's id follows from its position in the block. A
    // slot without a text is a single zero length word; leaving it out would shift each later
    // string to a lower id. A block with one text of five letters takes 16 + 5 = 21 words, or 42
    // bytes.
    for (int index = 0; index < 16; ++index) {
        auto found = texts.find(index);
        std::string text = found != texts.end() ? found->second : "";
        restest::PutWord(data, static_cast<uint16_t>(text.size()));
        // Each character becomes one 16-bit unit. The cast through uint8_t keeps a signed char
        // from being sign-extended, but it converts no encoding, which is why the texts must be
        // ASCII.
        for (char c : text) restest::PutWord(data, static_cast<uint8_t>(c));
    }
    return data;
}

// Strings 32 and 33 in Japanese, 32 alone in American and 34 alone in British
// English, given in that order.
std::vector<uint8_t> ThreeLanguageImage() {
    // Type 6 is RT_STRING and name 3 is the block, whose ids start at (3 - 1) * 16 = 32, so index
    // 2 is string 34. The three entries share type and name and differ in language alone, so a
    // loader that told entries apart by type and name would mix them up.
    return restest::ImageOf({
        [](std::vector<uint8_t>& out) {
            restest::AppendEntry(out, 6, 3, StringBlock({{0, "ja 32"}, {1, "ja 33"}}), kJapanese);
        },
        [](std::vector<uint8_t>& out) { restest::AppendEntry(out, 6, 3, StringBlock({{0, "en 32"}}), kEnglish); },
        [](std::vector<uint8_t>& out) { restest::AppendEntry(out, 6, 3, StringBlock({{2, "gb 34"}}), kBritish); },
    });
}

// The texts expected from lookups that name no language, and the language the locale should
// select. A text from a language other than `language` has been borrowed.
struct FallbackCase {
    const char* what;
    win16::LocaleSettings locale;
    WORD language;
    const char* string32;
    const char* string33;
    const char* string34;
};

TEST(ResourceLanguages, EachEntryKeepsItsLanguageAndAMissingOneComesFromAnother) {
    std::vector<uint8_t> image = ThreeLanguageImage();
    const FallbackCase cases[] = {
        // American English first, then British (the same language), then Japanese.
        {"American", Locale("", "", "", "en_US.UTF-8"), kEnglish, "en 32", "ja 33", "gb 34"},
        {"German, spoken as English", Locale("", "", "", "de_DE.UTF-8"), kEnglish, "en 32", "ja 33", "gb 34"},
        // Japanese first, then the others in the image's order.
        {"Japanese", Locale("", "", "", "ja_JP.UTF-8"), kJapanese, "ja 32", "ja 33", "gb 34"},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(win16::LoadResourceImage(image.data(), image.size(), c.locale));
        EXPECT_EQ(win16::ResourceLanguage(), c.language);
        // The list keeps the image's order whichever language was chosen; the chosen one is not
        // moved to the front.
        EXPECT_EQ(win16::ResourceLanguages(), (std::vector<WORD>{kJapanese, kEnglish, kBritish}));
        for (auto [id, expected] : {std::pair{32, c.string32}, std::pair{33, c.string33}, std::pair{34, c.string34}}) {
            const std::string* text = win16::FindString(static_cast<WORD>(id));
            ASSERT_NE(text, nullptr) << id;
            EXPECT_EQ(*text, expected) << id;
        }
        // String 35 has a slot in all three blocks, each of length zero. An empty slot must count
        // as a missing string, or string 33 under English would be found empty and not be borrowed
        // from Japanese.
        EXPECT_EQ(win16::FindString(35), nullptr);
    }
    // Exactly one language: nothing borrowed.
    ASSERT_NE(win16::FindString(32, kEnglish), nullptr);
    // The last case left Japanese as the chosen language, so this also shows that a language given
    // by the caller overrides the choice.
    EXPECT_EQ(*win16::FindString(32, kEnglish), "en 32");
    EXPECT_EQ(win16::FindString(33, kEnglish), nullptr);
    // Sharing a primary language does not help here: the American "en 32" is not lent to a lookup
    // that asks for British.
    EXPECT_EQ(win16::FindString(32, kBritish), nullptr);
    // The ids come from the slots that hold text. The Japanese block has 16 slots, and two of them
    // are listed.
    EXPECT_EQ(win16::StringIds(kJapanese), (std::vector<WORD>{32, 33}));
    EXPECT_EQ(win16::StringIds(kBritish), (std::vector<WORD>{34}));
}

// The good load comes first so that there is something to lose: after the failed one, the earlier
// resources must be gone and not linger. The last block's data is 42 bytes long, so cutting 8
// bytes leaves its header promising more than the image holds.
TEST(ResourceLanguages, NoneLoadedAfterAFailedLoad) {
    std::vector<uint8_t> image = ThreeLanguageImage();
    ASSERT_TRUE(win16::LoadResourceImage(image.data(), image.size(), Locale("", "", "", "ja_JP")));
    image.resize(image.size() - 8);  // into the last entry's data
    EXPECT_FALSE(win16::LoadResourceImage(image.data(), image.size(), Locale("", "", "", "ja_JP")));
    EXPECT_EQ(win16::ResourceLanguage(), LANG_NEUTRAL);
    EXPECT_TRUE(win16::ResourceLanguages().empty());
}

// ---- The program's own resources ---------------------------------------------

// "IDS_NOFILE" for 32: the names res/resource.h gives the strings.
std::map<WORD, std::string> StringNames() {
    std::ifstream header(PIXADOR_SOURCE_DIR "/res/resource.h");
    std::stringstream text;
    text << header.rdbuf();
    std::map<WORD, std::string> names;
    std::regex define(R"(#define\s+(IDS_\w+)\s+(\d+))");
    // The iterator keeps positions inside the string it searches, so the text needs a variable
    // that outlives the loop; passing text.str() directly would leave it pointing into a destroyed
    // temporary.
    std::string all = text.str();
    for (std::sregex_iterator it(all.begin(), all.end(), define), end; it != end; ++it) {
        names[static_cast<WORD>(std::stoi((*it)[2]))] = (*it)[1];
    }
    return names;
}

// Changes the letters a to z alone, so any other byte stays as it is. Resource names ignore case,
// and folding them makes two spellings of one name a single member of a set.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return text;
}

// The win16 layer holds one loaded image for the whole process, so SetUp loads the program's image
// afresh and no test depends on what ran before it. The bytes stay in image_ so that a test can
// load them again under another locale.
class ProgramLanguages : public ::testing::Test {
protected:
    void SetUp() override {
        image_ = restest::ProgramImage();
        ASSERT_FALSE(image_.empty());
        ASSERT_TRUE(win16::LoadResourceImage(image_.data(), image_.size(), Locale("", "", "", "ja_JP.UTF-8")));
    }
    std::vector<uint8_t> image_;
};

// (windres writes the entries of one name by language, English before Japanese.)
TEST_F(ProgramLanguages, AreJapaneseAndEnglish) {
    std::vector<WORD> languages = win16::ResourceLanguages();
    EXPECT_EQ(std::set<WORD>(languages.begin(), languages.end()), (std::set<WORD>{kJapanese, kEnglish}));
    // The set above hides repeats, so the count is checked as well: a language listed twice would
    // pass the first comparison and fail this one.
    EXPECT_EQ(languages.size(), 2u);
}

// Every string, dialog and menu that one language has, every other has too; the
// failure names each one missing and the language that lacks it.
TEST_F(ProgramLanguages, EveryStringDialogAndMenuIsInEveryLanguage) {
    // The first pass collects the union of names over all languages, and the second looks up each
    // name in each language. The lookups must name the language, since a plain one would borrow
    // from the other language and hide the gap.
    std::map<WORD, std::string> stringNames = StringNames();
    std::set<WORD> strings;
    std::set<std::string> dialogs, menus;
    for (WORD language : win16::ResourceLanguages()) {
        for (WORD id : win16::StringIds(language)) strings.insert(id);
        for (const win16::ResourceName& name : win16::DialogNames(language)) dialogs.insert(Upper(name.text));
        for (const win16::ResourceName& name : win16::MenuNames(language)) menus.insert(Upper(name.text));
    }
    ASSERT_FALSE(strings.empty());
    // The exact counts catch what the union cannot: a dialog or menu that is absent from both
    // languages would otherwise go unnoticed.
    ASSERT_EQ(dialogs.size(), 4u);
    ASSERT_EQ(menus.size(), 1u);
    // Gaps are gathered and compared once at the end, so one run shows them all, for example
    // "string 32 (IDS_NOFILE) has no English (0x0409) text".
    std::vector<std::string> missing;
    for (WORD language : win16::ResourceLanguages()) {
        for (WORD id : strings) {
            if (win16::FindString(id, language) == nullptr) {
                std::string name = stringNames.count(id) ? " (" + stringNames[id] + ")" : "";
                missing.push_back("string " + std::to_string(id) + name + " has no " + LanguageName(language) + " text");
            }
        }
        for (const std::string& dialog : dialogs) {
            if (win16::FindDialog(restest::Named(dialog.c_str()), language) == nullptr) {
                missing.push_back("dialog " + dialog + " has no " + LanguageName(language) + " template");
            }
        }
        for (const std::string& menu : menus) {
            if (win16::FindMenu(restest::Named(menu.c_str()), language) == nullptr) {
                missing.push_back("menu " + menu + " has no " + LanguageName(language) + " template");
            }
        }
    }
    EXPECT_EQ(missing, std::vector<std::string>{});
}

// A translation changes texts (and, where a text needs the room, a control's
// place and size), never what the program works with: the controls' classes, ids
// and styles, and the menus' commands.
TEST_F(ProgramLanguages, DialogsAndMenusAreAlikeInEveryLanguage) {
    for (const char* dialogName : {"OpenBox", "ConvBox", "AboutBox", "MakeBox"}) {
        SCOPED_TRACE(dialogName);
        const win16::DialogTemplate* japanese = win16::FindDialog(restest::Named(dialogName), kJapanese);
        const win16::DialogTemplate* english = win16::FindDialog(restest::Named(dialogName), kEnglish);
        ASSERT_TRUE(japanese != nullptr && english != nullptr);
        EXPECT_EQ(english->style, japanese->style);
        // The dialog's own size has to agree, although the controls inside may move: their
        // positions and sizes are deliberately left out of the loop below.
        EXPECT_EQ(english->cx, japanese->cx);
        EXPECT_EQ(english->cy, japanese->cy);
        // Controls are compared by index, so their order matters too. The assertion must stop the
        // test here, because the loop uses the English count to index both lists.
        ASSERT_EQ(english->items.size(), japanese->items.size());
        for (size_t i = 0; i < english->items.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(english->items[i].className, japanese->items[i].className);
            EXPECT_EQ(english->items[i].id, japanese->items[i].id);
            EXPECT_EQ(english->items[i].style, japanese->items[i].style);
            // The texts may differ, but not their kind: a control that names a resource by number
            // in one language must do so in the other.
            EXPECT_EQ(english->items[i].text.isNumber, japanese->items[i].text.isNumber);
        }
    }
    // A lambda cannot call itself by name, so it is held in a std::function that it captures by
    // reference. It returns void because ASSERT_EQ leaves the function with a bare return; that
    // ends the comparison of the current menu level, and the caller goes on with its next item.
    std::function<void(const std::vector<win16::MenuItemTemplate>&, const std::vector<win16::MenuItemTemplate>&)>
        alike = [&](const auto& a, const auto& b) {
            ASSERT_EQ(a.size(), b.size());
            for (size_t i = 0; i < a.size(); ++i) {
                EXPECT_EQ(a[i].id, b[i].id);
                EXPECT_EQ(a[i].flags, b[i].flags);
                alike(a[i].children, b[i].children);
            }
        };
    const win16::MenuTemplate* japanese = win16::FindMenu(restest::Named("PIXADORMENU"), kJapanese);
    const win16::MenuTemplate* english = win16::FindMenu(restest::Named("PIXADORMENU"), kEnglish);
    ASSERT_TRUE(japanese != nullptr && english != nullptr);
    alike(japanese->items, english->items);
}

// The texts that differ between the two, each in both languages.
struct TranslatedItem {
    const char* dialog;
    // Zero-based position in the template's list of items, not a control id. Inserting or
    // reordering controls in a dialog shifts these numbers.
    size_t item;
    const char* japanese;
    const char* english;
};

TEST_F(ProgramLanguages, DialogTextsAreTranslated) {
    const TranslatedItem items[] = {
        {"OpenBox", 2, "参照(&1)", "Browse &1"},
        {"OpenBox", 4, "参照(&2)", "Browse &2"},
        {"OpenBox", 7, "参照(&3)", "Browse &3"},
        {"ConvBox", 0, "変換中です．．．", "Converting..."},
        {"MakeBox", 2, "参照(&W)", "Bro&wse..."},
        {"MakeBox", 5, "参照(&E)", "Brows&e..."},
    };
    for (const TranslatedItem& t : items) {
        SCOPED_TRACE(t.english);
        const win16::DialogTemplate* japanese = win16::FindDialog(restest::Named(t.dialog), kJapanese);
        const win16::DialogTemplate* english = win16::FindDialog(restest::Named(t.dialog), kEnglish);
        ASSERT_TRUE(japanese != nullptr && english != nullptr);
        ASSERT_LT(t.item, english->items.size());
        EXPECT_EQ(japanese->items[t.item].text.text, t.japanese);
        EXPECT_EQ(english->items[t.item].text.text, t.english);
    }
}

// The locale the image is loaded under decides the language of every lookup.
TEST_F(ProgramLanguages, TheLocaleChoosesTheLanguageOfTheLookups) {
    ASSERT_TRUE(win16::LoadResourceImage(image_.data(), image_.size(), Locale("", "", "", "en_US.UTF-8")));
    EXPECT_EQ(win16::ResourceLanguage(), kEnglish);
    ASSERT_NE(win16::FindString(IDS_NOFILE), nullptr);
    EXPECT_EQ(*win16::FindString(IDS_NOFILE), "The file does not exist.");
    // The pointers are compared, not the contents: a lookup without a language must return the
    // very template stored for the chosen one.
    EXPECT_EQ(win16::FindDialog(restest::Named("OpenBox")), win16::FindDialog(restest::Named("OpenBox"), kEnglish));
    EXPECT_EQ(win16::FindMenu(restest::Named("pixadorMenu")), win16::FindMenu(restest::Named("PIXADORMENU"), kEnglish));

    // The same bytes are loaded again under another locale, which shows that the choice is made
    // anew at each load.
    ASSERT_TRUE(win16::LoadResourceImage(image_.data(), image_.size(), Locale("", "", "", "ja_JP.UTF-8")));
    EXPECT_EQ(win16::ResourceLanguage(), kJapanese);
    EXPECT_EQ(*win16::FindString(IDS_NOFILE), "ファイルが存在しません。");
    EXPECT_EQ(win16::FindDialog(restest::Named("OpenBox")), win16::FindDialog(restest::Named("OpenBox"), kJapanese));
    // Icons and the version block are shared by both.
    EXPECT_NE(win16::FindIcon(restest::Named("PIXADOR")), nullptr);
    // The version block is looked up without a language, under the Japanese choice, and must be
    // found whichever language its entry carries.
    EXPECT_NE(win16::FindVersion(), nullptr);
}

}  // namespace
