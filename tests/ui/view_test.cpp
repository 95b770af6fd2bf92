// The View job from the window: dropping or choosing a screen file, the picture it
// paints, the progress it reports, its messages and its ways of ending early.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "core/screen.h"
#include "tests/support/graph_saurus.h"
#include "tests/support/noise.h"
#include "tests/support/msx_reference.h"
#include "tests/ui/program_fixture.h"
#include "ui/display.h"
#include "ui/progress.h"
#include "ui/view.h"
#include "win16/headless/message_recorder.h"

namespace {

using viewing::Bytes;
using viewing::kWhite;
using viewing::Rgb;
using viewing::Sc7Colour;
using viewing::Sc8Colour;
using viewing::ViewReports;
using win16::headless::MessageRecorder;

constexpr char kNoMemoryForImage[] = "メモリ不足です。";

class View : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        win16::SetPresentation(&watch);
    }
    void TearDown() override {
        win16::SetPresentation(&desktop);
        EXPECT_EQ(win16::LiveLocalBlockCount(), 0) << "every palette's temporary block is freed";
        ProgramTest::TearDown();
    }

    static HWND Main() { return ScriptedDesktop::MainWindow(); }

    static std::string Title() { return ScriptedDesktop::Text(Main()); }

    static RECT Client() {
        RECT client{};
        GetClientRect(Main(), &client);
        return client;
    }

    // The percents sent to progress dialogs, split into one list per job.
    std::vector<std::vector<int>> ReportsPerJob() const {
        std::vector<std::vector<int>> jobs;
        HWND dialog = 0;
        for (const auto& m : recorder.Messages()) {
            if (m.message != WM_COMMAND || m.wParam != CMD_PROGRESS) continue;
            if (m.window != dialog || jobs.empty()) jobs.emplace_back();
            dialog = m.window;
            jobs.back().push_back(LOWORD(m.lParam));
        }
        return jobs;
    }

    // Every box so far: the program's caption, the main window its owner.
    void ExpectBoxesOfTheMainWindow() const {
        for (const auto& box : desktop.MessageBoxes()) {
            EXPECT_EQ(box.request.caption, "PIXADOR") << box.request.text;
            EXPECT_EQ(box.request.owner, appState.mainWindow) << box.request.text;
        }
    }

    // Every client pixel of the main window against `expected`(x, y).
    static void ExpectClient(const std::function<DWORD(int, int)>& expected, const std::string& what) {
        EXPECT_EQ(viewing::ClientDifferences(Main(), expected), "") << what;
    }

    // An SC8 picture at one pixel per byte from the client's top-left corner.
    static std::function<DWORD(int, int)> Sc8Picture(const Bytes& data) {
        return [&data](int x, int y) -> DWORD {
            if (x >= 256 || y >= 212) return kWhite;
            size_t offset = static_cast<size_t>(y) * 256 + x;
            return Sc8Colour(offset < data.size() ? data[offset] : 0);
        };
    }

    // Views `name` by a drop and checks the picture is up, as the start of a case.
    void ViewFirst(const std::string& name, const Bytes& data) {
        desktop.DropFiles({name}).Do("the first picture is shown", [this, name, &data] {
            EXPECT_EQ(Title(), "PIXADOR - " + name);
            ASSERT_TRUE(appState.imageReady);
            ExpectClient(Sc8Picture(data), "the first picture");
        });
    }

    viewing::WatchingDesktop watch{desktop};
    MessageRecorder recorder;
};

// ---- The typical drop -----------------------------------------------------------

TEST_F(View, DroppedSc8FileIsShownAtItsOwnSizeWithItsColours) {
    Bytes data = NoiseBytes(MSX_IMAGE_BYTES, 8);
    std::string name = dir.Write("GIRL.SC8", BsaveDump(data));
    ASSERT_EQ(ReadWholeFile(name).size(), 54279u);

    RECT before{};
    desktop.Do("note where the window is", [&] { before = ScriptedDesktop::View(Main()).windowRect; })
        .DropFiles({name})
        .Do("look at the picture",
            [&] {
                RECT client = Client();
                EXPECT_EQ(client.right, 256);
                EXPECT_EQ(client.bottom, 212);
                win16::WindowView view = ScriptedDesktop::View(Main());
                EXPECT_EQ(view.windowRect.left, before.left) << "sized in place";
                EXPECT_EQ(view.windowRect.top, before.top) << "sized in place";
                EXPECT_FALSE(view.bars[SB_HORZ].shown);
                EXPECT_FALSE(view.bars[SB_VERT].shown);
                EXPECT_EQ(view.text, "PIXADOR - " + name);
                EXPECT_TRUE(view.enabled) << "the job gives the window back";
                EXPECT_EQ(appState.screenMode, SC8);
                EXPECT_TRUE(appState.imageReady);
                EXPECT_EQ(appState.progressDialog, 0);
                EXPECT_EQ(win16::TopLevelWindows(), std::vector<HWND>{Main()}) << "no progress dialog is left";
                ExpectClient(Sc8Picture(data), "the dropped picture");
            })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);

    std::vector<std::vector<int>> jobs = ReportsPerJob();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], ViewReports(2)) << "two chunks read (0, 0), then 3, 5, 10, 10, 12 ... 96";
    std::vector<std::string> shown;
    for (int percent : ViewReports(2)) shown.push_back(std::to_string(percent) + "%");
    EXPECT_EQ(watch.percentTexts, shown) << "the dialog's percent field shows every report";
    EXPECT_EQ(desktop.Beeps(), std::vector<UINT>{0});
    ASSERT_EQ(watch.beepMoments.size(), 1u);
    EXPECT_TRUE(watch.beepMoments[0].progressDialogOpen) << "the beep ends the job, before the dialog closes";
    EXPECT_FALSE(watch.beepMoments[0].mainEnabled) << "the window is disabled while the job runs";
    EXPECT_EQ(watch.beepMoments[0].title, "PIXADOR") << "the title follows the job";
    EXPECT_TRUE(desktop.MessageBoxes().empty());
    EXPECT_EQ(appState.viewImage, 0) << "the view image goes with the window";

    // The window takes the picture's size before anything is read.
    size_t resized = recorder.Messages().size(), firstReport = recorder.Messages().size();
    for (size_t i = 0; i < recorder.Messages().size(); ++i) {
        const auto& m = recorder.Messages()[i];
        if (m.window == appState.mainWindow && m.message == WM_SIZE && m.lParam == MAKELONG(256, 212) &&
            resized == recorder.Messages().size()) {
            resized = i;
        }
        if (m.message == WM_COMMAND && m.wParam == CMD_PROGRESS && firstReport == recorder.Messages().size()) {
            firstReport = i;
        }
    }
    EXPECT_LT(resized, firstReport) << "WM_SIZE 256x212 comes before the first report";
}

// ---- The other modes --------------------------------------------------------------

struct Sc7Case {
    const char* what;
    bool withPaletteFile;
    int chunksRead;
};

class ViewSc7 : public View, public ::testing::WithParamInterface<Sc7Case> {};

// The screen's own table at 0xFA80 and a .PL7 file with other colours: the picture
// takes the file's when there is one. Every MSX line fills two rows.
TEST_P(ViewSc7, PictureHas16ColoursAndEveryLineTwice) {
    const Sc7Case& c = GetParam();
    Bytes data = NoiseBytes(SC7_PALETTE_END, 7);
    Bytes screenTable(32), fileTable(32);
    for (int i = 0; i < 16; ++i) {
        // The bits 7, 3 and 15-11 are set too: they must make no difference.
        screenTable[2 * i] = static_cast<unsigned char>(0x88 | (i & 7) << 4 | ((i * 3) & 7));
        screenTable[2 * i + 1] = static_cast<unsigned char>(0xF8 | ((i * 5 + 1) & 7));
        fileTable[2 * i] = static_cast<unsigned char>(((i * 3 + 2) & 7) << 4 | ((15 - i) & 7));
        fileTable[2 * i + 1] = static_cast<unsigned char>((i + 4) & 7);
    }
    std::memcpy(&data[SC7_PALETTE_OFFSET], screenTable.data(), 32);
    std::string name = dir.Write("PIC.SC7", BsaveDump(data));
    if (c.withPaletteFile) dir.Write("PIC.PL7", fileTable);
    const Bytes& table = c.withPaletteFile ? fileTable : screenTable;
    DWORD colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = Sc7Colour(table[2 * i], table[2 * i + 1]);

    desktop.DropFiles({name})
        .Do("look at the picture",
            [&] {
                RECT client = Client();
                EXPECT_EQ(client.right, 512);
                EXPECT_EQ(client.bottom, 424);
                EXPECT_EQ(appState.screenMode, SC7);
                EXPECT_EQ(Title(), "PIXADOR - " + name);
                ExpectClient(
                    [&](int x, int y) {
                        if (x >= 512 || y >= 424) return kWhite;
                        BYTE pair = data[static_cast<size_t>(y / 2) * 256 + x / 2];
                        return colours[x % 2 == 0 ? pair >> 4 : pair & 0x0F];
                    },
                    c.what);
            })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    std::vector<std::vector<int>> jobs = ReportsPerJob();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], ViewReports(c.chunksRead));
    EXPECT_TRUE(desktop.MessageBoxes().empty());
    EXPECT_EQ(desktop.Beeps().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(PaletteSources, ViewSc7,
                         ::testing::Values(Sc7Case{"the screen's own table", false, 2},
                                           Sc7Case{"the .PL7 file's table", true, 3}),
                         [](const auto& info) { return info.param.withPaletteFile ? "Pl7File" : "ScreenTable"; });

// An empty .PL7 beside a complete dump: too short a palette, so the question; with
// Yes all 16 colours are black, whatever the screen's own table holds.
TEST_F(View, EmptyPaletteFileAsksAndThenPaintsBlack) {
    Bytes data = NoiseBytes(SC7_PALETTE_END, 71);
    std::string name = dir.Write("PIC.SC7", BsaveDump(data));
    dir.Write("PIC.PL7", {});
    desktop.DropFiles({name})
        .AnswerMessageBox(IDYES)
        .Do("look",
            [&] {
                EXPECT_TRUE(appState.imageReady);
                ExpectClient([](int x, int y) { return x < 512 && y < 424 ? 0u : kWhite; }, "all black");
            })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{String(IDS_SHORTDATA)});
    ExpectBoxesOfTheMainWindow();
    EXPECT_EQ(desktop.Beeps().size(), 1u);
}

// A .S17 name is SCREEN 7 even when SC7INT was chosen: the window takes 512x424 and
// the Convert dialog then opens with SC7 checked.
TEST_F(View, Sc7NameSelectsSc7EvenAfterSc7Int) {
    Bytes sc8 = NoiseBytes(MSX_IMAGE_BYTES, 72);
    std::string small = dir.Write("SMALL.SC8", BsaveDump(sc8));
    std::string name = dir.Write("PIC.S17", BsaveDump(NoiseBytes(SC7_PALETTE_END, 73)));
    ViewFirst(small, sc8);
    desktop.ChooseMenu(IDM_CONVERT)
        .Click(IDC_MODE_SC7INT)
        .Click(IDCANCEL)
        .Do("SC7INT chosen", [] { ASSERT_EQ(appState.screenMode, SC7INT); })
        .DropFiles({name})
        .Do("look",
            [&] {
                EXPECT_EQ(appState.screenMode, SC7);
                RECT client = Client();
                EXPECT_EQ(client.right, 512);
                EXPECT_EQ(client.bottom, 424);
            })
        .ChooseMenu(IDM_CONVERT)
        .Do("the Convert dialog",
            [] {
                HWND dialog = ScriptedDesktop::ActiveWindow();
                EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_MODE_SC7), static_cast<UINT>(BST_CHECKED));
                EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_MODE_SC7INT), static_cast<UINT>(BST_UNCHECKED));
            })
        .Click(IDCANCEL)
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ReportsPerJob().size(), 2u);
}

TEST_F(View, Sc12PictureShowsTheYjkColours) {
    Bytes data = NoiseBytes(MSX_IMAGE_BYTES, 12);
    // One group known by heart: Y 31, J = K = 0 is blue 255 (limited), green and red 248.
    std::fill(data.begin(), data.begin() + 4, 0xF8);
    std::string name = dir.Write("PIC.SCC", BsaveDump(data));

    desktop.DropFiles({name})
        .Do("look at the picture",
            [&] {
                RECT client = Client();
                EXPECT_EQ(client.right, 256);
                EXPECT_EQ(client.bottom, 212);
                EXPECT_EQ(appState.screenMode, SC12);
                for (int x = 0; x < 4; ++x) EXPECT_EQ(ScriptedDesktop::Pixel(Main(), x, 0), Rgb(248, 248, 255));
                ExpectClient(
                    [&](int x, int y) {
                        if (x >= 256 || y >= 212) return kWhite;
                        BYTE pixels[12];
                        DecodeYjkGroup(&data[static_cast<size_t>(y) * 256 + (x & ~3)], pixels);
                        const BYTE* bgr = pixels + 3 * (x & 3);
                        return Rgb(bgr[2], bgr[1], bgr[0]);
                    },
                    "the YJK picture");
            })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    std::vector<std::vector<int>> jobs = ReportsPerJob();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0], ViewReports(2));
}

// A picture viewed while the window is small (bars up): the window is sized for it
// again and ends with no bars, even though each bar hidden shrinks or grows the
// client area under the other.
TEST_F(View, ViewingIntoASmallWindowEndsWithThePictureSizeAndNoBars) {
    Bytes first = NoiseBytes(MSX_IMAGE_BYTES, 14);
    Bytes second = NoiseBytes(MSX_IMAGE_BYTES, 15);
    std::string firstName = dir.Write("FIRST.SC8", BsaveDump(first));
    std::string secondName = dir.Write("SECOND.SC8", BsaveDump(second));
    ViewFirst(firstName, first);
    desktop.ResizeClient(150, 80)
        .ResizeClient(200, 100)
        .Do("small, with both bars", [] {
            ASSERT_TRUE(ScriptedDesktop::View(Main()).bars[SB_HORZ].shown);
            ASSERT_TRUE(ScriptedDesktop::View(Main()).bars[SB_VERT].shown);
        })
        .DropFiles({secondName})
        .Do("look",
            [&] {
                RECT client = Client();
                EXPECT_EQ(client.right, 256);
                EXPECT_EQ(client.bottom, 212);
                win16::WindowView view = ScriptedDesktop::View(Main());
                EXPECT_FALSE(view.bars[SB_HORZ].shown);
                EXPECT_FALSE(view.bars[SB_VERT].shown);
                EXPECT_EQ(appState.scrollMax[SB_HORZ], 0);
                EXPECT_EQ(appState.scrollMax[SB_VERT], 0);
                ExpectClient(Sc8Picture(second), "the second picture, whole");
            })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
}

// ---- SCREEN 5, 6, 10 and 11 -------------------------------------------------------------

struct NewModeCase {
    const char* file;
    ScreenMode mode;
    reference::Screen screen;
    long length;                // of the data after the header
    const char* paletteFile;    // beside the screen, or nullptr
    int width, height;
};

void PrintTo(const NewModeCase& c, std::ostream* out) { *out << c.file; }

class ViewNewMode : public View, public ::testing::WithParamInterface<NewModeCase> {};

// The picture fills the client area pixel for pixel, in the colours the mode's rules
// give, the palette from the file beside it, from the dump, or the power-on colours.
TEST_P(ViewNewMode, ShowsEveryPixelInItsColours) {
    const NewModeCase& c = GetParam();
    reference::Dump dump;
    dump.screen = c.screen;
    dump.first = NoiseBytes(c.length, 40);
    Bytes palette = NoiseBytes(32, 41);
    if (c.paletteFile != nullptr) {
        dir.Write(c.paletteFile, palette);
        dump.palette = &palette;
    }
    std::string name = dir.Write(c.file, BsaveDump(dump.first));
    std::vector<reference::Rgb> colours = reference::Palette(dump);

    desktop.DropFiles({name})
        .Do("look at the picture",
            [&] {
                RECT client = Client();
                EXPECT_EQ(client.right, c.width);
                EXPECT_EQ(client.bottom, c.height);
                EXPECT_EQ(appState.screenMode, c.mode);
                EXPECT_EQ(Title(), "PIXADOR - " + name);
                ExpectClient(
                    [&](int x, int y) -> DWORD {
                        reference::Rgb pixel = reference::Pixel(dump, colours, x, y);
                        return Rgb(pixel.red, pixel.green, pixel.blue);
                    },
                    c.file);
            })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(desktop.MessageBoxes().empty()) << "no question: a palette saved or not is no short save";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ViewNewMode,
    ::testing::Values(NewModeCase{"DUMP.SC5", SC5, reference::Screen::S5, 0x76A0, nullptr, 256, 212},
                      NewModeCase{"FILE.SC5", SC5, reference::Screen::S5, 27136, "FILE.PL5", 256, 212},
                      NewModeCase{"BARE.SC6", SC6, reference::Screen::S6, 27136, nullptr, 512, 424},
                      NewModeCase{"BARE.SCA", SC10, reference::Screen::S10, 54272, nullptr, 256, 212},
                      NewModeCase{"FILE.S1B", SC11, reference::Screen::S11, 54272, "FILE.PLB", 256, 212},
                      // Names of the types the desktop entry claims, in any case.
                      NewModeCase{"low.scc", SC12, reference::Screen::S12, 54272, nullptr, 256, 212},
                      NewModeCase{"PAGE.S1c", SC12, reference::Screen::S12, 54272, nullptr, 256, 212},
                      NewModeCase{"CARD.S12", SC12, reference::Screen::S12, 54272, nullptr, 256, 212},
                      NewModeCase{"HILL.SR5", SC5, reference::Screen::S5, 0x76A0, nullptr, 256, 212},
                      NewModeCase{"hill.ge5", SC5, reference::Screen::S5, 27136, "hill.pl5", 256, 212},
                      // The pattern modes, with their palettes from the file beside or not.
                      NewModeCase{"TILES.SC2", SC2, reference::Screen::S2, 0x3800, nullptr, 256, 192},
                      NewModeCase{"tiles.grp", SC2, reference::Screen::S2, 0x3800, "tiles.pl2", 256, 192},
                      NewModeCase{"BLOCKS.SC3", SC3, reference::Screen::S3, 0x0600, "BLOCKS.PL3", 256, 192},
                      NewModeCase{"BADGE.SC4", SC4, reference::Screen::S4, 0x3800, nullptr, 256, 192}),
    [](const auto& info) {
        std::string name = info.param.file;
        return name.substr(0, name.find('.')) + "_" + name.substr(name.find('.') + 1);
    });

// ---- Names the window cannot show, and missing files --------------------------------

struct OtherNameCase {
    const char* file;
};

class ViewOtherName : public View, public ::testing::WithParamInterface<OtherNameCase> {};

// Another name after an SC7 picture: the question is asked before anything is sized,
// so mode and window stay; the old picture's data is gone, a repaint is white, and
// the title no longer names it.
TEST_P(ViewOtherName, AsksForAScreenFileAndLeavesModeAndSize) {
    Bytes sc7 = NoiseBytes(SC7_PALETTE_END, 70);
    std::string first = dir.Write("FIRST.SC7", BsaveDump(sc7));
    // A complete SCREEN 12 dump: only its name keeps it from being viewed.
    std::string other = dir.Write(GetParam().file, BsaveDump(NoiseBytes(MSX_IMAGE_BYTES, 12)));
    RECT repainted{20, 30, 120, 80};

    desktop.DropFiles({first})
        .DropFiles({other})
        .AnswerMessageBox(IDOK)
        .Do("repaint part of the window", [&] { InvalidateRect(Main(), &repainted, TRUE); })
        .Do("look",
            [&] {
                RECT client = Client();
                EXPECT_EQ(client.right, 512);
                EXPECT_EQ(client.bottom, 424);
                EXPECT_EQ(appState.screenMode, SC7);
                EXPECT_FALSE(appState.imageReady);
                EXPECT_EQ(Title(), "PIXADOR");
                for (int y = repainted.top; y < repainted.bottom; y += 7) {
                    for (int x = repainted.left; x < repainted.right; x += 7) {
                        EXPECT_EQ(ScriptedDesktop::Pixel(Main(), x, y), kWhite) << x << "," << y;
                    }
                }
            })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{String(IDS_NEEDSCREEN)});
    ASSERT_EQ(desktop.MessageBoxes().size(), 1u);
    EXPECT_EQ(desktop.MessageBoxes()[0].request.style & MB_TYPEMASK, static_cast<UINT>(MB_OK));
    ASSERT_EQ(watch.boxMoments.size(), 1u);
    EXPECT_EQ(watch.boxMoments[0].clientWidth, 512);
    EXPECT_EQ(watch.boxMoments[0].clientHeight, 424);
    ExpectBoxesOfTheMainWindow();
    EXPECT_EQ(desktop.Beeps().size(), 1u) << "only the first picture";
    EXPECT_EQ(ReportsPerJob().size(), 1u) << "nothing of the other file is read";
}

INSTANTIATE_TEST_SUITE_P(Names, ViewOtherName,
                         ::testing::Values(OtherNameCase{"PIC.BMP"}, OtherNameCase{"PIC.sc9"},
                                           OtherNameCase{"PIC.S1d"}, OtherNameCase{"PICc"}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             for (char& ch : name) {
                                 if (ch == '.') ch = '_';
                             }
                             return name;
                         });

// A folder or a pipe at the name is no file, an empty file no screen dump: each
// box says which, not that the file does not exist or that memory ran out.
TEST_F(View, WhatIsNoScreenFileIsToldForWhatItIs) {
    std::filesystem::create_directory(dir.File("FOLDER.SC8"));
    ASSERT_EQ(::mkfifo(dir.File("PIPE.SC8").c_str(), 0600), 0);
    dir.Write("EMPTY.SC8", {});
    for (const char* name : {"FOLDER.SC8", "PIPE.SC8", "EMPTY.SC8"}) {
        desktop.DropFiles({dir.File(name)}).AnswerMessageBox(IDOK);
    }
    desktop.ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{String(IDS_NOTAFILE), String(IDS_NOTAFILE), String(IDS_NOTSCREEN)}));
    EXPECT_TRUE(desktop.Beeps().empty());
}

// The window looks at what a file holds by the rule of pixador-convert for every
// name it did not show before (the new kinds, names in lower case): a file that is
// no MSX screen is told so. A name it always showed (a last character of its own)
// is shown as it always was, whatever the file holds; and a compressed Graph Saurus
// file is unpacked under any name.
TEST_F(View, WhatIsNoMsxScreenUnderANewNameIsToldSo) {
    Bytes png = NoiseBytes(MSX_IMAGE_BYTES + 7, 91);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::copy(signature, signature + 8, png.begin());
    for (const char* name : {"PHOTO.SC2", "photo.scc", "PHOTO.S12", "photo.grp"}) dir.Write(name, png);
    dir.Write("PHOTO.SC8", png);
    for (const char* name : {"PHOTO.SC2", "photo.scc", "PHOTO.S12", "photo.grp"}) {
        desktop.DropFiles({dir.File(name)}).AnswerMessageBox(IDOK);
    }
    desktop.DropFiles({dir.File("PHOTO.SC8")})
        .Do("an old name is shown as before", [&] {
            ASSERT_TRUE(appState.imageReady);
            ExpectClient(Sc8Picture(Bytes(png.begin() + 7, png.end())), "PHOTO.SC8 from its eighth byte");
        })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>(4, String(IDS_NOTSCREEN)));
    ExpectBoxesOfTheMainWindow();
    EXPECT_EQ(desktop.Beeps().size(), 1u);
}

TEST_F(View, ACompressedGraphSaurusFileShowsItsPicture) {
    Bytes data = NoiseBytes(MSX_IMAGE_BYTES, 92);
    for (size_t i = 0; i < data.size(); i += 300) std::fill_n(data.begin() + static_cast<long>(i), i % 50, 0x01);
    std::string name = dir.Write("PACKED.SR8", graph_saurus::PackedFile(data));
    desktop.DropFiles({name})
        .Do("the unpacked picture", [&] {
            ASSERT_TRUE(appState.imageReady);
            EXPECT_EQ(appState.screenMode, SC8);
            ExpectClient(Sc8Picture(data), "PACKED.SR8");
        })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(desktop.MessageBoxes().empty());
}

TEST_F(View, MissingFileEndingIn8SizesTheWindowBeforeSayingSo) {
    std::string missing = dir.File("NOSUCH.SC8");
    desktop.DropFiles({missing}).AnswerMessageBox(IDOK).ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{String(IDS_NOFILE)});
    EXPECT_EQ(desktop.MessageBoxes()[0].request.style & MB_TYPEMASK, static_cast<UINT>(MB_OK));
    ASSERT_EQ(watch.boxMoments.size(), 1u);
    EXPECT_EQ(watch.boxMoments[0].clientWidth, 256) << "sized while the message is up";
    EXPECT_EQ(watch.boxMoments[0].clientHeight, 212);
    EXPECT_EQ(watch.boxMoments[0].title, "PIXADOR");
    EXPECT_TRUE(watch.boxMoments[0].progressDialogOpen) << "told from inside the job";
    EXPECT_EQ(appState.screenMode, SC7) << "nothing was viewed: the mode is the one before";
    ExpectBoxesOfTheMainWindow();
    EXPECT_TRUE(desktop.Beeps().empty());
    EXPECT_TRUE(ReportsPerJob().empty());
}

// ---- Cancelling -----------------------------------------------------------------------

struct CancelCase {
    const char* what;
    std::function<void(ScriptedDesktop&)> cancel;
    int skipPolls;                   // polls of the job before the press
    size_t fewestReports, mostReports;  // of the cancelled job
};

class ViewCancel : public View, public ::testing::WithParamInterface<CancelCase> {};

// A second picture cancelled while it is being read or decoded: nothing is ready,
// the title names no picture (the first one's data is gone), no beep, no message;
// a part repainted afterwards is white, the rest still shows the first picture.
TEST_P(ViewCancel, DropsTheOldTitleAndPaintsWhite) {
    Bytes first = NoiseBytes(MSX_IMAGE_BYTES, 1);
    std::string firstName = dir.Write("FIRST.SC8", BsaveDump(first));
    std::string secondName = dir.Write("SECOND.SC8", BsaveDump(NoiseBytes(MSX_IMAGE_BYTES, 2)));
    RECT repainted{0, 100, 256, 150};

    ViewFirst(firstName, first);
    desktop.DropFiles({secondName});
    GetParam().cancel(desktop);
    desktop.DuringPoll(GetParam().skipPolls)
        .Do("repaint a band of the window", [&] { InvalidateRect(Main(), &repainted, TRUE); })
        .Do("look",
            [&] {
                EXPECT_EQ(Title(), "PIXADOR");
                EXPECT_EQ(appState.screenMode, SC8);
                EXPECT_FALSE(appState.imageReady);
                EXPECT_TRUE(ScriptedDesktop::View(Main()).enabled);
                EXPECT_EQ(appState.progressDialog, 0);
                std::function<DWORD(int, int)> old = Sc8Picture(first);
                ExpectClient(
                    [&](int x, int y) { return y >= repainted.top && y < repainted.bottom ? kWhite : old(x, y); },
                    "white where repainted, the first picture elsewhere");
            })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);

    std::vector<std::vector<int>> jobs = ReportsPerJob();
    ASSERT_EQ(jobs.size(), 2u);
    std::vector<int> whole = ViewReports(2);
    ASSERT_GE(jobs[1].size(), GetParam().fewestReports);
    ASSERT_LE(jobs[1].size(), GetParam().mostReports) << "the job stops within a step or two of the press";
    EXPECT_EQ(jobs[1], std::vector<int>(whole.begin(), whole.begin() + static_cast<long>(jobs[1].size())));
    EXPECT_EQ(desktop.Beeps().size(), 1u) << "only the first picture beeps";
    EXPECT_TRUE(desktop.MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, ViewCancel,
                         ::testing::Values(
                             // At the first chunk: the read stops after it, nothing is decoded.
                             CancelCase{"EscapeWhileReading", [](ScriptedDesktop& d) { d.PressKey(VK_ESCAPE); }, 0,
                                        1, 1},
                             // Past the two chunks read (0, 0) and well into the decode.
                             CancelCase{"EscapeWhileDecoding", [](ScriptedDesktop& d) { d.PressKey(VK_ESCAPE); },
                                        20, 21, 22},
                             CancelCase{"CancelButtonWhileDecoding", [](ScriptedDesktop& d) { d.Click(IDCANCEL); },
                                        20, 21, 23}),
                         [](const auto& info) { return info.param.what; });

// ---- Drops, the menu and the Open dialog -------------------------------------------------

TEST_F(View, OfThreeDroppedFilesOnlyTheFirstIsViewed) {
    Bytes first = NoiseBytes(MSX_IMAGE_BYTES, 3);
    std::string names[3] = {dir.Write("ONE.SC8", BsaveDump(first)),
                            dir.Write("TWO.SC7", BsaveDump(NoiseBytes(SC7_PALETTE_END, 4))),
                            dir.Write("THREE.SCC", BsaveDump(NoiseBytes(MSX_IMAGE_BYTES, 5)))};
    desktop.DropFiles({names[0], names[1], names[2]})
        .Do("look",
            [&] {
                EXPECT_EQ(Title(), "PIXADOR - " + names[0]);
                EXPECT_EQ(appState.screenMode, SC8);
                EXPECT_EQ(std::string(appState.chosenFile), names[0]);
                ExpectClient(Sc8Picture(first), "the first file's picture");
            })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    std::vector<std::vector<int>> jobs = ReportsPerJob();
    ASSERT_EQ(jobs.size(), 1u) << "one job for the three names";
    EXPECT_EQ(jobs[0], ViewReports(2));
    EXPECT_EQ(desktop.Beeps().size(), 1u);

    HDROP drop = 0;
    for (const auto& m : recorder.Messages()) {
        if (m.message == WM_DROPFILES) drop = static_cast<HDROP>(m.wParam);
    }
    ASSERT_NE(drop, 0);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 0u) << "DragFinish has released the drop";
}

TEST_F(View, ViewFromTheMenuShowsTheChosenFile) {
    Bytes data = NoiseBytes(MSX_IMAGE_BYTES, 6);
    std::string name = dir.Write("MENU.SC8", BsaveDump(data));
    desktop.ChooseMenu(IDM_VIEW)
        .ChooseFile(name)
        .Do("look",
            [&] {
                EXPECT_EQ(Title(), "PIXADOR - " + name);
                EXPECT_EQ(appState.screenMode, SC8);
                ExpectClient(Sc8Picture(data), "the chosen picture");
            })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(desktop.OpenDialogs().size(), 1u);
    EXPECT_EQ(desktop.OpenDialogs()[0].request.owner, appState.mainWindow);
    EXPECT_EQ(desktop.OpenDialogs()[0].request.filterIndex, 5) << "View opens on the fifth filter";
    EXPECT_EQ(ReportsPerJob().size(), 1u);
    EXPECT_EQ(desktop.Beeps().size(), 1u);
}

TEST_F(View, CancellingTheOpenDialogChangesNothing) {
    Bytes data = NoiseBytes(MSX_IMAGE_BYTES, 9);
    std::string name = dir.Write("KEEP.SC8", BsaveDump(data));
    ViewFirst(name, data);
    desktop.ChooseMenu(IDM_VIEW)
        .CancelOpenDialog()
        .Do("repaint all", [] { InvalidateRect(Main(), nullptr, TRUE); })
        .Do("look",
            [&] {
                EXPECT_EQ(Title(), "PIXADOR - " + name);
                EXPECT_EQ(appState.screenMode, SC8);
                EXPECT_TRUE(appState.imageReady);
                RECT client = Client();
                EXPECT_EQ(client.right, 256);
                EXPECT_EQ(client.bottom, 212);
                ExpectClient(Sc8Picture(data), "the old picture, repainted");
            })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ReportsPerJob().size(), 1u) << "no job after the cancelled dialog";
    EXPECT_TRUE(desktop.MessageBoxes().empty());
}

// ---- Memory and short data -------------------------------------------------------------

TEST_F(View, NoRoomForTheViewImageIsToldAndEndsTheRequest) {
    Bytes data = NoiseBytes(MSX_IMAGE_BYTES, 10);
    std::string first = dir.Write("FIRST.SC8", BsaveDump(data));
    std::string second = dir.Write("SECOND.SC8", BsaveDump(NoiseBytes(MSX_IMAGE_BYTES, 11)));
    ViewFirst(first, data);
    desktop
        .Do("no block of the view image's size can be had",
            [] { win16::SetAllocationFailure([](DWORD bytes) { return bytes == VIEW_IMAGE_BYTES; }); })
        .DropFiles({second})
        .AnswerMessageBox(IDOK)
        .Do("allocation works again; repaint all",
            [] {
                win16::SetAllocationFailure({});
                InvalidateRect(Main(), nullptr, TRUE);
            })
        .Do("look",
            [&] {
                EXPECT_EQ(Title(), "PIXADOR");
                EXPECT_FALSE(appState.imageReady);
                EXPECT_EQ(appState.viewImage, 0) << "the old image was released before the attempt";
                EXPECT_TRUE(ScriptedDesktop::View(Main()).enabled);
                ExpectClient([](int, int) { return kWhite; }, "nothing to paint");
            })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{kNoMemoryForImage});
    EXPECT_EQ(desktop.MessageBoxes()[0].request.style & MB_TYPEMASK, static_cast<UINT>(MB_OK));
    ASSERT_EQ(watch.boxMoments.size(), 1u);
    EXPECT_FALSE(watch.boxMoments[0].progressDialogOpen) << "no job is started";
    ExpectBoxesOfTheMainWindow();
    EXPECT_EQ(ReportsPerJob().size(), 1u);
    EXPECT_EQ(desktop.Beeps().size(), 1u);
}

struct ShortDataCase {
    const char* what;
    int answer;
};

class ViewShortData : public View, public ::testing::WithParamInterface<ShortDataCase> {};

// 200 of the 212 lines: the question comes first; No ends quietly, Yes shows the
// missing lines as colour 0, black.
TEST_P(ViewShortData, AsksAndThenEndsOrShowsBlackRows) {
    const ShortDataCase& c = GetParam();
    Bytes data = NoiseBytes(200 * MSX_LINE_BYTES, 13);
    std::string name = dir.Write("SHORT.SC8", BsaveDump(data));
    desktop.DropFiles({name}).AnswerMessageBox(c.answer).Do("look", [&] {
        if (c.answer == IDYES) {
            EXPECT_EQ(Title(), "PIXADOR - " + name);
            EXPECT_TRUE(appState.imageReady);
            ExpectClient(Sc8Picture(data), "the lines there are, then black");
            for (int y = 200; y < 212; ++y) EXPECT_EQ(ScriptedDesktop::Pixel(Main(), 128, y), 0u) << y;
        } else {
            EXPECT_EQ(Title(), "PIXADOR");
            EXPECT_FALSE(appState.imageReady);
        }
        EXPECT_TRUE(ScriptedDesktop::View(Main()).enabled);
    });
    desktop.ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{String(IDS_SHORTDATA)}) << "and no other message";
    ASSERT_EQ(desktop.MessageBoxes().size(), 1u);
    EXPECT_EQ(desktop.MessageBoxes()[0].request.style & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    ExpectBoxesOfTheMainWindow();
    std::vector<std::vector<int>> jobs = ReportsPerJob();
    if (c.answer == IDYES) {
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0], ViewReports(2));
        EXPECT_EQ(desktop.Beeps().size(), 1u);
    } else {
        EXPECT_TRUE(jobs.empty()) << "nothing is read after No";
        EXPECT_TRUE(desktop.Beeps().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ViewShortData,
                         ::testing::Values(ShortDataCase{"No", IDNO}, ShortDataCase{"Yes", IDYES}),
                         [](const auto& info) { return info.param.what; });

// A short SCREEN 8 file declined after a SCREEN 7 picture: the window took the
// new picture's size before the question (the file is then still to be read),
// but what the View leaves is as if no file had been named: the title names no
// picture (the first one's data is gone), the mode is SCREEN 7 again, and the
// Convert dialog opens with SC7 checked.
TEST_F(View, ADeclinedViewLeavesNoStaleTitleNorMode) {
    std::string first = dir.Write("FIRST.SC7", BsaveDump(NoiseBytes(static_cast<size_t>(SC7_PALETTE_END), 14)));
    std::string shortFile = dir.Write("SHORT.SC8", BsaveDump(NoiseBytes(static_cast<size_t>(200 * MSX_LINE_BYTES), 15)));
    int checkedAtConvert = 0;
    desktop.DropFiles({first})
        .Do("the first picture", [&] { ASSERT_EQ(Title(), "PIXADOR - " + first); })
        .DropFiles({shortFile})
        .AnswerMessageBox(IDNO)
        .Do("look",
            [&] {
                EXPECT_EQ(Title(), "PIXADOR");
                EXPECT_EQ(appState.screenMode, SC7);
                EXPECT_FALSE(appState.imageReady);
                RECT client = Client();
                EXPECT_EQ(client.right, 256) << "sized for the file before its question, as before";
            })
        .ChooseMenu(IDM_CONVERT)
        .Do("the Convert dialog", [&] {
            for (int id = IDC_MODE_FIRST; id <= IDC_MODE_LAST; ++id) {
                if (IsDlgButtonChecked(ScriptedDesktop::ActiveWindow(), id) == BST_CHECKED) checkedAtConvert = id;
            }
        })
        .PressKey(VK_ESCAPE)
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{String(IDS_SHORTDATA)});
    EXPECT_EQ(checkedAtConvert, IDC_MODE_SC7);
}

// The progress dialog of a View says that it reads (a View converts nothing).
TEST_F(View, TheProgressDialogSaysItLoads) {
    std::string doing;
    std::string name = dir.Write("SAY.SC8", BsaveDump(NoiseBytes(static_cast<size_t>(MSX_IMAGE_BYTES), 16)));
    desktop.DropFiles({name})
        .Do("the job's words",
            [&] {
                ASSERT_NE(appState.progressDialog, 0);
                doing = ScriptedDesktop::Text(ScriptedDesktop::Control(appState.progressDialog, IDC_JOBTEXT));
            })
        .DuringPoll(0)
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(doing, String(IDS_LOADING));
    EXPECT_EQ(doing, "読み込み中です．．．");
}

// ---- The name rule and the title ------------------------------------------------------------

// The extensions of the mode table in any case (.S?x, SCREEN 2's, Graph Saurus's),
// else the last character exactly, as View always read it.
TEST(ViewModeFromNameTest, ExtensionsInAnyCaseThenTheLastCharacterExactly) {
    struct Case {
        const char* name;
        int mode;
    } cases[] = {
        {"A:\\PIC.SC7", SC7},  {"A:\\PIC.S17", SC7}, {"A:\\PIC.SC8", SC8}, {"pic.sc8", SC8},
        {"A:\\PIC.SCC", SC12}, {"PIC.S1C", SC12},    {"PIC.SCc", SC12},    {"PIC.BMP", -1},
        {"PIC.SC9", -1},       {"PIC.SC7 ", -1},     {"8", SC8},           {"", -1},
        {"PIC.SC5", SC5},      {"PIC.S16", SC6},     {"PIC.SCA", SC10},    {"PIC.SCB", SC11},
        {"PIC.sca", SC10},     {"PIC.scb", SC11},    {"card.scc", SC12},   {"CARD.S12", SC12},
        {"card.s12", SC12},    {"PIC.SRS", SC12},    {"pic.srs", SC12},    {"PIC.SR5", SC5},
        {"pic.ge5", SC5},      {"PIC.GE7", SC7},     {"pic.sra", SC10},    {"PIC.SC2", SC2},
        {"pic.grp", SC2},      {"PIC.sc3", SC3},     {"PIC.SC4", SC4},     {"PIC.S02", -1},
        {"PIC.PL7", SC7},      {"PICc", -1},         {"PIC.SCD", -1},      {"pic.sc9", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ModeFromName(c.name, NAMES_OF_VIEW), c.mode) << "\"" << c.name << "\"";
}

// The longest end of `name` of at most `bytes` bytes that starts a UTF-8 character.
std::string WholeCharacterTail(const std::string& name, size_t bytes) {
    size_t start = name.size() - bytes;
    while ((static_cast<unsigned char>(name[start]) & 0xC0) == 0x80) ++start;
    return name.substr(start);
}

// A dropped name of the longest kind (255 bytes): the title keeps its end.
TEST_F(View, TitleOfALongNameKeepsItsEnd) {
    const std::string picture = "\xE7\xB5\xB5";  // one character, three bytes
    std::string file;
    for (int i = 0; i < 10; ++i) file += picture;
    file += ".SC8";
    std::string base = dir.path().string();
    ASSERT_LT(base.size(), 100u);
    std::string outer = std::string(100, 'a');
    std::string inner = std::string(255 - base.size() - 3 - outer.size() - file.size(), 'b');
    std::filesystem::create_directories(dir.path() / outer / inner);
    std::string relative = outer + "/" + inner + "/" + file;
    Bytes data = NoiseBytes(MSX_IMAGE_BYTES, 16);
    std::string name = dir.Write(relative, BsaveDump(data));
    ASSERT_EQ(name.size(), 255u);

    desktop.DropFiles({name})
        .Do("look",
            [&] {
                std::string title = Title();
                EXPECT_EQ(title, "PIXADOR - ..." + WholeCharacterTail(name, 255 - 13));
                EXPECT_EQ(title.substr(title.size() - file.size()), file) << "the file's own name is readable";
                ExpectClient(Sc8Picture(data), "the picture");
            })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
}

TEST(ViewTitleTest, ProgramNameThenTheFileNameOrItsEnd) {
    const std::string prefix = "PIXADOR - ";
    const std::string kanji = "\xE7\x94\xBB";  // one character, three bytes
    struct Case {
        const char* what;
        std::string name;
    } cases[] = {
        {"short", "A:\\PIC.SC8"},
        {"just fits", std::string(245, 'a')},
        {"one byte too many", std::string(246, 'b') + ".SC8"},
        {"the longest name", std::string(251, 'c') + ".SC8"},
        {"cut inside a character", std::string(5, 'd') + [&] {
             std::string s;
             for (int i = 0; i < 82; ++i) s += kanji;
             return s;
         }() + ".SC8"},
    };
    for (const Case& c : cases) {
        char title[256];
        std::memset(title, 0x55, sizeof title);
        ViewTitle(title, sizeof title, c.name.c_str());
        std::string result(title);
        ASSERT_LT(result.size(), sizeof title) << c.what;
        if (prefix.size() + c.name.size() < sizeof title) {
            EXPECT_EQ(result, prefix + c.name) << c.what;
        } else {
            // Room for 255 bytes: the prefix, "..." and as much of the end as fits whole.
            std::string tail = WholeCharacterTail(c.name, 255 - prefix.size() - 3);
            EXPECT_EQ(result, prefix + "..." + tail) << c.what;
            EXPECT_GE(result.size(), 253u) << c.what << ": at most one character's bytes are lost";
        }
    }
}

}  // namespace
