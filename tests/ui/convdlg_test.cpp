// The Convert dialog: its checks and focus, the mode buttons, and Browse.
#include <fnmatch.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "core/modes.h"
#include "tests/support/classic_bitmap.h"
#include "tests/ui/program_fixture.h"

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Whether one of a filter's patterns ("*.S?7;*.GE7") matches `name`, in any case.
bool MatchesFilter(const std::string& patterns, const std::string& name) {
    size_t from = 0;
    while (from <= patterns.size()) {
        size_t to = patterns.find(';', from);
        if (to == std::string::npos) to = patterns.size();
        if (fnmatch(patterns.substr(from, to - from).c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
        from = to + 1;
    }
    return false;
}

class ConvertDialog : public ProgramTest {
protected:
    static HWND Field(int id) { return ScriptedDesktop::Control(ScriptedDesktop::ActiveWindow(), id); }
    static std::string FieldText(int id) { return ScriptedDesktop::Text(Field(id)); }
    static bool Enabled(int id) { return ScriptedDesktop::View(Field(id)).enabled; }
    static int Checked() {
        for (int id = IDC_MODE_FIRST; id <= IDC_MODE_LAST; ++id) {
            if (ScriptedDesktop::View(Field(id)).check == BST_CHECKED) return id;
        }
        return 0;
    }
    void CancelAndExit() { desktop.Click(IDCANCEL).ChooseMenu(IDM_EXIT); }
};

struct CheckCase {
    const char* what;
    int modeButton;  // 0: leave SC7
    const char* screen1;
    const char* screen2;
    const char* bitmap;
    UINT message;
    int focus;
};

TEST_F(ConvertDialog, MissingNamesAreAskedForInOrder) {
    const CheckCase cases[] = {
        {"all empty", 0, "", "", "", IDS_NEEDSCREEN, IDC_SCREENFILE},
        {"no screen file", 0, "", "", "B.BMP", IDS_NEEDSCREEN, IDC_SCREENFILE},
        {"interlaced without screen 2", IDC_MODE_SC7INT, "A.SC7", "", "B.BMP", IDS_NEEDSCREEN2, IDC_SCREENFILE2},
        {"no bitmap", 0, "A.SC7", "", "", IDS_NEEDBITMAP, IDC_BITMAPFILE},
        {"interlaced, no bitmap", IDC_MODE_SC7INT, "A.SC7", "B.SC7", "", IDS_NEEDBITMAP, IDC_BITMAPFILE},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDesktop local;
        local.OnFailure([](const std::string& why) { ADD_FAILURE() << "desktop: " << why; });
        ResetAppState();
        local.ChooseMenu(IDM_CONVERT);
        if (c.modeButton != 0) local.Click(c.modeButton);
        for (auto [id, text] : {std::pair{IDC_SCREENFILE, c.screen1}, std::pair{IDC_SCREENFILE2, c.screen2},
                                std::pair{IDC_BITMAPFILE, c.bitmap}}) {
            if (*text != '\0') local.TypeText(id, text);
        }
        local.Click(IDOK).AnswerMessageBox(IDOK).Do("the dialog stays, focus on the field", [&c] {
            EXPECT_EQ(ScriptedDesktop::Text(ScriptedDesktop::ActiveWindow()), "Pixador");
            EXPECT_EQ(GetFocus(), Field(c.focus));
        });
        local.Click(IDCANCEL).ChooseMenu(IDM_EXIT);
        EXPECT_EQ(WinMain(kInstance, 0, const_cast<LPSTR>(""), SW_SHOWNORMAL), 0);
        EXPECT_TRUE(local.ScriptFinished());
        ASSERT_EQ(local.MessageBoxes().size(), 1u);
        const auto& box = local.MessageBoxes()[0].request;
        EXPECT_EQ(box.text, String(c.message));
        EXPECT_EQ(box.caption, "PIXADOR");
        EXPECT_EQ(box.style, MB_OK);
        EXPECT_NE(box.owner, appState.mainWindow) << "owned by the dialog";
        EXPECT_TRUE(local.Beeps().empty()) << "no job ran";
    }
}

TEST_F(ConvertDialog, Sc7AcceptsAnEmptySecondScreen) {
    desktop.ChooseMenu(IDM_CONVERT)
        .TypeText(IDC_SCREENFILE, dir.File("MISSING.SC7"))
        .TypeText(IDC_BITMAPFILE, dir.File("B.BMP"))
        .Click(IDOK)
        .AnswerMessageBox(IDOK)  // the job runs and finds no file
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{String(IDS_NOFILE)});
    EXPECT_EQ(std::string(appState.screenFile1), dir.File("MISSING.SC7"));
    EXPECT_EQ(std::string(appState.screenFile2), "");
}

TEST_F(ConvertDialog, ModeButtonsEnableTheSecondScreenAndTheModeStaysAfterCancel) {
    desktop.ChooseMenu(IDM_CONVERT).Do("SC7 at start", [] {
        EXPECT_EQ(Checked(), IDC_MODE_SC7);
        EXPECT_FALSE(Enabled(IDC_SCREENFILE2));
        EXPECT_FALSE(Enabled(IDC_BROWSE2));
        EXPECT_EQ(FieldText(IDC_SCREENFILE), "");
    });
    desktop.Click(IDC_MODE_SC7INT).Do("SC7INT chosen", [] {
        EXPECT_EQ(Checked(), IDC_MODE_SC7INT);
        EXPECT_TRUE(Enabled(IDC_SCREENFILE2));
        EXPECT_TRUE(Enabled(IDC_BROWSE2));
        EXPECT_EQ(appState.screenMode, SC7INT) << "at once";
    });
    desktop.TypeText(IDC_SCREENFILE, "typed.SC7").Click(IDCANCEL);
    desktop.ChooseMenu(IDM_CONVERT).Do("opened again", [] {
        EXPECT_EQ(Checked(), IDC_MODE_SC7INT);
        EXPECT_TRUE(Enabled(IDC_SCREENFILE2));
        EXPECT_TRUE(Enabled(IDC_BROWSE2));
        EXPECT_EQ(FieldText(IDC_SCREENFILE), "") << "fields start empty every time";
    });
    desktop.Click(IDC_MODE_SC12).Do("SC12 chosen", [] {
        EXPECT_EQ(Checked(), IDC_MODE_SC12);
        EXPECT_FALSE(Enabled(IDC_SCREENFILE2));
        EXPECT_EQ(appState.screenMode, SC12);
    });
    CancelAndExit();
    EXPECT_EQ(Run(), 0);
}

struct BrowseCase {
    int modeButton;
    int filterIndex;
    std::string chosen;
    std::string bitmap;
};

TEST_F(ConvertDialog, BrowseFillsTheScreenAndNamesTheBitmapAfterIt) {
    const BrowseCase cases[] = {
        {IDC_MODE_SC7, 1, "A:\\X.SC7", "A:\\X.BMP"},
        {IDC_MODE_SC7INT, 1, "/pics/X.S17", "/pics/X.BMP"},
        {IDC_MODE_SC8, 2, "A:\\X.SC8", "A:\\X.BMP"},
        {IDC_MODE_SC12, 3, "/pics/X.SCC", "/pics/X.BMP"},
        {IDC_MODE_SC8, 2, "A:\\V1.0\\X.SC8", "A:\\V1.0\\X.BMP"},  // a dot in a directory is no extension
        {IDC_MODE_SC8, 2, "/home/a.b/NOEXT", "/home/a.b/NOEXT.BMP"},
    };
    for (const BrowseCase& c : cases) {
        desktop.ChooseMenu(IDM_CONVERT).Click(c.modeButton).Click(IDC_BROWSE1).ChooseFile(c.chosen);
        desktop.Do(c.chosen, [&c] {
            EXPECT_EQ(FieldText(IDC_SCREENFILE), c.chosen);
            EXPECT_EQ(FieldText(IDC_BITMAPFILE), c.bitmap);
        });
        desktop.Click(IDCANCEL);
    }
    desktop.ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(desktop.OpenDialogs().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& request = desktop.OpenDialogs()[i].request;
        EXPECT_EQ(request.filterIndex, cases[i].filterIndex) << cases[i].chosen;
        EXPECT_EQ(request.defaultExtension, "") << cases[i].chosen;
        EXPECT_EQ(request.flags, OFN_HIDEREADONLY);
        EXPECT_NE(request.owner, 0);
        EXPECT_NE(request.owner, appState.mainWindow) << "owned by the dialog";
    }
}

TEST_F(ConvertDialog, OpenDialogHasTheNineFilters) {
    desktop.ChooseMenu(IDM_CONVERT).Click(IDC_BROWSE3).CancelOpenDialog().Click(IDCANCEL).ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(desktop.OpenDialogs().size(), 1u);
    const auto& request = desktop.OpenDialogs()[0].request;
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Screen 7 file(*.S?7;*.GE7)", "*.S?7;*.GE7"},
        {"Screen 8 file(*.S?8)", "*.S?8"},
        {"Screen 12 file(*.S?C;*.S12;*.SRS)", "*.S?C;*.S12;*.SRS"},
        {"Bitmapﾌｧｲﾙ(*.BMP)", "*.BMP"},
        {"MSX Screen File", "*.S??;*.GRP;*.GE?"},
        {"Screen 2 file(*.SC2;*.GRP)", "*.SC2;*.GRP"},
        {"Screen 3 file(*.SC3)", "*.SC3"},
        {"Screen 4 file(*.SC4)", "*.SC4"},
        {"すべてのﾌｧｲﾙ (*.*)", "*.*"},
    };
    ASSERT_EQ(request.filters.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(request.filters[i].description, expected[i].first);
        EXPECT_EQ(request.filters[i].pattern, expected[i].second);
    }
    EXPECT_EQ(request.filterIndex, 4);
    EXPECT_EQ(request.defaultExtension, "BMP");
}

// Browsing for a screen opens the Open dialog on a filter that takes every name the
// mode is read from (the mode table's extensions and the .S?x of its characters),
// in either case, as the file dialogs match them.
TEST_F(ConvertDialog, BrowseOpensOnAFilterOfEveryNameOfTheMode) {
    for (int value = 0; value < SCREEN_MODE_COUNT; ++value) {
        desktop.Do("set the mode", [value] { appState.screenMode = static_cast<ScreenMode>(value); })
            .ChooseMenu(IDM_CONVERT)
            .Click(IDC_BROWSE1)
            .CancelOpenDialog()
            .Click(IDCANCEL);
    }
    desktop.ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(desktop.OpenDialogs().size(), static_cast<size_t>(SCREEN_MODE_COUNT));
    for (int value = 0; value < SCREEN_MODE_COUNT; ++value) {
        // A pair's fields are named as its single screens are.
        const ScreenModeRow* row = &ModeRow(static_cast<ScreenMode>(value));
        for (int single = 0; single < SCREEN_MODE_COUNT; ++single) {
            if (ModeRow(static_cast<ScreenMode>(single)).pairMode == value) row = &ModeRow(static_cast<ScreenMode>(single));
        }
        const auto& request = desktop.OpenDialogs()[static_cast<size_t>(value)].request;
        ASSERT_GE(request.filterIndex, 1);
        ASSERT_LE(static_cast<size_t>(request.filterIndex), request.filters.size());
        std::string patterns = request.filters[static_cast<size_t>(request.filterIndex) - 1].pattern;
        std::vector<std::string> names;
        for (const ModeNames* naming : {&row->viewNames, &row->commandLineNames}) {
            for (const char* extension : naming->extensions) {
                if (extension != nullptr) names.push_back(std::string("PIC") + extension);
            }
            for (const char* c = naming->characters; *c != '\0'; ++c) {
                names.push_back(std::string("PIC.SC") + *c);
                names.push_back(std::string("PIC.S1") + *c);
            }
        }
        for (std::string name : names) {
            for (char& c : name) {
                if (c == '?') c = 'X';
            }
            for (const std::string& cased : {name, Lower(name)}) {
                EXPECT_TRUE(MatchesFilter(patterns, cased)) << row->optionName << ": " << cased << " not in " << patterns;
            }
        }
    }
}

TEST_F(ConvertDialog, BrowseBitmapAddsTheDefaultExtension) {
    desktop.ChooseMenu(IDM_CONVERT).Click(IDC_BROWSE3).ChooseFile("/pics/NEW").Do("the bitmap field", [] {
        EXPECT_EQ(FieldText(IDC_BITMAPFILE), "/pics/NEW.BMP");
        EXPECT_EQ(FieldText(IDC_SCREENFILE), "");
    });
    desktop.Click(IDC_MODE_SC7INT).Click(IDC_BROWSE2).ChooseFile("/pics/B.SC7").Do("the second screen", [] {
        EXPECT_EQ(FieldText(IDC_SCREENFILE2), "/pics/B.SC7");
    });
    CancelAndExit();
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(desktop.OpenDialogs().size(), 2u);
    EXPECT_EQ(desktop.OpenDialogs()[1].request.filterIndex, 1);
}

TEST_F(ConvertDialog, CancelledChooserLeavesTheFieldsAsTyped) {
    desktop.ChooseMenu(IDM_CONVERT)
        .Click(IDC_MODE_SC7INT)
        .TypeText(IDC_SCREENFILE, "one.SC7")
        .TypeText(IDC_SCREENFILE2, "two.SC7")
        .TypeText(IDC_BITMAPFILE, "out.BMP");
    for (int browse : {IDC_BROWSE1, IDC_BROWSE2, IDC_BROWSE3}) desktop.Click(browse).CancelOpenDialog();
    desktop.Do("nothing lost", [] {
        EXPECT_EQ(FieldText(IDC_SCREENFILE), "one.SC7");
        EXPECT_EQ(FieldText(IDC_SCREENFILE2), "two.SC7");
        EXPECT_EQ(FieldText(IDC_BITMAPFILE), "out.BMP");
    });
    CancelAndExit();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(desktop.OpenDialogs().size(), 3u);
}

TEST_F(ConvertDialog, KeyboardOnly) {
    // Alt+mnemonics pick the mode; Enter gives OK with no default button.
    desktop.ChooseMenu(IDM_CONVERT)
        .PressKey('8', KeyModifiers{false, true, false})
        .TypeText(IDC_SCREENFILE, dir.File("NONE.SC8"))
        .TypeText(IDC_BITMAPFILE, dir.File("NONE.BMP"))
        .PressKey(VK_RETURN)
        .AnswerMessageBox(IDOK)
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(appState.screenMode, SC8);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{String(IDS_NOFILE)});
}

}  // namespace

namespace {

// After View chose SCREEN 5, its button is checked, and OK converts in SCREEN 5;
// a click on another button chooses its mode again.
TEST_F(ConvertDialog, TheModeViewChoseIsCheckedAndConvertedIn) {
    std::vector<unsigned char> data(0x76A0);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 13 + i / 128);
    std::string screen = dir.Write("DUMP.SC5", BsaveDump(data));
    std::string bitmap = dir.File("DUMP.BMP");
    desktop.DropFiles({screen})
        .ChooseMenu(IDM_CONVERT)
        .Do("SCREEN 5 is checked", [] {
            EXPECT_EQ(appState.screenMode, SC5);
            EXPECT_EQ(Checked(), IDC_MODE_SC5);
            EXPECT_FALSE(Enabled(IDC_SCREENFILE2));
        })
        .TypeText(IDC_SCREENFILE, screen)
        .TypeText(IDC_BITMAPFILE, bitmap)
        .Click(IDOK)
        .ChooseMenu(IDM_CONVERT)
        .Do("still SCREEN 5", [] { EXPECT_EQ(Checked(), IDC_MODE_SC5); })
        .Click(IDC_MODE_SC8)
        .Do("SC8 chosen", [] {
            EXPECT_EQ(Checked(), IDC_MODE_SC8);
            EXPECT_EQ(appState.screenMode, SC8);
        });
    CancelAndExit();
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(desktop.MessageBoxes().empty());

    std::vector<unsigned char> written = ReadWholeFile(bitmap);
    ASSERT_EQ(written.size(), 27254u);
    ScreenData first{data.data(), static_cast<DWORD>(data.size())};
    std::string expectedName = dir.File("expected.bmp");
    OFSTRUCT info;
    HFILE file = OpenFile(expectedName.c_str(), &info, OF_CREATE);
    ProgressSink quiet{nullptr, [](void*, int) {}, [](void*) -> BOOL { return FALSE; }};
    ASSERT_EQ(EmitClassicFile(file, SC5, first, nullptr, nullptr, &quiet), EMIT_COMPLETED);
    _lclose(file);
    EXPECT_EQ(written, ReadWholeFile(expectedName));
}

// Every name View reads a single screen's mode from (each extension of the mode
// table in upper and lower case, each last character as written), put into the
// Screen field, checks that mode's button and makes it the mode converted in,
// from whatever mode the dialog showed before.
TEST_F(ConvertDialog, EveryNameOfAModeChecksItsButton) {
    struct Named {
        std::string name;
        ScreenMode mode;
    };
    std::vector<Named> names;
    for (const ScreenModeRow* row : ModesInScreenOrder()) {
        if (row->fields != 1) continue;
        for (const char* extension : row->viewNames.extensions) {
            if (extension == nullptr) continue;
            std::string name = std::string("/pics/pic") + extension;
            for (char& c : name) {
                if (c == '?') c = 'X';
            }
            names.push_back({name, row->mode});
            names.push_back({Lower(name), row->mode});
        }
        for (const char* c = row->viewNames.characters; *c != '\0'; ++c) {
            names.push_back({std::string("/pics/PIC_") + *c, row->mode});
        }
    }
    desktop.ChooseMenu(IDM_CONVERT);
    for (const Named& n : names) {
        desktop.EditText(IDC_SCREENFILE, n.name).Do(n.name, [&n] {
            EXPECT_EQ(Checked(), IDC_MODE_SC7 + n.mode) << n.name;
            EXPECT_EQ(appState.screenMode, n.mode) << n.name;
            EXPECT_FALSE(Enabled(IDC_SCREENFILE2)) << n.name;
        });
        // Back to another mode first, so that each name has a change to make.
        desktop.Click(n.mode == SC8 ? IDC_MODE_SC12 : IDC_MODE_SC8);
    }
    CancelAndExit();
    EXPECT_EQ(Run(), 0);
    EXPECT_GE(names.size(), 30u);
}

// A name that selects no mode leaves the one checked; with a pair chosen, a name
// of a single screen that has a pair checks that pair (it names the first field),
// one of a screen without a pair checks the screen, and the pair comes back with
// the next name that has one. Browse's chosen name does the same as a typed one.
TEST_F(ConvertDialog, ANameChecksItsModeAndKeepsAPairChosen) {
    desktop.ChooseMenu(IDM_CONVERT)
        .Click(IDC_MODE_SC12)
        .TypeText(IDC_SCREENFILE, "notes.txt")
        .Do("no mode named", [] { EXPECT_EQ(Checked(), IDC_MODE_SC12); })
        .Click(IDC_MODE_SC7INT)
        .EditText(IDC_SCREENFILE, "castle.sc5")
        .Do("SCREEN 5's pair", [] {
            EXPECT_EQ(Checked(), IDC_MODE_SC5INT);
            EXPECT_EQ(appState.screenMode, SC5INT);
            EXPECT_TRUE(Enabled(IDC_SCREENFILE2));
        })
        .EditText(IDC_SCREENFILE, "TILES.SC2")
        .Do("SCREEN 2 has no pair", [] {
            EXPECT_EQ(Checked(), IDC_MODE_SC2);
            EXPECT_FALSE(Enabled(IDC_SCREENFILE2));
        })
        .EditText(IDC_SCREENFILE, "lace.s18")
        .Do("the pair again", [] { EXPECT_EQ(Checked(), IDC_MODE_SC8INT); })
        .Click(IDC_MODE_SC8)
        .Click(IDC_BROWSE1)
        .ChooseFile("/pics/CASTLE.SC5")
        .Do("browsed", [] {
            EXPECT_EQ(Checked(), IDC_MODE_SC5);
            EXPECT_EQ(appState.screenMode, SC5);
            EXPECT_EQ(FieldText(IDC_BITMAPFILE), "/pics/CASTLE.BMP");
        })
        .Click(IDC_BROWSE1)
        .ChooseFile("/pics/card.scc")
        .Do("browsed again", [] { EXPECT_EQ(Checked(), IDC_MODE_SC12); })
        .Click(IDCANCEL)
        .ChooseMenu(IDM_CONVERT)
        .Do("the mode the name chose holds", [] { EXPECT_EQ(Checked(), IDC_MODE_SC12); });
    CancelAndExit();
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(desktop.OpenDialogs().size(), 2u);
    EXPECT_EQ(desktop.OpenDialogs()[0].request.filterIndex, FILTER_SCREEN8);
    EXPECT_EQ(desktop.OpenDialogs()[1].request.filterIndex, FILTER_ANY_SCREEN) << "the mode the chosen name checked";
}

}  // namespace
