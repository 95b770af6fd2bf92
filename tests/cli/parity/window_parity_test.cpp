// pixador-convert and the window's Convert command write the same bytes for the
// same inputs: the window driven by a scripted user on the headless desktop, the
// converter run as a user runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "core/modes.h"
#include "core/pixel_shape.h"
#include "res/resource.h"
#include "tests/cli/fixtures.h"
#include "tests/support/decoded_image.h"
#include "ui/appstate.h"
#include "ui/main.h"
#include "win16/headless/scripted_desktop.h"
#include "win16/presentation.h"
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


// Every mode of the table through the dialog as a user goes: a single screen's
// name typed key by key checks its mode (its name as View reads it, in lower case
// for every other mode), a pair's button clicked first and its two names typed
// then; the converted file is pixador-convert's with the mode's -m word.
struct EveryModeCase {
    ScreenMode mode;
};

void PrintTo(const EveryModeCase& c, std::ostream* out) { *out << ModeRow(c.mode).optionName; }

// A name of `row`'s screens: its first View extension ('?' as 'C'), else its
// View character after ".SC"; lower case when asked.
std::string NameOfMode(const ScreenModeRow& row, const char* stem, bool lower) {
    std::string extension = row.viewNames.extensions[0] != nullptr ? row.viewNames.extensions[0]
                                                                   : std::string(".SC") + row.viewNames.characters[0];
    std::string name = stem + extension;
    for (char& c : name) {
        if (c == '?') c = 'C';
        if (lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

class EveryModeParity : public ::testing::TestWithParam<EveryModeCase> {};

TEST_P(EveryModeParity, TheTypedNameChecksTheModeAndTheFileIsTheConvertersOwn) {
    const ScreenModeRow& row = ModeRow(GetParam().mode);
    // A pair's fields are named as its single screens are.
    const ScreenModeRow* single = &row;
    for (const ScreenModeRow* other : ModesInScreenOrder()) {
        if (other->pairMode == row.mode) single = other;
    }
    const bool lower = row.mode % 2 == 1;
    ScratchDirectory dir;
    std::string screen1 = dir.Path(NameOfMode(*single, "FIRST", lower));
    std::string screen2 = dir.Path(NameOfMode(*single, "SECOND", lower));
    WriteScreenFile(screen1, NoiseBytes(0xFAA0, 11 + row.mode));
    if (row.fields == 2) WriteScreenFile(screen2, NoiseBytes(0xFAA0, 41 + row.mode));

    ASSERT_TRUE(win16::LoadProgramResources());
    int checkedAfterTyping = 0;
    {
        ScriptedDesktop desktop;
        desktop.OnFailure([](const std::string& why) { ADD_FAILURE() << why; });
        ResetAppState();
        // The dialog starts in SCREEN 8 (neither this mode nor SCREEN 7, the start's).
        appState.screenMode = row.mode == SC8 ? SC12 : SC8;
        desktop.ChooseMenu(IDM_CONVERT);
        if (row.fields == 2) desktop.Click(IDC_MODE_SC7 + row.mode);
        desktop.TypeText(IDC_SCREENFILE, screen1);
        if (row.fields == 2) desktop.TypeText(IDC_SCREENFILE2, screen2);
        desktop.TypeText(IDC_BITMAPFILE, dir.Path("WINDOW.BMP")).Do("the checked mode", [&] {
            HWND dialog = ScriptedDesktop::ActiveWindow();
            for (int id = IDC_MODE_FIRST; id <= IDC_MODE_LAST; ++id) {
                if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) checkedAfterTyping = id;
            }
        });
        desktop.Click(IDOK).ChooseMenu(IDM_EXIT);
        WinMain(1, 0, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        EXPECT_TRUE(desktop.ScriptFinished()) << desktop.StepsLeft() << " steps left";
        EXPECT_TRUE(desktop.MessageBoxes().empty());
    }
    EXPECT_EQ(checkedAfterTyping, IDC_MODE_SC7 + row.mode) << "typed " << screen1;
    EXPECT_EQ(appState.screenMode, row.mode);

    std::vector<std::string> args = {"-q", "-m", row.optionName, screen1};
    if (row.fields == 2) args.push_back(screen2);
    args.insert(args.end(), {"-o", dir.Path("CLI.BMP")});
    RunResult run = RunConverter(args);
    ASSERT_EQ(run.status, 0) << run.errors;
    Bytes window = ReadBytes(dir.Path("WINDOW.BMP"));
    ASSERT_EQ(window.size(), static_cast<size_t>(row.layout.fileSize)) << "the window wrote its mode's bitmap";
    EXPECT_EQ(ReadBytes(dir.Path("CLI.BMP")), window);
}

std::vector<EveryModeCase> EveryMode() {
    std::vector<EveryModeCase> cases;
    for (const ScreenModeRow* row : ModesInScreenOrder()) cases.push_back({row->mode});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryModeParity, ::testing::ValuesIn(EveryMode()),
                         [](const ::testing::TestParamInfo<EveryModeCase>& info) {
                             return std::string(ModeRow(info.param.mode).optionName);
                         });

// --aspect draws the picture as the window's Size menu does: for each MSX pixel
// shape, pixador-convert's .BMP and PNG hold exactly the pixels the window shows
// at 1× after Fit Window, in SCREEN 8, 7 (512 × 424), 12 and 2 (192 lines).
struct ShapeCase {
    ScreenMode mode;
    PixelShape shape;
};

void PrintTo(const ShapeCase& c, std::ostream* out) {
    *out << ModeRow(c.mode).optionName << " " << DotShapeOf(c.shape).word;
}

class ShapeParity : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeParity, TheConvertersPixelsAreTheWindows) {
    const ShapeCase& c = GetParam();
    const ScreenModeRow& row = ModeRow(c.mode);
    ScratchDirectory dir;
    std::string screen = dir.Path(NameOfMode(row, "PIC", false));
    WriteScreenFile(screen, NoiseBytes(0xFAA0, 7 + c.mode));

    // The window, as a user views the screen(s) in this shape.
    ASSERT_TRUE(win16::LoadProgramResources());
    std::vector<DWORD> shown;
    int shownWidth = 0, shownHeight = 0;
    {
        ScriptedDesktop desktop;
        desktop.OnFailure([](const std::string& why) { ADD_FAILURE() << why; });
        ResetAppState();
        desktop.DropFiles({screen}).ChooseMenu(static_cast<WORD>(IDM_SHAPE_SQUARE + c.shape)).ChooseMenu(IDM_FITWINDOW).Do("look", [&] {
            const win16::Surface* surface = win16::GetClientSurface(ScriptedDesktop::MainWindow());
            ASSERT_NE(surface, nullptr);
            shownWidth = surface->width;
            shownHeight = surface->height;
            for (int y = 0; y < surface->height; ++y) {
                for (int x = 0; x < surface->width; ++x) shown.push_back(surface->At(x, y));
            }
        });
        desktop.ChooseMenu(IDM_EXIT);
        WinMain(1, 0, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        EXPECT_TRUE(desktop.ScriptFinished()) << desktop.StepsLeft() << " steps left";
    }
    const int width = ShapedWidth(row.layout.imageWidth, row.layout.imageHeight, c.shape, 1);
    ASSERT_EQ(shownWidth, width);
    ASSERT_EQ(shownHeight, row.layout.imageHeight);

    for (const char* type : {"bmp", "png"}) {
        SCOPED_TRACE(type);
        std::string output = dir.Path(std::string("SHAPED.") + type);
        std::vector<std::string> args = {"-q", "--aspect", DotShapeOf(c.shape).word, screen, "-o", output};
        RunResult run = RunConverter(args);
        ASSERT_EQ(run.status, 0) << run.errors;
        Bytes bytes = ReadBytes(output);
        DecodedImage image = std::string(type) == "bmp" ? DecodeBmp(bytes) : DecodePng(bytes);
        ASSERT_TRUE(image.ok) << image.error;
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, row.layout.imageHeight);
        EXPECT_EQ(image.colourType, PNG_COLOR_TYPE_RGB);
        EXPECT_EQ(image.bitDepth, std::string(type) == "bmp" ? 24 : 8);
        ASSERT_EQ(image.pixels.size(), shown.size());
        long wrong = 0;
        for (size_t i = 0; i < shown.size(); ++i) wrong += image.pixels[i] != shown[i] ? 1 : 0;
        EXPECT_EQ(wrong, 0) << "pixels differ from the window's";
    }
}

std::vector<ShapeCase> ShapeCases() {
    std::vector<ShapeCase> cases;
    for (ScreenMode mode : {SC8, SC7, SC12, SC2}) {
        for (PixelShape shape : {SHAPE_60HZ, SHAPE_50HZ}) cases.push_back({mode, shape});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeParity, ::testing::ValuesIn(ShapeCases()),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) {
                             return std::string(ModeRow(info.param.mode).optionName) + "_" +
                                    DotShapeOf(info.param.shape).word;
                         });

}  // namespace
}  // namespace cli_test
