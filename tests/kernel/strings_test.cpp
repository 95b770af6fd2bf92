// lstr* and wsprintf.
#include <gtest/gtest.h>

#include <string>

#include "win16/kernel.h"

namespace {

TEST(Strings, CopyCatLength) {
    char buffer[32];
    lstrcpy(buffer, "PIXADOR");
    lstrcat(buffer, " - ");
    lstrcat(buffer, "A:\\GIRL.SC8");
    EXPECT_STREQ(buffer, "PIXADOR - A:\\GIRL.SC8");
    EXPECT_EQ(lstrlen(buffer), 21);
    EXPECT_EQ(lstrlen(nullptr), 0);
    EXPECT_EQ(lstrlen("ファイル"), 12) << "UTF-8 bytes, not characters";
}

struct FormatCase {
    const char* format;
    int value;
    const char* expected;
};

TEST(Strings, WsprintfIntegers) {
    const FormatCase cases[] = {
        {"%d%%", 0, "0%"},      {"%d%%", 96, "96%"},   {"%d", -32768, "-32768"}, {"%5d|", 42, "   42|"},
        {"%-5d|", 42, "42   |"}, {"%05d", -42, "-0042"}, {"%x", 0xFA9F, "fa9f"},   {"%X", 0xFA9F, "FA9F"},
        {"%u", 65535, "65535"},  {"%ld", 162870, "162870"}, {"%i", 7, "7"},       {"%c", 'Z', "Z"},
    };
    for (const FormatCase& c : cases) {
        char buffer[64];
        int length = wsprintf(buffer, c.format, c.value);
        EXPECT_STREQ(buffer, c.expected) << c.format;
        EXPECT_EQ(length, static_cast<int>(std::string(c.expected).size())) << c.format;
    }
}

TEST(Strings, WsprintfStringsAndLimit) {
    char buffer[2048];
    wsprintf(buffer, "%s - %s", "PIXADOR", "ファイル");
    EXPECT_STREQ(buffer, "PIXADOR - ファイル");
    std::string longText(1500, 'x');
    EXPECT_EQ(wsprintf(buffer, "%s", longText.c_str()), 1023) << "never more than 1024 bytes with the NUL";
    EXPECT_EQ(std::string(buffer), std::string(1023, 'x'));
}

}  // namespace
