// Resource names as the API passes them: numbers in a pointer, "#n", or strings.
#include "res/resource.h"
#include "tests/res/res_test_support.h"

namespace {

struct NameCase {
    LPCSTR given;
    bool isNumber;
    WORD number;
    const char* text;
};

TEST(ResourceNames, ComeFromTheApiAsNumbersOrStrings) {
    const NameCase cases[] = {
        {MAKEINTRESOURCE(1), true, 1, ""},
        {MAKEINTRESOURCE(0xFFFF), true, 0xFFFF, ""},
        {"#101", true, 101, ""},
        {"#65535", true, 65535, ""},
        {"#65536", false, 0, "#65536"},  // too large for a number: a string
        {"#12a", false, 0, "#12a"},
        {"#", false, 0, "#"},
        {"OpenBox", false, 0, "OpenBox"},
        {"", false, 0, ""},
    };
    for (const NameCase& c : cases) {
        win16::ResourceName name = win16::ResourceNameFromApi(c.given);
        EXPECT_EQ(name.isNumber, c.isNumber) << c.text;
        if (c.isNumber) EXPECT_EQ(name.number, c.number);
        else EXPECT_EQ(name.text, c.text);
    }
}

class NamedLookups : public restest::ProgramResources {};

TEST_F(NamedLookups, FindWhatTheProgramAsksFor) {
    EXPECT_NE(win16::FindDialog(win16::ResourceNameFromApi("AboutBox")), nullptr);
    EXPECT_NE(win16::FindMenu(win16::ResourceNameFromApi("pixadorMenu")), nullptr);
    EXPECT_NE(win16::FindIcon(win16::ResourceNameFromApi("PIXADOR")), nullptr);
    // The script names these resources by string, so a number finds none of them.
    EXPECT_EQ(win16::FindDialog(win16::ResourceNameFromApi(MAKEINTRESOURCE(1))), nullptr);
    EXPECT_EQ(win16::FindIcon(win16::ResourceNameFromApi(MAKEINTRESOURCE(1))), nullptr);
}

}  // namespace
