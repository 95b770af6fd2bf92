// pixador-convert and the window's Convert command write the same bytes for the
// same inputs: the window driven by a scripted user on the headless desktop, the
// converter run as a user runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/cli/fixtures.h"
#include "ui/appstate.h"
#include "ui/main.h"
#include "win16/headless/scripted_desktop.h"
#include "win16/resources.h"

namespace cli_test {
namespace {

using win16::headless::ScriptedDesktop;

struct ParityCase {
    const char* what;
    int mode;              // the radio button IDC_MODE_SC7 + mode
    const char* screen1;   // names in the scratch directory
    const char* screen2;   // SC7INT only
    size_t length1, length2;
    long paletteLength;    // a .PL7 beside screen1, -1 for none
    bool shortData;        // the window asks, and is answered Yes; the converter gets --force
};

const char* kModeOptions[] = {"sc7", "sc7int", "sc8", "sc12"};

void PrintTo(const ParityCase& c, std::ostream* out) { *out << c.what; }

class WindowParity : public ::testing::TestWithParam<ParityCase> {};

TEST_P(WindowParity, SameBytesAsTheWindowsConvert) {
    const ParityCase& c = GetParam();
    ScratchDirectory dir;
    WriteScreenFile(dir.Path(c.screen1), NoiseBytes(c.length1, 1));
    if (c.screen2 != nullptr) WriteScreenFile(dir.Path(c.screen2), NoiseBytes(c.length2, 2));
    if (c.paletteLength >= 0) {
        std::string stem = std::string(c.screen1).substr(0, std::string(c.screen1).find('.'));
        WriteBytes(dir.Path(stem + ".PL7"), NoiseBytes(static_cast<size_t>(c.paletteLength), 3));
    }

    ASSERT_TRUE(win16::LoadProgramResources());
    {
        ScriptedDesktop desktop;
        desktop.OnFailure([](const std::string& why) { ADD_FAILURE() << why; });
        ResetAppState();
        desktop.ChooseMenu(IDM_CONVERT).Click(IDC_MODE_SC7 + c.mode).EditText(IDC_SCREENFILE, dir.Path(c.screen1));
        if (c.screen2 != nullptr) desktop.EditText(IDC_SCREENFILE2, dir.Path(c.screen2));
        desktop.EditText(IDC_BITMAPFILE, dir.Path("WINDOW.BMP")).Click(IDOK);
        if (c.shortData) desktop.AnswerMessageBox(IDYES);
        desktop.ChooseMenu(IDM_EXIT);
        WinMain(1, 0, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        EXPECT_TRUE(desktop.ScriptFinished()) << desktop.StepsLeft() << " steps left";
        EXPECT_EQ(desktop.MessageBoxes().size(), c.shortData ? 1u : 0u);
    }

    std::vector<std::string> args = {"-m", kModeOptions[c.mode], dir.Path(c.screen1)};
    if (c.screen2 != nullptr) args.push_back(dir.Path(c.screen2));
    if (c.shortData) args.push_back("--force");
    args.insert(args.end(), {"-o", dir.Path("CLI.BMP")});
    RunResult run = RunConverter(args);
    ASSERT_EQ(run.status, 0) << run.errors;

    if (c.shortData) {
        // The window asked; without --force the converter refuses the same files.
        std::vector<std::string> unforced = args;
        unforced.erase(std::find(unforced.begin(), unforced.end(), "--force"));
        unforced.back() = dir.Path("REFUSED.BMP");
        EXPECT_EQ(RunConverter(unforced).status, 1);
        EXPECT_FALSE(Exists(dir.Path("REFUSED.BMP")));
    }

    Bytes window = ReadBytes(dir.Path("WINDOW.BMP"));
    ASSERT_FALSE(window.empty()) << "the window wrote nothing";
    EXPECT_EQ(ReadBytes(dir.Path("CLI.BMP")), window) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowParity,
    ::testing::Values(ParityCase{"SC7, palette from the dump", 0, "A.SC7", nullptr, 64160, 0, -1, false},
                      ParityCase{"SC7 with a .PL7 beside it", 0, "B.SC7", nullptr, 64160, 0, 32, false},
                      ParityCase{"SC7 short, no palette, Yes", 0, "C.SC7", nullptr, 30000, 0, -1, true},
                      ParityCase{"SC7 interlaced", 1, "D.SC7", "E.SC7", 64160, 64160, -1, false},
                      ParityCase{"SC7 interlaced, second short, Yes", 1, "F.SC7", "G.SC7", 64160, 54272, -1, true},
                      ParityCase{"SC8", 2, "H.SC8", nullptr, 54272, 0, -1, false},
                      ParityCase{"SC12", 3, "I.SCC", nullptr, 54272, 0, -1, false},
                      ParityCase{"SC12 short, Yes", 3, "J.SCC", nullptr, 50000, 0, -1, true},
                      ParityCase{"SC7 with a 31-byte .PL7, Yes", 0, "K.SC7", nullptr, 64160, 0, 31, true}),
    [](const ::testing::TestParamInfo<ParityCase>& info) { return std::string(1, info.param.screen1[0]); });

}  // namespace
}  // namespace cli_test
