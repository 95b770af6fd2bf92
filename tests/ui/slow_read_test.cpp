// A read that blocks, as one from a slow disk or a network share does (the
// kernel's read delay holds it at a gate): meanwhile the window paints what the
// screen shows again, the progress dialog shows its figure, and Escape or Cancel
// ends the job at once, without waiting for the read; a read that ends in the
// end gives its picture as a fast one does.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "tests/support/noise.h"
#include "tests/ui/program_fixture.h"

namespace {

using viewing::Bytes;


// Where a blocked read waits until the test opens it (or, so that nothing
// hangs, ten seconds have passed).
class Gate {
public:
    void Wait() {
        std::unique_lock<std::mutex> hold(lock_);
        opened_.wait_for(hold, std::chrono::seconds(10), [this] { return open_; });
        ++passed_;
    }
    void Open() {
        std::lock_guard<std::mutex> hold(lock_);
        open_ = true;
        opened_.notify_all();
    }
    int Passed() {
        std::lock_guard<std::mutex> hold(lock_);
        return passed_;
    }

private:
    std::mutex lock_;
    std::condition_variable opened_;
    bool open_ = false;
    int passed_ = 0;
};

class SlowRead : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Only the screen file's first read is slow: the gate opens for good once.
        win16::SetReadDelay([gate = gate] { gate->Wait(); });
    }
    void TearDown() override {
        gate->Open();
        // A read given up goes on until its disk answers: let it end.
        for (int i = 0; i < 500 && win16::AbandonedReadsInFlight() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(win16::AbandonedReadsInFlight(), 0);
        win16::SetReadDelay({});
        ProgramTest::TearDown();
    }
    static HWND Main() { return ScriptedDesktop::MainWindow(); }
    static std::string Percent() {
        return ScriptedDesktop::Text(ScriptedDesktop::Control(appState.progressDialog, IDC_PERCENT));
    }
    // Everything the program had left to paint is painted.
    static bool NothingLeftToPaint(HWND window) {
        RECT left{};
        return !GetUpdateRect(window, &left, FALSE);
    }

    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
};

// Convert, the screen file's read held: the part of the window the closed
// Convert dialog uncovered is painted and the dialog shows 0% while the read
// waits; Escape then ends the job there and then, with no message and no
// bitmap, though the read is still held.
TEST_F(SlowRead, EscapeStopsAConversionWhileTheReadWaits) {
    std::string screen = dir.Write("SLOW.SC8", BsaveDump(NoiseBytes(static_cast<size_t>(MSX_IMAGE_BYTES), 21)));
    std::string bitmap = dir.File("SLOW.BMP");
    RECT underTheDialog{30, 20, 300, 200};
    bool paintedWhileWaiting = false, endedBeforeTheRead = false;
    std::string percentWhileWaiting;
    desktop.ChooseMenu(IDM_CONVERT)
        .TypeText(IDC_SCREENFILE, screen)
        .TypeText(IDC_BITMAPFILE, bitmap)
        .Click(IDC_MODE_SC8)
        .Click(IDOK)
        .Uncover(underTheDialog)
        .DuringPoll(0)
        .Do("look while the read waits",
            [&] {
                paintedWhileWaiting = NothingLeftToPaint(Main()) && gate->Passed() == 0;
                percentWhileWaiting = Percent();
            })
        .DuringPoll(1)
        .PressKey(VK_ESCAPE)
        .DuringPoll(0)
        .Do("look after Escape",
            [&] {
                endedBeforeTheRead = appState.progressDialog == 0 && gate->Passed() == 0 &&
                                     win16::AbandonedReadsInFlight() == 1 && IsWindowEnabled(Main());
            })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(paintedWhileWaiting);
    EXPECT_EQ(percentWhileWaiting, "0%");
    EXPECT_TRUE(endedBeforeTheRead);
    EXPECT_TRUE(desktop.MessageBoxes().empty()) << "a cancel is no failure to read";
    EXPECT_TRUE(desktop.Beeps().empty());
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"SLOW.SC8"}) << "no bitmap, not even a part of one";
}

// A View held at its read: the Cancel button ends it as Escape does; nothing is
// shown and the title names no picture.
TEST_F(SlowRead, CancelStopsAViewWhileTheReadWaits) {
    std::string name = dir.Write("SLOW.SC8", BsaveDump(NoiseBytes(static_cast<size_t>(MSX_IMAGE_BYTES), 22)));
    bool endedBeforeTheRead = false;
    std::string title;
    desktop.DropFiles({name})
        .Click(IDCANCEL)
        .DuringPoll(2)
        .Do("look after Cancel",
            [&] {
                endedBeforeTheRead = appState.progressDialog == 0 && gate->Passed() == 0;
                title = ScriptedDesktop::Text(Main());
            })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(endedBeforeTheRead);
    EXPECT_FALSE(appState.imageReady);
    EXPECT_EQ(title, "PIXADOR");
    EXPECT_TRUE(desktop.MessageBoxes().empty());
}

// The disk answers after a while: the picture is the one a fast read gives.
TEST_F(SlowRead, AReadThatEndsGivesThePictureAsAFastOne) {
    Bytes data = NoiseBytes(static_cast<size_t>(MSX_IMAGE_BYTES), 23);
    std::string name = dir.Write("LATE.SC8", BsaveDump(data));
    desktop.DropFiles({name})
        .Do("the disk answers", [&] { gate->Open(); })
        .DuringPoll(3)
        .Do("look", [&] {
            EXPECT_EQ(ScriptedDesktop::Text(Main()), "PIXADOR - " + name);
            EXPECT_TRUE(appState.imageReady);
            EXPECT_EQ(viewing::ClientDifferences(Main(), [&](int x, int y) {
                          return viewing::Sc8Colour(data[static_cast<size_t>(y) * MSX_LINE_BYTES + x]);
                      }),
                      "");
        })
        .ChooseMenu(IDM_EXIT);
    EXPECT_EQ(Run(), 0);
    EXPECT_GE(gate->Passed(), 1);
    EXPECT_EQ(desktop.Beeps().size(), 1u);
    EXPECT_TRUE(desktop.MessageBoxes().empty());
}

}  // namespace
