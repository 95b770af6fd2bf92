// Convert from the window: the Convert dialog, the file chooser, the job with its
// questions and messages, and the progress dialog it runs behind.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "tests/support/classic_bitmap.h"
#include "tests/ui/program_fixture.h"
#include "ui/progress.h"
#include "win16/headless/message_recorder.h"

namespace {

using Bytes = std::vector<unsigned char>;
using win16::headless::MessageRecorder;

// A BSAVE dump of `dataLength` bytes made by fill(offset).
template <typename Fill>
Bytes Dump(long dataLength, Fill fill) {
    Bytes data;
    for (long i = 0; i < dataLength; ++i) data.push_back(static_cast<unsigned char>(fill(i)));
    return BsaveDump(data, 0xFA9F);
}

Bytes Patterned(long dataLength) {
    return Dump(dataLength, [](long i) { return i * 7 + i / 256; });
}

// What the conversion must write, made by the emission on its own from the same
// data: the window's job may differ from it in nothing.
Bytes ExpectedBitmap(const TempDir& dir, ScreenMode mode, const Bytes& file1, const Bytes* file2,
                     const Bytes* paletteFile) {
    Bytes data1(file1.begin() + 7, file1.end());
    Bytes data2 = file2 != nullptr ? Bytes(file2->begin() + 7, file2->end()) : data1;
    ScreenData first{data1.data(), static_cast<DWORD>(data1.size())};
    ScreenData second{data2.data(), static_cast<DWORD>(data2.size())};
    PaletteData palette{paletteFile != nullptr ? paletteFile->data() : nullptr,
                        paletteFile != nullptr ? static_cast<DWORD>(paletteFile->size()) : 0};
    std::string name = dir.File("expected.bmp");
    OFSTRUCT info;
    HFILE file = OpenFile(name.c_str(), &info, OF_CREATE);
    ProgressSink quiet{nullptr, [](void*, int) {}, [](void*) -> BOOL { return FALSE; }};
    EXPECT_EQ(EmitClassicFile(file, mode, first, &second, paletteFile != nullptr ? &palette : nullptr, &quiet),
              EMIT_COMPLETED);
    _lclose(file);
    Bytes bytes = ReadWholeFile(name);
    std::remove(name.c_str());
    return bytes;
}

std::vector<int> ProgressReports(const MessageRecorder& recorder) {
    std::vector<int> reports;
    for (const auto& m : recorder.Messages()) {
        if (m.message == WM_COMMAND && m.wParam == CMD_PROGRESS) reports.push_back(LOWORD(m.lParam));
    }
    return reports;
}

// The reports of a whole file-sink emission: 3, 5, then 10 rising by 2 after
// each fifth MSX line, up to 96.
std::vector<int> EmissionReports() {
    std::vector<int> reports{3, 5};
    int percent = 10;
    for (int line = 211; line >= 0; --line) {
        if (line % 5 == 0) percent += 2;
        reports.push_back(percent);
    }
    return reports;
}

std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Convert : public ProgramTest {
protected:
    // The Convert dialog filled in and confirmed; the mode's radio button first
    // when one is given.
    Convert& Dialog(const std::string& screen1, const std::string& bitmap, int modeButton = 0,
                    const std::string& screen2 = "") {
        desktop.ChooseMenu(IDM_CONVERT);
        if (modeButton != 0) desktop.Click(modeButton);
        if (!screen1.empty()) desktop.TypeText(IDC_SCREENFILE, screen1);
        if (!screen2.empty()) desktop.TypeText(IDC_SCREENFILE2, screen2);
        if (!bitmap.empty()) desktop.TypeText(IDC_BITMAPFILE, bitmap);
        desktop.Click(IDOK);
        return *this;
    }

    // After a job, on every path: the main window takes input and no progress
    // dialog is left.
    void ExpectIdleAfterwards() {
        desktop.Do("the job has ended", [] {
            EXPECT_TRUE(ScriptedDesktop::View(appState.mainWindow).enabled);
            EXPECT_EQ(appState.progressDialog, 0);
            EXPECT_FALSE(DialogOpen("Pixador"));
        });
    }

    void Exit() { desktop.ChooseMenu(IDM_EXIT); }

    void ExpectEveryBoxFromTheMainWindow() {
        for (const auto& box : desktop.MessageBoxes()) {
            EXPECT_EQ(box.request.caption, "PIXADOR");
            EXPECT_EQ(box.request.owner, appState.mainWindow) << box.request.text;
        }
    }
};

TEST_F(Convert, Sc7WithItsPaletteFile) {
    Bytes screen = Patterned(64160);
    Bytes palette = Dump(25, [](long i) { return 0x35 + i; });  // 7 header-like bytes + 25 = 32 bytes
    std::string screenName = dir.Write("PIC.SC7", screen);
    dir.Write("PIC.PL7", palette);
    std::string bitmapName = dir.File("PIC.BMP");
    MessageRecorder recorder;
    Dialog(screenName, bitmapName);
    ExpectIdleAfterwards();
    Exit();
    EXPECT_EQ(Run(), 0);

    EXPECT_TRUE(desktop.MessageBoxes().empty()) << "no question";
    EXPECT_EQ(desktop.Beeps(), std::vector<UINT>{0});
    Bytes written = ReadWholeFile(bitmapName);
    ASSERT_EQ(written.size(), 108662u);
    EXPECT_EQ(written, ExpectedBitmap(dir, SC7, screen, nullptr, &palette));
    RGBQUAD first = MsxPaletteEntry(&palette[0], COLOURS_CLASSIC);
    EXPECT_EQ(std::memcmp(&written[54], &first, 4), 0) << "colours from the .PL7 file";
    EXPECT_EQ(ProgressReports(recorder), Concat({0, 0, 0}, EmissionReports()));
    EXPECT_EQ(dir.Names().size(), 3u) << "no temporary file left";
}

TEST_F(Convert, EveryModeWritesWhatTheEmissionWrites) {
    struct Case {
        ScreenMode mode;
        int button;
        const char* name;
        long length;
    };
    const Case cases[] = {
        {SC7, IDC_MODE_SC7, "A.SC7", 64159},
        {SC8, IDC_MODE_SC8, "A.SC8", 54272},
        {SC12, IDC_MODE_SC12, "A.SCC", 54272},
    };
    for (const Case& c : cases) {
        Bytes screen = Patterned(c.length);
        std::string bitmap = dir.File(std::string(c.name) + ".BMP");
        Dialog(dir.Write(c.name, screen), bitmap, c.button);
        Bytes expected = ExpectedBitmap(dir, c.mode, screen, nullptr, nullptr);
        desktop.Do(c.name, [bitmap, expected, c] {
            EXPECT_EQ(ReadWholeFile(bitmap), expected) << c.name;
            EXPECT_EQ(static_cast<int>(expected.size()), ModeLayout(c.mode).fileSize);
        });
    }
    Exit();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(desktop.Beeps().size(), 3u);
    EXPECT_TRUE(desktop.MessageBoxes().empty());
}

TEST_F(Convert, InterlacedPairTakesBothFiles) {
    Bytes first = Dump(64159, [](long) { return 0xAA; });
    Bytes second = Dump(64159, [](long) { return 0xBB; });
    std::string bitmap = dir.File("I.BMP");
    Dialog(dir.Write("I1.SC7", first), bitmap, IDC_MODE_SC7INT, dir.Write("I2.SC7", second));
    Exit();
    EXPECT_EQ(Run(), 0);
    Bytes written = ReadWholeFile(bitmap);
    EXPECT_EQ(written, ExpectedBitmap(dir, SC7INT, first, &second, nullptr));
    ASSERT_GT(written.size(), 118u);
    EXPECT_EQ(written[118], 0xBB) << "the bottom row is the second screen's";
}

TEST_F(Convert, InterlacedWithAMissingSecondFileCreatesNothing) {
    std::string bitmap = dir.File("I.BMP");
    Dialog(dir.Write("I1.SC7", Patterned(64159)), bitmap, IDC_MODE_SC7INT, dir.File("MISSING.SC7"));
    desktop.AnswerMessageBox(IDOK);
    ExpectIdleAfterwards();
    Exit();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{String(IDS_NOFILE)});
    EXPECT_EQ(desktop.MessageBoxes()[0].request.style, MB_OK);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"I1.SC7"});
    EXPECT_TRUE(desktop.Beeps().empty());
    ExpectEveryBoxFromTheMainWindow();
}

TEST_F(Convert, NoToOverwriteLeavesTheOldFileAndReadsNothing) {
    Bytes old(3000);
    for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<unsigned char>(i * 11);
    std::string bitmap = dir.Write("OLD.BMP", old);
    MessageRecorder recorder;
    Dialog(dir.Write("A.SC8", Patterned(54272)), bitmap, IDC_MODE_SC8);
    desktop.AnswerMessageBox(IDNO);
    ExpectIdleAfterwards();
    Exit();
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{String(IDS_OVERWRITE)});
    EXPECT_EQ(desktop.MessageBoxes()[0].request.style, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    EXPECT_EQ(ReadWholeFile(bitmap), old);
    EXPECT_TRUE(ProgressReports(recorder).empty()) << "the question comes before any reading";
    EXPECT_TRUE(desktop.Beeps().empty());
    ExpectEveryBoxFromTheMainWindow();
}

TEST_F(Convert, YesToOverwriteReplacesTheFile) {
    Bytes screen = Patterned(54272);
    std::string bitmap = dir.Write("OLD.BMP", Bytes(10, 1));
    Dialog(dir.Write("A.SC8", screen), bitmap, IDC_MODE_SC8);
    desktop.AnswerMessageBox(IDYES);
    Exit();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ReadWholeFile(bitmap), ExpectedBitmap(dir, SC8, screen, nullptr, nullptr));
    EXPECT_EQ(desktop.Beeps().size(), 1u);
}

TEST_F(Convert, NoToShortDataEndsQuietly) {
    std::string bitmap = dir.File("S.BMP");
    Dialog(dir.Write("S.SC8", Patterned(54270)), bitmap, IDC_MODE_SC8);
    desktop.AnswerMessageBox(IDNO);
    ExpectIdleAfterwards();
    Exit();
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{String(IDS_SHORTDATA)});
    EXPECT_EQ(desktop.MessageBoxes()[0].request.style, MB_YESNO);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"S.SC8"});
    EXPECT_TRUE(desktop.Beeps().empty());
}

TEST_F(Convert, ShortSc12WithYesHasBlackRowsBeyondTheData) {
    Bytes screen = Dump(50000, [](long) { return 0xF8; });
    std::string bitmap = dir.File("S.BMP");
    Dialog(dir.Write("S.SCC", screen), bitmap, IDC_MODE_SC12);
    desktop.AnswerMessageBox(IDYES);
    Exit();
    EXPECT_EQ(Run(), 0);
    Bytes written = ReadWholeFile(bitmap);
    ASSERT_EQ(written.size(), 162870u);
    // Bottom rows (lines 211 down to 196) lie beyond 50,000 bytes: all black.
    EXPECT_TRUE(std::all_of(written.begin() + 54, written.begin() + 54 + 768 * 15, [](auto b) { return b == 0; }));
    EXPECT_EQ(written[54 + 768 * 211], 255) << "the top line is white-ish blue";
    EXPECT_EQ(desktop.Beeps().size(), 1u);
}

TEST_F(Convert, Sc8LooksForNoPaletteFile) {
    Bytes screen = Patterned(54272);
    dir.Write("A.PL7", Bytes(10, 0x77));  // would be too short, were it looked at
    std::string bitmap = dir.File("A.BMP");
    Dialog(dir.Write("A.SC8", screen), bitmap, IDC_MODE_SC8);
    Exit();
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(desktop.MessageBoxes().empty());
    EXPECT_EQ(ReadWholeFile(bitmap), ExpectedBitmap(dir, SC8, screen, nullptr, nullptr));
}

TEST_F(Convert, ShortPaletteFileAsksInSc7) {
    dir.Write("A.PL7", Bytes(31, 0x77));
    Dialog(dir.Write("A.SC7", Patterned(64159)), dir.File("A.BMP"));
    desktop.AnswerMessageBox(IDNO);
    Exit();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{String(IDS_SHORTDATA)});
}

TEST_F(Convert, NotEnoughMemory) {
    win16::SetAllocationFailure([](DWORD bytes) { return bytes == 54272; });
    Dialog(dir.Write("A.SC8", Patterned(54272)), dir.File("A.BMP"), IDC_MODE_SC8);
    desktop.AnswerMessageBox(IDOK);
    ExpectIdleAfterwards();
    Exit();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{String(IDS_NOMEMORY)});
    EXPECT_EQ(dir.Names().size(), 1u);
}

// A file too short to be a screen dump, or too large for its size to be told, says
// so, not that memory ran out.
TEST_F(Convert, FileTooShortOrTooLargeForAScreenSaysSo) {
    dir.Write("EMPTY.SC8", {});
    dir.Write("HUGE.SC8", Patterned(100));
    std::filesystem::resize_file(dir.File("HUGE.SC8"), 2ull << 30);  // sparse: 2 GiB of size, next to no disk
    for (const char* name : {"EMPTY.SC8", "HUGE.SC8"}) {
        Dialog(dir.File(name), dir.File("T.BMP"), IDC_MODE_SC8);
        desktop.AnswerMessageBox(IDOK);
    }
    Dialog(dir.Write("T.SC8", Bytes{1, 2, 3}), dir.File("T.BMP"), IDC_MODE_SC8);
    desktop.AnswerMessageBox(IDOK);
    Exit();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{String(IDS_NOTSCREEN), String(IDS_TOOLARGE), String(IDS_NOTSCREEN)}));
    EXPECT_FALSE(std::filesystem::exists(dir.File("T.BMP")));
}

TEST_F(Convert, BitmapThatCannotBeCreatedIsReportedWithoutTheBeep) {
    Dialog(dir.Write("A.SC8", Patterned(54272)), dir.File("no/such/dir/A.BMP"), IDC_MODE_SC8);
    desktop.AnswerMessageBox(IDOK);
    ExpectIdleAfterwards();
    Exit();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{String(IDS_CANNOTWRITE)});
    EXPECT_FALSE(String(IDS_CANNOTWRITE).empty());
    EXPECT_TRUE(desktop.Beeps().empty());
    ExpectEveryBoxFromTheMainWindow();
}

TEST_F(Convert, WriteFailureKeepsTheOldFile) {
    std::string bitmap = dir.Write("OLD.BMP", Bytes(10, 1));
    Dialog(dir.Write("A.SCC", Patterned(54272)), bitmap, IDC_MODE_SC12);
    desktop.AnswerMessageBox(IDYES).Do("the disk fills up", [] { win16::SetWriteFailure([] { return true; }); });
    desktop.DuringPoll(0);
    desktop.AnswerMessageBox(IDOK);
    ExpectIdleAfterwards();
    Exit();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{String(IDS_OVERWRITE), String(IDS_CANNOTWRITE)}));
    EXPECT_EQ(ReadWholeFile(bitmap), Bytes(10, 1));
    EXPECT_TRUE(desktop.Beeps().empty());
    EXPECT_EQ(dir.Names().size(), 2u) << "no temporary file left";
}

TEST_F(Convert, ABitmapThatAppearsUnaskedIsNeverReplaced) {
    // No file was there, so no question was asked; another program's file lands on
    // the name while this one reads. Nobody agreed to replace it.
    std::string bitmap = dir.File("A.BMP");
    Bytes theirs(77, 0x3C);
    Dialog(dir.Write("A.SC8", Patterned(54272)), bitmap, IDC_MODE_SC8);
    desktop.Do("another program writes the bitmap", [&] { dir.Write("A.BMP", theirs); }).DuringPoll(0);
    desktop.AnswerMessageBox(IDOK);
    ExpectIdleAfterwards();
    Exit();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{String(IDS_CANNOTWRITE)});
    EXPECT_EQ(ReadWholeFile(bitmap), theirs);
    EXPECT_TRUE(desktop.Beeps().empty());
    EXPECT_EQ(dir.Names().size(), 2u) << "no temporary file left";
}

TEST_F(Convert, ADanglingLinkAtTheBitmapNameIsNotWrittenThrough) {
    std::string bitmap = dir.File("A.BMP");
    std::filesystem::create_symlink(dir.File("elsewhere.BMP"), bitmap);
    Dialog(dir.Write("A.SC8", Patterned(54272)), bitmap, IDC_MODE_SC8);
    desktop.AnswerMessageBox(IDOK);
    ExpectIdleAfterwards();
    Exit();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{String(IDS_CANNOTWRITE)});
    EXPECT_TRUE(std::filesystem::is_symlink(bitmap));
    EXPECT_FALSE(std::filesystem::exists(dir.File("elsewhere.BMP")));
    EXPECT_TRUE(desktop.Beeps().empty());
}

class ConvertCancel : public Convert {
protected:
    // Escape in the progress dialog after `skipPolls` polls, over an existing bitmap.
    std::vector<int> CancelAfter(int skipPolls) {
        std::string bitmap = dir.Write("OLD.BMP", Bytes(500, 0x5A));
        MessageRecorder recorder;
        Dialog(dir.Write("A.SC8", Patterned(54272)), bitmap, IDC_MODE_SC8);
        desktop.AnswerMessageBox(IDYES).PressKey(VK_ESCAPE).DuringPoll(skipPolls);
        ExpectIdleAfterwards();
        Exit();
        EXPECT_EQ(Run(), 0);
        EXPECT_TRUE(desktop.Beeps().empty());
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{String(IDS_OVERWRITE)});
        EXPECT_EQ(ReadWholeFile(bitmap), Bytes(500, 0x5A)) << "the old file is intact";
        EXPECT_EQ(dir.Names().size(), 2u) << "no temporary file left";
        return ProgressReports(recorder);
    }
};

TEST_F(ConvertCancel, WhileReading) {
    // Escape at the first poll: the read stops after its first 32,767-byte chunk.
    EXPECT_EQ(CancelAfter(0), std::vector<int>{0});
}

TEST_F(ConvertCancel, WhileEmitting) {
    // Reading a full SCREEN 8 dump takes two polls; emission starts at the third.
    std::vector<int> reports = CancelAfter(40);
    ASSERT_EQ(reports.size(), 41u) << "stopped right after the report that saw the key";
    std::vector<int> whole = Concat({0, 0}, EmissionReports());
    EXPECT_EQ(reports, std::vector<int>(whole.begin(), whole.begin() + 41));
}

TEST_F(Convert, AScreenThatShrinksWhileItIsReadIsToldAndNothingIsWritten) {
    std::string bitmap = dir.Write("OLD.BMP", Bytes(10, 1));
    std::string screen = dir.Write("A.SC8", Patterned(54272));
    Dialog(screen, bitmap, IDC_MODE_SC8);
    desktop.AnswerMessageBox(IDYES);
    // After the first chunk another program cuts the file to 1,007 bytes.
    desktop.Do("the screen file is cut", [&] { std::filesystem::resize_file(screen, 1007); }).DuringPoll(0);
    desktop.AnswerMessageBox(IDOK);
    ExpectIdleAfterwards();
    Exit();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{String(IDS_OVERWRITE), String(IDS_CANNOTREAD)}));
    EXPECT_EQ(desktop.MessageBoxes()[1].request.style, MB_OK);
    EXPECT_EQ(ReadWholeFile(bitmap), Bytes(10, 1)) << "the old bitmap stays";
    EXPECT_TRUE(desktop.Beeps().empty());
    EXPECT_EQ(dir.Names().size(), 2u) << "no temporary file left";
    ExpectEveryBoxFromTheMainWindow();
}

// What is no file at the screen's name is answered at once as no file (a dangling
// link: as one that does not exist); at the palette file's name as no palette file.
TEST_F(Convert, InputsThatAreNoFilesAreAnsweredAtOnce) {
    std::string fifo = dir.File("PIPE.SC7"), device = dir.File("ZERO.SC7"), socketName = dir.File("SOCKET.SC7"),
                directory = dir.File("DIR.SC7"), dangling = dir.File("GONE.SC7");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", device);
    int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketName.c_str());
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::filesystem::create_directory(directory);
    std::filesystem::create_symlink(dir.File("nowhere"), dangling);
    // A whole SCREEN 7 dump whose palette file is a pipe nobody writes.
    std::string withPipe = dir.Write("TABLE.SC7", Patterned(64160));
    ASSERT_EQ(::mkfifo(dir.File("TABLE.PL7").c_str(), 0600), 0);

    ::alarm(20);  // a wait in an open ends the test here, failed
    for (const std::string& screen : {fifo, device, socketName, directory, dangling}) {
        Dialog(screen, dir.File("OUT.BMP"));
        desktop.AnswerMessageBox(IDOK);
    }
    Dialog(withPipe, dir.File("TABLE.BMP"));
    ExpectIdleAfterwards();
    Exit();
    EXPECT_EQ(Run(), 0);
    ::alarm(0);
    ::close(listening);
    std::vector<std::string> expected(4, String(IDS_NOTAFILE));
    expected.push_back(String(IDS_NOFILE));
    EXPECT_EQ(MessageTexts(), expected);
    EXPECT_EQ(ReadWholeFile(dir.File("TABLE.BMP")).size(), 108662u) << "converted with the dump's own palette";
    EXPECT_EQ(desktop.Beeps(), std::vector<UINT>{0});
}

TEST_F(Convert, ProgressDialogShowsThePercent) {
    std::vector<std::string> seen;
    std::string doing;
    Dialog(dir.Write("A.SC8", Patterned(54272)), dir.File("A.BMP"), IDC_MODE_SC8);
    desktop.Do("the percent at the first poll", [&] {
        ASSERT_NE(appState.progressDialog, 0);
        EXPECT_FALSE(ScriptedDesktop::View(appState.mainWindow).enabled) << "disabled while the job runs";
        seen.push_back(ScriptedDesktop::Text(ScriptedDesktop::Control(appState.progressDialog, IDC_PERCENT)));
        doing = ScriptedDesktop::Text(ScriptedDesktop::Control(appState.progressDialog, IDC_JOBTEXT));
    });
    desktop.DuringPoll(0);
    desktop.Do("the percent late in the job", [&] {
        seen.push_back(ScriptedDesktop::Text(ScriptedDesktop::Control(appState.progressDialog, IDC_PERCENT)));
    });
    desktop.DuringPoll(212);
    Exit();
    EXPECT_EQ(Run(), 0);
    // A poll comes before each report: the first poll sees nothing yet, the 214th
    // the report of the 213th step.
    std::vector<int> reports = Concat({0, 0}, EmissionReports());
    EXPECT_EQ(seen, (std::vector<std::string>{"", std::to_string(reports[212]) + "%"}));
    EXPECT_EQ(doing, "変換中です．．．") << "a conversion says it converts";
}

}  // namespace
