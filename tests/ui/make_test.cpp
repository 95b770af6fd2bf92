// Make MSX screen in the window: the dialog's fields, modes and dithering, Browse,
// its checks, the keyboard alone, the job with its questions and failures, the
// screen viewed as View shows it, and a picture dropped on the window.
#include <filesystem>
#include <string>
#include <vector>

#include "core/encode.h"
#include "core/picture_file.h"
#include "jobs/make_screen.h"
#include "tests/support/picture_fixtures.h"
#include "tests/ui/program_fixture.h"

namespace {

using viewing::Bytes;

constexpr KeyModifiers kAlt{false, true, false};
constexpr KeyModifiers kShift{true, false, false};

// A picture of no mode's size: gradients with a few hard edges.
Bytes PictureRgb(int width, int height) {
    Bytes rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<unsigned char>(x * 255 / width);
            p[1] = static_cast<unsigned char>((x / 10 + y / 10) % 2 == 0 ? 200 : 40);
            p[2] = static_cast<unsigned char>(y * 255 / height);
        }
    }
    return rgb;
}

class MakeDialog : public ProgramTest {
protected:
    static HWND Field(int id) { return ScriptedDesktop::Control(ScriptedDesktop::ActiveWindow(), id); }
    static std::string FieldText(int id) { return ScriptedDesktop::Text(Field(id)); }
    static bool Checked(int id) { return ScriptedDesktop::View(Field(id)).check == BST_CHECKED; }
    static bool TabStop(int id) { return (GetWindowLong(Field(id), GWL_STYLE) & WS_TABSTOP) != 0; }
    static int Focused() { return GetDlgCtrlID(GetFocus()); }
    static int ModeButton(EncodeMode mode) { return IDC_MAKE_MODE + mode; }
    static int DitherButton(DitherKind dither) { return IDC_MAKE_DITHER + dither; }

    std::string WritePicture(const std::string& name, int width = 120, int height = 90) {
        return dir.Write(name, fixtures::RgbPng(width, height, PictureRgb(width, height)));
    }

    // The screen file the engine's job makes of `picture`, as the window asks for it.
    static Bytes ExpectedScreen(const std::string& picture, EncodeMode mode, DitherKind dither) {
        Bytes file = ReadWholeFile(picture);
        RgbImage image;
        EXPECT_EQ(ReadPicture(file.data(), file.size(), ReadOptions{}, &image, nullptr), READ_OK);
        EncodeOptions options = DefaultEncodeOptions(mode);
        options.dither = dither;
        EncodedScreen screen;
        EXPECT_EQ(EncodePicture(image, options, &screen), ENCODE_OK);
        Bytes bytes(ScreenFileBytes(screen));
        MemoryBlock block{bytes.data(), static_cast<DWORD>(bytes.size()), 0};
        ByteSink sink = MemorySink(&block);
        EXPECT_TRUE(WriteScreenFile(screen, 0, &sink));
        return bytes;
    }

    // What PIXADOR's decoder shows of a screen file, as client pixels 0x00RRGGBB.
    static std::function<DWORD(int, int)> Shown(const Bytes& file, EncodeMode mode) {
        auto image = std::make_shared<RgbImage>();
        std::vector<BYTE> files[1] = {file};
        Picture picture;
        EXPECT_EQ(MakePreviewPicture(mode, 1, files, nullptr, COLOURS_CLASSIC, &picture), PREVIEW_OK);
        PictureToRgb(picture, image.get());
        return [image](int x, int y) {
            if (x >= image->width || y >= image->height) return static_cast<DWORD>(viewing::kWhite);
            Rgb8 c = image->At(x, y);
            return viewing::Rgb(c.red, c.green, c.blue);
        };
    }
};

TEST_F(MakeDialog, OpensOnTheModesThatCanBeMadeWithTheLastChoices) {
    desktop.ChooseMenu(IDM_MAKESCREEN).Do("at start", [] {
        EXPECT_EQ(ScriptedDesktop::Text(ScriptedDesktop::ActiveWindow()), "Make MSX screen");
        EXPECT_EQ(FieldText(IDC_PICTUREFILE), "");
        EXPECT_EQ(FieldText(IDC_MADESCREEN), "");
        EXPECT_EQ(Focused(), IDC_PICTUREFILE);
        for (int m = 0; m < ENCODE_MODE_COUNT; ++m) {
            bool made = EncodeModeRowOf(static_cast<EncodeMode>(m)).decodeMode >= 0;
            EXPECT_EQ(ScriptedDesktop::View(Field(ModeButton(static_cast<EncodeMode>(m)))).enabled, made) << m;
            EXPECT_EQ(Checked(ModeButton(static_cast<EncodeMode>(m))), m == ENCODE_SC5) << m;
            EXPECT_EQ(TabStop(ModeButton(static_cast<EncodeMode>(m))), m == ENCODE_SC5) << "Tab comes to the choice";
        }
        for (int d = DITHER_NONE; d <= DITHER_ORDERED; ++d) {
            EXPECT_EQ(Checked(DitherButton(static_cast<DitherKind>(d))), d == DITHER_FLOYD_STEINBERG) << d;
            EXPECT_EQ(TabStop(DitherButton(static_cast<DitherKind>(d))), d == DITHER_FLOYD_STEINBERG) << d;
        }
    });
    desktop.TypeText(IDC_PICTUREFILE, "typed.png").Click(ModeButton(ENCODE_SC8)).Click(DitherButton(DITHER_ORDERED));
    desktop.Click(IDCANCEL).ChooseMenu(IDM_MAKESCREEN).Do("opened again", [] {
        EXPECT_EQ(FieldText(IDC_PICTUREFILE), "") << "the names start empty every time";
        EXPECT_TRUE(Checked(ModeButton(ENCODE_SC8)));
        EXPECT_FALSE(Checked(ModeButton(ENCODE_SC5)));
        EXPECT_TRUE(TabStop(ModeButton(ENCODE_SC8)) && !TabStop(ModeButton(ENCODE_SC5)));
        EXPECT_TRUE(Checked(DitherButton(DITHER_ORDERED)));
        EXPECT_EQ(appState.madeMode, SC8);
        EXPECT_EQ(appState.madeDither, DITHER_ORDERED);
    });
    desktop.Click(IDCANCEL).ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(desktop.MessageBoxes().empty());
    EXPECT_TRUE(desktop.Beeps().empty());
}

TEST_F(MakeDialog, MissingNamesAreAskedForWithTheFocusOnTheField) {
    const struct {
        const char* picture;
        const char* screen;
        UINT message;
        int focus;
    } cases[] = {
        {"", "", IDS_NEEDPICTURE, IDC_PICTUREFILE},
        {"", "OUT.SC5", IDS_NEEDPICTURE, IDC_PICTUREFILE},
        {"in.png", "", IDS_NEEDMADESCREEN, IDC_MADESCREEN},
    };
    for (const auto& c : cases) {
        desktop.ChooseMenu(IDM_MAKESCREEN);
        if (*c.picture != '\0') desktop.TypeText(IDC_PICTUREFILE, c.picture);
        if (*c.screen != '\0') desktop.TypeText(IDC_MADESCREEN, c.screen);
        int focus = c.focus;
        desktop.Click(IDOK).AnswerMessageBox(IDOK).Do("the dialog stays", [focus] {
            EXPECT_EQ(ScriptedDesktop::Text(ScriptedDesktop::ActiveWindow()), "Make MSX screen");
            EXPECT_EQ(Focused(), focus);
        });
        desktop.Click(IDCANCEL);
    }
    desktop.ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{String(IDS_NEEDPICTURE), String(IDS_NEEDPICTURE),
                                                        String(IDS_NEEDMADESCREEN)}));
    for (const auto& box : desktop.MessageBoxes()) EXPECT_NE(box.request.owner, appState.mainWindow);
}

TEST_F(MakeDialog, BrowseNamesTheScreenAfterThePictureAndEachModeRenamesIt) {
    desktop.ChooseMenu(IDM_MAKESCREEN)
        .Click(IDC_BROWSEPICTURE)
        .ChooseFile("/pictures/my.photo.jpg")
        .Do("named after the picture", [] {
            EXPECT_EQ(FieldText(IDC_PICTUREFILE), "/pictures/my.photo.jpg");
            EXPECT_EQ(FieldText(IDC_MADESCREEN), "/pictures/my.SC5");
        })
        .Click(ModeButton(ENCODE_SC12))
        .Do("SCREEN 12", [] { EXPECT_EQ(FieldText(IDC_MADESCREEN), "/pictures/my.SCC"); })
        .Click(ModeButton(ENCODE_SC10))
        .Do("SCREEN 10", [] { EXPECT_EQ(FieldText(IDC_MADESCREEN), "/pictures/my.SCA"); })
        .EditText(IDC_MADESCREEN, "own name.bin")
        .Click(ModeButton(ENCODE_SC7))
        .Do("a name of the user's own stays", [] { EXPECT_EQ(FieldText(IDC_MADESCREEN), "own name.bin"); })
        .Click(IDC_BROWSEMADE)
        .ChooseFile("/screens/OUT.SC7")
        .Do("the screen chosen", [] {
            EXPECT_EQ(FieldText(IDC_MADESCREEN), "/screens/OUT.SC7");
            EXPECT_EQ(FieldText(IDC_PICTUREFILE), "/pictures/my.photo.jpg");
        })
        .Click(IDC_BROWSEPICTURE)
        .CancelOpenDialog()
        .Do("a cancelled chooser changes nothing", [] {
            EXPECT_EQ(FieldText(IDC_MADESCREEN), "/screens/OUT.SC7");
            EXPECT_EQ(FieldText(IDC_PICTUREFILE), "/pictures/my.photo.jpg");
        })
        .Click(IDCANCEL)
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(desktop.OpenDialogs().size(), 3u);
    const auto& pictures = desktop.OpenDialogs()[0].request;
    ASSERT_EQ(pictures.filters.size(), 2u);
    EXPECT_EQ(pictures.filters[0].pattern, "*.PNG;*.JPG;*.JPEG;*.BMP");
    EXPECT_EQ(pictures.filterIndex, FILTER_PICTURE);
    const auto& screens = desktop.OpenDialogs()[1].request;
    EXPECT_EQ(screens.filters.size(), 9u) << "the screens' list, as View's";
    EXPECT_EQ(screens.filterIndex, FILTER_ANY_SCREEN);
}

// Tab goes round in the order the eye reads, stopping at the choice of each group;
// the arrows choose in a group as clicks do, past the modes that cannot be made; the
// mnemonics reach every field and choice; Escape cancels.
TEST_F(MakeDialog, TheKeyboardReachesEverything) {
    std::vector<int> forward, backward;
    desktop.ChooseMenu(IDM_MAKESCREEN).Do("first", [&] { forward.push_back(Focused()); });
    for (int i = 0; i < 8; ++i) desktop.PressKey(VK_TAB).Do("tab", [&] { forward.push_back(Focused()); });
    for (int i = 0; i < 8; ++i) desktop.PressKey(VK_TAB, kShift).Do("back", [&] { backward.push_back(Focused()); });
    desktop.Click(ModeButton(ENCODE_SC5))
        .PressKey(VK_DOWN)
        .Do("down", [] {
            EXPECT_TRUE(Checked(ModeButton(ENCODE_SC6)));
            EXPECT_EQ(appState.madeMode, SC6);
            EXPECT_TRUE(TabStop(ModeButton(ENCODE_SC6)) && !TabStop(ModeButton(ENCODE_SC5)));
        })
        .PressKey(VK_UP)
        .PressKey(VK_UP)
        .Do("up past the first that can be made", [] {
            int button = EncodeModeRowOf(ENCODE_SC4).decodeMode >= 0 ? ModeButton(ENCODE_SC4) : ModeButton(ENCODE_SC12);
            EXPECT_EQ(Focused(), button) << "round to the last, or SCREEN 4 where it can be made";
            EXPECT_TRUE(Checked(button));
        })
        .PressKey('8', kAlt)
        .Do("Alt+8", [] {
            EXPECT_TRUE(Checked(ModeButton(ENCODE_SC8)));
            EXPECT_EQ(Focused(), ModeButton(ENCODE_SC8));
        })
        .PressKey('A', kAlt)
        .Do("Alt+A", [] { EXPECT_TRUE(Checked(ModeButton(ENCODE_SC10))); })
        .PressKey('O', kAlt)
        .Do("Alt+O", [] {
            EXPECT_TRUE(Checked(DitherButton(DITHER_ORDERED)));
            EXPECT_EQ(appState.madeDither, DITHER_ORDERED);
        })
        .PressKey(VK_DOWN)
        .Do("down from the last dithering", [] { EXPECT_TRUE(Checked(DitherButton(DITHER_NONE))); })
        .PressKey('S', kAlt)
        .Do("Alt+S", [] { EXPECT_EQ(Focused(), IDC_MADESCREEN); })
        .PressKey('P', kAlt)
        .Do("Alt+P", [] { EXPECT_EQ(Focused(), IDC_PICTUREFILE); })
        .PressKey(VK_ESCAPE)
        .Do("Escape", [] { EXPECT_EQ(GetActiveWindow(), ScriptedDesktop::MainWindow()); })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    const std::vector<int> order = {IDC_PICTUREFILE, IDC_BROWSEPICTURE, IDC_MADESCREEN, IDC_BROWSEMADE,
                                    ModeButton(ENCODE_SC5), DitherButton(DITHER_FLOYD_STEINBERG), IDOK, IDCANCEL,
                                    IDC_PICTUREFILE};
    EXPECT_EQ(forward, order);
    EXPECT_EQ(backward, std::vector<int>(order.rbegin() + 1, order.rend()));
    EXPECT_TRUE(desktop.MessageBoxes().empty());
}

struct MadeCase {
    const char* what;
    EncodeMode mode;
    DitherKind dither;
    int width, height;  // the window's client area afterwards
};

class MakeAndView : public MakeDialog, public ::testing::WithParamInterface<MadeCase> {};

INSTANTIATE_TEST_SUITE_P(Modes, MakeAndView,
                         ::testing::Values(MadeCase{"Sc8None", ENCODE_SC8, DITHER_NONE, 256, 212},
                                           MadeCase{"Sc5Diffused", ENCODE_SC5, DITHER_FLOYD_STEINBERG, 256, 212},
                                           MadeCase{"Sc7Atkinson", ENCODE_SC7, DITHER_ATKINSON, 512, 424},
                                           MadeCase{"Sc12Ordered", ENCODE_SC12, DITHER_ORDERED, 256, 212}),
                         [](const ::testing::TestParamInfo<MadeCase>& info) { return info.param.what; });

// OK makes the screen the engine makes and views it as View shows a screen, in the
// mode it was made in, whatever its name says.
TEST_P(MakeAndView, OkMakesTheScreenAndViewsIt) {
    const MadeCase& c = GetParam();
    std::string picture = WritePicture("picture.png");
    std::string screen = dir.File("made screen.bin");
    std::string title;
    desktop.ChooseMenu(IDM_MAKESCREEN)
        .TypeText(IDC_PICTUREFILE, picture)
        .TypeText(IDC_MADESCREEN, screen)
        .Click(ModeButton(c.mode))
        .Click(DitherButton(c.dither))
        .Click(IDOK)
        .Do("viewed", [&] { title = ScriptedDesktop::Text(ScriptedDesktop::MainWindow()); })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(desktop.MessageBoxes().empty());
    EXPECT_EQ(desktop.Beeps().size(), 1u) << "the View's beep";
    Bytes made = ReadWholeFile(screen);
    EXPECT_EQ(made, ExpectedScreen(picture, c.mode, c.dither));
    EXPECT_EQ(title, "PIXADOR - " + screen);
    EXPECT_EQ(appState.screenMode, EncodeModeRowOf(c.mode).decodeMode);
    EXPECT_EQ(dir.Names().size(), 2u) << "the picture and the screen, no temporary file";
}

TEST_F(MakeDialog, TheViewShowsTheScreenMade) {
    std::string picture = WritePicture("picture.png");
    std::string screen = dir.File("OUT.SC8");
    std::string differences = "not looked at";
    RECT client{};
    desktop.ChooseMenu(IDM_MAKESCREEN)
        .TypeText(IDC_PICTUREFILE, picture)
        .TypeText(IDC_MADESCREEN, screen)
        .Click(ModeButton(ENCODE_SC8))
        .Click(IDOK)
        .Do("look", [&] {
            HWND main = ScriptedDesktop::MainWindow();
            GetClientRect(main, &client);
            differences = viewing::ClientDifferences(main, Shown(ReadWholeFile(screen), ENCODE_SC8));
        })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(client.right, 256);
    EXPECT_EQ(client.bottom, 212);
    EXPECT_EQ(differences, "");
}

TEST_F(MakeDialog, AnExistingScreenIsReplacedOnlyWhenTheUserSaysSo) {
    std::string picture = WritePicture("picture.png");
    std::string screen = dir.Write("OUT.SC5", Bytes{'o', 'l', 'd'});
    for (int answer : {IDNO, IDYES}) {
        desktop.ChooseMenu(IDM_MAKESCREEN)
            .TypeText(IDC_PICTUREFILE, picture)
            .TypeText(IDC_MADESCREEN, screen)
            .Click(ModeButton(ENCODE_SC5))
            .Click(IDOK)
            .AnswerMessageBox(answer);
        if (answer == IDNO) desktop.Do("kept", [&] { EXPECT_EQ(ReadWholeFile(screen), (Bytes{'o', 'l', 'd'})); });
    }
    desktop.ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{String(IDS_OVERWRITE), String(IDS_OVERWRITE)}));
    EXPECT_EQ(desktop.MessageBoxes()[0].request.style, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(ReadWholeFile(screen), ExpectedScreen(picture, ENCODE_SC5, DITHER_FLOYD_STEINBERG));
    EXPECT_EQ(desktop.Beeps().size(), 1u) << "viewed once, after Yes";
}

TEST_F(MakeDialog, WhatCannotBeMadeIsToldAndNothingIsWritten) {
    Bytes cut = fixtures::RgbPng(50, 40, PictureRgb(50, 40));
    cut.resize(cut.size() / 2);
    std::string broken = dir.Write("broken.png", cut);
    std::string screen8 = dir.Write("GIRL.SC8", Bytes(7 + 54272, 0x12));
    const struct {
        std::string picture;
        std::string screen;
        UINT message;
    } cases[] = {
        {broken, dir.File("A.SC5"), IDS_NOTPICTURE},
        {screen8, dir.File("B.SC5"), IDS_NOTPICTURE},
        {dir.File("missing.png"), dir.File("C.SC5"), IDS_NOFILE},
        {dir.path().string(), dir.File("D.SC5"), IDS_NOTAFILE},
        {WritePicture("fine.png"), dir.File("no/such/folder/E.SC5"), IDS_CANNOTWRITESCREEN},
    };
    for (const auto& c : cases) {
        desktop.ChooseMenu(IDM_MAKESCREEN)
            .TypeText(IDC_PICTUREFILE, c.picture)
            .TypeText(IDC_MADESCREEN, c.screen)
            .Click(IDOK)
            .AnswerMessageBox(IDOK);
    }
    desktop.ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    std::vector<std::string> expected;
    for (const auto& c : cases) expected.push_back(String(c.message));
    EXPECT_EQ(MessageTexts(), expected);
    for (const auto& c : cases) EXPECT_FALSE(std::filesystem::exists(c.screen)) << c.screen;
    EXPECT_TRUE(desktop.Beeps().empty());
    EXPECT_FALSE(appState.imageReady) << "nothing viewed";
}

// Cancel in the progress dialog, whenever the job reports: no screen, no View.
TEST_F(MakeDialog, CancelDuringTheJobLeavesNothing) {
    std::string picture = WritePicture("picture.png", 600, 400);
    for (int skipPolls : {0, 2, 4}) {
        std::string screen = dir.File("OUT" + std::to_string(skipPolls) + ".SC7");
        desktop.ChooseMenu(IDM_MAKESCREEN)
            .TypeText(IDC_PICTUREFILE, picture)
            .TypeText(IDC_MADESCREEN, screen)
            .Click(ModeButton(ENCODE_SC7))
            .Click(IDOK);
        desktop.Click(IDCANCEL).DuringPoll(skipPolls);
        desktop.Do("nothing made", [screen] {
            EXPECT_FALSE(std::filesystem::exists(screen));
            EXPECT_FALSE(appState.imageReady);
            EXPECT_TRUE(IsWindowEnabled(ScriptedDesktop::MainWindow()));
        });
    }
    desktop.ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(desktop.MessageBoxes().empty());
    EXPECT_TRUE(desktop.Beeps().empty());
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"picture.png"});
}

// A picture dropped on the window (its content tells, under a name that tells no
// screen's mode) opens the dialog named after it, which asks for the mode.
TEST_F(MakeDialog, ADroppedPictureIsMadeIntoTheModeAsked) {
    std::string picture = WritePicture("photo.image");  // a PNG, under a name of no kind
    std::string made = dir.File("photo.SC7");
    desktop.DropFiles({picture})
        .Do("asked", [&] {
            EXPECT_EQ(ScriptedDesktop::Text(ScriptedDesktop::ActiveWindow()), "Make MSX screen");
            EXPECT_EQ(FieldText(IDC_PICTUREFILE), picture);
            EXPECT_EQ(FieldText(IDC_MADESCREEN), dir.File("photo.SC5"));
        })
        .PressKey('7', kAlt)
        .Do("renamed", [&] { EXPECT_EQ(FieldText(IDC_MADESCREEN), made); })
        .PressKey(VK_RETURN)
        .Do("viewed", [&] {
            EXPECT_EQ(ScriptedDesktop::Text(ScriptedDesktop::MainWindow()), "PIXADOR - " + made);
            EXPECT_TRUE(appState.imageReady);
        })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(desktop.MessageBoxes().empty());
    EXPECT_EQ(ReadWholeFile(made), ExpectedScreen(picture, ENCODE_SC7, DITHER_FLOYD_STEINBERG));
}

TEST_F(MakeDialog, ADroppedPictureCancelledMakesNothing) {
    std::string picture = WritePicture("photo.png");
    desktop.DropFiles({picture}).PressKey(VK_ESCAPE).ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"photo.png"});
    EXPECT_TRUE(desktop.MessageBoxes().empty());
    EXPECT_FALSE(appState.imageReady);
}

// A picture named when the program starts is opened as a dropped one is.
TEST_F(MakeDialog, APictureNamedAtTheStartOpensTheDialog) {
    std::string picture = WritePicture("start.jpg");
    desktop.Do("asked", [&] {
        EXPECT_EQ(ScriptedDesktop::Text(ScriptedDesktop::ActiveWindow()), "Make MSX screen");
        EXPECT_EQ(FieldText(IDC_PICTUREFILE), picture);
    });
    desktop.PressKey(VK_ESCAPE).ChooseMenu(IDM_EXIT);
    std::string line = "\"" + picture + "\"";
    EXPECT_EQ(WinMain(kInstance, 0, line.data(), SW_SHOWNORMAL), 0);
    EXPECT_TRUE(desktop.ScriptFinished());
}

}  // namespace
