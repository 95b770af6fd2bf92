// The committed res/pixador.ico is exactly what tools/make_icon.cpp writes, so
// the icon can always be regenerated from its source.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "tests/res/res_test_support.h"

namespace {

TEST(IconMaker, WritesTheCommittedIcon) {
    // Named by process, so that test runs side by side do not share the file.
    std::filesystem::path output =
        std::filesystem::temp_directory_path() / ("pixador-icon-" + std::to_string(getpid()) + ".ico");
    std::string command = std::string("'") + PIXADOR_BINARY_DIR "/make-icon' '" + output.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<uint8_t> made = restest::ReadBytes(output.string());
    std::filesystem::remove(output);
    std::vector<uint8_t> committed = restest::ReadBytes(PIXADOR_SOURCE_DIR "/res/pixador.ico");
    ASSERT_FALSE(committed.empty());
    EXPECT_EQ(made, committed);
}

TEST(IconMaker, RefusesAMissingOutputName) {
    std::string command = std::string("'") + PIXADOR_BINARY_DIR "/make-icon' 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
}

}  // namespace
