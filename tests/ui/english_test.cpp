// The window's flows under an American locale (these suites run under one): every
// text the program shows comes in English, the same flows showing in Japanese
// under a Japanese locale being the other tests of this folder.
#include <string>
#include <utility>
#include <vector>

#include "core/bitmap.h"
#include "jobs/loading.h"
#include "tests/support/noise.h"
#include "tests/ui/program_fixture.h"
#include "win16/languages.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A SCREEN 8 dump of `length` data bytes.
Bytes Sc8Dump(long length) { return BsaveDump(NoiseBytes(static_cast<size_t>(length), 5)); }

// Shared base for the tests below. Each test queues user actions on the scripted desktop, plays
// them with Run(), then compares what was recorded on the way. Checks placed inside Do callbacks
// therefore execute during Run(), not where they are written.
class EnglishWindow : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // The match is on language and sublanguage together, so another English locale fails here
        // too. A fatal failure in SetUp makes GoogleTest skip the test body, so a wrong locale
        // gives this one message instead of a mismatch for every text.
        ASSERT_EQ(win16::ResourceLanguage(), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US))
            << "these tests run under an American locale (LANG=en_US.UTF-8)";
    }
    // Each box's text, caption and style, in order.
    std::vector<std::pair<std::string, UINT>> Boxes() const {
        std::vector<std::pair<std::string, UINT>> boxes;
        for (const auto& box : desktop.MessageBoxes()) {
            // The caption is checked here and left out of the returned pairs, so the expected
            // lists below need only text and style. EXPECT rather than ASSERT lets the loop go on:
            // a wrong caption fails the test but its box is still listed.
            EXPECT_EQ(box.request.caption, "PIXADOR");
            boxes.emplace_back(box.request.text, box.request.style);
        }
        return boxes;
    }
    // Looks the control up in whichever window is active at the moment of the call, so call it
    // only from a Do step that runs while the dialog is up.
    static std::string ItemText(int id) {
        return ScriptedDesktop::Text(ScriptedDesktop::Control(ScriptedDesktop::ActiveWindow(), id));
    }
};

TEST_F(EnglishWindow, TheConvertDialogAsksForEachNameInEnglish) {
    // The names are filled in one at a time, so each OK stops at the next empty one: first the
    // screen file, then file 2, which is asked for once SC7INT is chosen, then the bitmap. The
    // dialog stays open after each message, which is why typing can go on and Cancel is needed at
    // the end.
    desktop.ChooseMenu(IDM_CONVERT)
        .Do("the dialog's texts",
            [] {
                EXPECT_EQ(ScriptedDesktop::Text(ScriptedDesktop::ActiveWindow()), "Pixador");
                EXPECT_EQ(ItemText(IDC_BROWSE1), "Browse &1");
                EXPECT_EQ(ItemText(IDC_BROWSE2), "Browse &2");
                EXPECT_EQ(ItemText(IDC_BROWSE3), "Browse &3");
                EXPECT_EQ(ItemText(IDOK), "OK");
                EXPECT_EQ(ItemText(IDCANCEL), "Cancel");
            })
        .Click(IDOK)
        .AnswerMessageBox(IDOK)
        .Click(IDC_MODE_SC7INT)
        .TypeText(IDC_SCREENFILE, "A.SC7")
        .Click(IDOK)
        .AnswerMessageBox(IDOK)
        .TypeText(IDC_SCREENFILE2, "B.SC7")
        .Click(IDOK)
        .AnswerMessageBox(IDOK)
        .Click(IDCANCEL)
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    // Comparing whole vectors checks the order and the number of boxes as well, so an extra or
    // repeated message fails.
    EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, UINT>>{
                           {"Please specify the MSX screen file.", MB_OK},
                           {"Please specify MSX screen file 2.", MB_OK},
                           {"Please specify the bitmap file.", MB_OK},
                       }));
}

// Convert's questions and failures, each over the progress dialog in English.
TEST_F(EnglishWindow, ConvertTellsAndAsksInEnglish) {
    std::string screen = dir.Write("A.SC8", Sc8Dump(MSX_IMAGE_BYTES));
    // The content does not matter; the file only has to exist so that the overwrite question comes
    // up.
    std::string existing = dir.Write("OLD.BMP", Bytes(10, 1));
    std::string progressText;
    // Only queues the steps of one conversion. The caller must queue the answer to the resulting
    // box straight afterwards, before the next conversion.
    auto convert = [&](const std::string& from, const std::string& to) {
        desktop.ChooseMenu(IDM_CONVERT)
            .Click(IDC_MODE_SC8)
            .TypeText(IDC_SCREENFILE, from)
            .TypeText(IDC_BITMAPFILE, to)
            .Click(IDOK);
    };
    convert(dir.File("MISSING.SC8"), dir.File("M.BMP"));
    desktop.AnswerMessageBox(IDOK);
    convert(screen, existing);
    // WhileMessageBoxUp applies to the step before it: the text is read while the question is
    // still open, because the progress dialog is there to be read only during the job.
    desktop.Do("the progress dialog behind the question",
               [&] {
                   // The dialog's first control: the text above the percent.
                   progressText = ScriptedDesktop::Text(win16::ChildWindows(appState.progressDialog).at(0));
               })
        .WhileMessageBoxUp()
        .AnswerMessageBox(IDNO);
    // 1000 data bytes are too few for the mode, and S.BMP does not exist yet, so the short-data
    // question is the only one asked.
    convert(dir.Write("S.SC8", Sc8Dump(1000)), dir.File("S.BMP"));
    desktop.AnswerMessageBox(IDNO);
    convert(screen, dir.File("no/such/folder/A.BMP"));
    desktop.AnswerMessageBox(IDOK);
    // Installed as a queued step, because a direct call here would take effect before Run() and
    // reach the earlier conversions too. Only requests of exactly 54272 bytes fail; other
    // allocations succeed.
    desktop.Do("no memory for the screen", [] { win16::SetAllocationFailure([](DWORD bytes) { return bytes == 54272; }); });
    convert(screen, dir.File("N.BMP"));
    desktop.AnswerMessageBox(IDOK).Do("memory again", [] { win16::SetAllocationFailure({}); }).ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    // The styles matter as much as the texts: MB_DEFBUTTON2 makes No the default for overwriting,
    // so a bare Enter keeps the old file, while the short-data question defaults to Yes.
    EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, UINT>>{
                           {"The file does not exist.", MB_OK},
                           {"The file already exists.\nDo you want to overwrite it?",
                            MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2},
                           {"The save area of the MSX screen file is too small. Convert it anyway?\n"
                            "For the save area, see Restrictions in Help.",
                            MB_YESNO},
                           {"Cannot write to the bitmap file.", MB_OK},
                           {"Not enough memory to read the file.", MB_OK},
                       }));
    EXPECT_EQ(progressText, "Converting...");
}

// View: a name it cannot show, a file it cannot read, no memory for the picture,
// and a picture shown under an English title.
TEST_F(EnglishWindow, ViewTellsInEnglish) {
    std::string picture = dir.Write("GOOD.SC8", Sc8Dump(MSX_IMAGE_BYTES));
    std::string title;
    // The same picture is dropped twice, first with the allocation failing and then without, so
    // memory is the only difference between the message and the title.
    desktop.DropFiles({dir.Write("NOTES.TXT", Bytes(10, 'x'))})
        .AnswerMessageBox(IDOK)
        .Do("no memory for the view image",
            [] { win16::SetAllocationFailure([](DWORD bytes) { return bytes == VIEW_IMAGE_BYTES; }); })
        .DropFiles({picture})
        .AnswerMessageBox(IDOK)
        .Do("memory again", [] { win16::SetAllocationFailure({}); })
        .DropFiles({picture})
        .Do("the title", [&] { title = ScriptedDesktop::Text(ScriptedDesktop::MainWindow()); })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, UINT>>{
                           {"Please specify the MSX screen file.", MB_OK},
                           {"Not enough memory.", MB_OK},
                       }));
    EXPECT_EQ(title, "PIXADOR - " + picture);
}

// The Open dialog's filters, the help document and the About box.
TEST_F(EnglishWindow, TheOpenDialogHelpAndAboutSpeakEnglish) {
    std::vector<std::string> aboutTexts;
    desktop.ChooseMenu(IDM_VIEW)
        .CancelOpenDialog()
        .ChooseMenu(IDM_HELPINDEX)
        .ChooseMenu(IDM_ABOUT)
        .Do("the About box",
            [&] {
                // The texts are copied while the box is open, since its windows are gone once OK
                // is clicked. The caption comes first, then the children in order.
                HWND about = ScriptedDesktop::ActiveWindow();
                aboutTexts.push_back(ScriptedDesktop::Text(about));
                for (HWND item : win16::ChildWindows(about)) aboutTexts.push_back(ScriptedDesktop::Text(item));
            })
        .Click(IDOK)
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    // Fatal, because the next lines index element 0.
    ASSERT_EQ(desktop.OpenDialogs().size(), 1u);
    std::vector<std::pair<std::string, std::string>> filters;
    for (const auto& filter : desktop.OpenDialogs()[0].request.filters) filters.emplace_back(filter.description, filter.pattern);
    EXPECT_EQ(filters, (std::vector<std::pair<std::string, std::string>>{
                           {"Screen 7 file(*.S?7;*.GE7)", "*.S?7;*.GE7"},
                           {"Screen 8 file(*.S?8)", "*.S?8"},
                           {"Screen 12 file(*.S?C;*.S12;*.SRS)", "*.S?C;*.S12;*.SRS"},
                           {"Bitmap file(*.BMP)", "*.BMP"},
                           {"MSX Screen File", "*.S??;*.GRP;*.GE?"},
                           {"Screen 2 file(*.SC2;*.GRP)", "*.SC2;*.GRP"},
                           {"Screen 3 file(*.SC3)", "*.SC3"},
                           {"Screen 4 file(*.SC4)", "*.SC4"},
                           {"All files (*.*)", "*.*"},
                       }));
    ASSERT_EQ(desktop.HelpRequests().size(), 1u);
    // Only the end of the path is compared, as the leading folders depend on where the tests run.
    EXPECT_TRUE(win16::FindHelpDocument(desktop.HelpRequests()[0].file).ends_with("/help/pixador.en.html"));
    // (The icon and the rule show no text.)
    EXPECT_EQ(aboutTexts, (std::vector<std::string>{"PIXADOR", "Pixador", "Version 1.30", "", "", "Copyright (C) 2026",
                                                     "The PIXADOR developers", "MIT License", "OK"}));
}

TEST_F(EnglishWindow, MakeMsxScreenSpeaksEnglish) {
    // A readable file whose bytes are a screen dump, not an image: it gets past both missing-name
    // messages, and the third OK fails on the content.
    Bytes notPicture = Sc8Dump(54272);
    std::string screen = dir.Write("A.SC8", notPicture);
    desktop.ChooseMenu(IDM_MAKESCREEN)
        .Do("the dialog's texts",
            [] {
                EXPECT_EQ(ScriptedDesktop::Text(ScriptedDesktop::ActiveWindow()), "Make MSX screen");
                EXPECT_EQ(ItemText(IDC_BROWSEPICTURE), "Bro&wse...");
                EXPECT_EQ(ItemText(IDC_BROWSEMADE), "Brows&e...");
            })
        .Click(IDOK)
        .AnswerMessageBox(IDOK)
        .TypeText(IDC_PICTUREFILE, screen)
        .Click(IDOK)
        .AnswerMessageBox(IDOK)
        .TypeText(IDC_MADESCREEN, dir.File("B.SC5"))
        .Click(IDOK)
        .AnswerMessageBox(IDOK)
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, UINT>>{
                           {"Please specify the picture file.", MB_OK},
                           {"Please specify the MSX screen file to make.", MB_OK},
                           {"This is not a picture that can be read (PNG, JPEG or BMP).", MB_OK}}));
}

}  // namespace
