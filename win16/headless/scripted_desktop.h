// The headless presentation: the reference desktop the layer's and the program's
// tests run on. A scripted user acts whenever the program waits for input (one
// action a wait), answers message boxes and Open dialogs in script order, and
// everything the program showed is recorded for the test to read.
//
//   ScriptedDesktop desktop;                       // installed, layer reset
//   desktop.OnFailure([](const std::string& why) { ADD_FAILURE() << why; });
//   desktop.ChooseMenu(IDM_ABOUT).PressKey(VK_ESCAPE).ChooseMenu(IDM_EXIT);
//   int code = WinMain(instance, 0, "", SW_SHOWNORMAL);
//   EXPECT_TRUE(desktop.ScriptFinished());
//
// A wait with nothing left in the script, or a script step that does not fit
// what the program shows (a key press where a message box is up, a click on a
// disabled control), is a failure: it is reported, and WM_QUIT is posted so that
// every loop (modal ones too) unwinds instead of hanging.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "win16/presentation.h"

namespace win16::headless {

struct KeyModifiers {
    bool shift = false;
    bool alt = false;
    bool control = false;
};

struct MessageBoxRecord {
    MessageBoxRequest request;
    int answer = 0;
};

struct OpenDialogRecord {
    OpenDialogRequest request;
    OpenDialogAnswer answer;
};

// The exit code of the WM_QUIT a failure posts.
constexpr int kScriptFailedExitCode = 0x7FFF;

class ScriptedDesktop final : public Presentation {
public:
    // Resets the window layer and makes this the presentation.
    ScriptedDesktop();
    // Restores the null presentation.
    ~ScriptedDesktop() override;
    ScriptedDesktop(const ScriptedDesktop&) = delete;
    ScriptedDesktop& operator=(const ScriptedDesktop&) = delete;

    // Where failures go; without a handler they are kept in Failures() only.
    void OnFailure(std::function<void(const std::string&)> handler) { onFailure_ = std::move(handler); }
    const std::vector<std::string>& Failures() const { return failures_; }

    // ---- The script, in order. Targets are found when the step is done: the
    // "main window" is the topmost top-level window of a class the program
    // registered, the "active dialog" the active window.
    ScriptedDesktop& ChooseMenu(WORD id);  // a menu item of the main window
    // A click into control `id` of the active dialog, then the text typed (WM_CHAR).
    ScriptedDesktop& TypeText(int id, const std::string& utf8);
    // The whole text of an edit replaced, as a native edit widget reports it.
    ScriptedDesktop& EditText(int id, const std::string& utf8);
    // Down and up, to the focus window, with Shift/Alt/Ctrl held around it.
    ScriptedDesktop& PressKey(WORD virtualKey, KeyModifiers modifiers = {});
    ScriptedDesktop& Click(int id);  // control `id` of the active dialog
    ScriptedDesktop& AnswerMessageBox(int answer);
    // A key pressed in the message box that is up, as its keyboard takes it:
    // Enter and Space press the default button, Escape answers Cancel (OK in a
    // box of OK alone, nothing in a Yes/No box), Y, N, A, R, I the button they
    // mark. A key that does nothing leaves the box up for the next step.
    ScriptedDesktop& AnswerMessageBoxByKey(WORD virtualKey);
    // filterIndex 0 keeps the program's filter.
    ScriptedDesktop& ChooseFile(const std::string& name, int filterIndex = 0);
    ScriptedDesktop& CancelOpenDialog();
    ScriptedDesktop& DropFiles(const std::vector<std::string>& names, POINT at = {10, 10});
    ScriptedDesktop& Scroll(int bar, WORD code, int thumb = 0);  // the main window's bar
    ScriptedDesktop& ResizeClient(int width, int height);        // the main window
    ScriptedDesktop& Minimize();
    ScriptedDesktop& Restore();
    ScriptedDesktop& Close();  // the active window's close box
    // The screen shows `area` of the main window's client area again (a window
    // that covered it went away).
    ScriptedDesktop& Uncover(RECT area);
    // A step of the test's own (look at the screen mid-way, say); `what` names it
    // in failure reports.
    ScriptedDesktop& Do(const std::string& what, std::function<void()> step);
    // The previous step happens at the next poll (PeekMessage) rather than at the
    // next wait, after `skipPolls` polls have passed: input during a long job.
    ScriptedDesktop& DuringPoll(int skipPolls = 0);
    // The previous step happens while the next message box is up, before it is
    // answered (the box waits for the user and meanwhile paints the program's
    // windows: see PaintWhileModal).
    ScriptedDesktop& WhileMessageBoxUp();

    bool ScriptFinished() const { return script_.empty(); }
    size_t StepsLeft() const { return script_.size(); }

    // ---- What the program showed.
    const std::vector<MessageBoxRecord>& MessageBoxes() const { return messageBoxes_; }
    const std::vector<OpenDialogRecord>& OpenDialogs() const { return openDialogs_; }
    const std::vector<UINT>& Beeps() const { return beeps_; }
    const std::vector<HelpRequest>& HelpRequests() const { return helpRequests_; }
    // The windows whose menu bar was selected from the keyboard (F10, Alt).
    const std::vector<HWND>& MenuBarSelections() const { return menuBarSelections_; }
    int Waits() const { return waits_; }
    int Polls() const { return polls_; }
    // Surface changes reported for `window` since the last ClearSurfaceChanges.
    std::vector<RECT> SurfaceChangesOf(HWND window) const;
    void ClearSurfaceChanges() { surfaceChanges_.clear(); }

    // What ShowHelp answers (true: a help viewer took the request).
    void SetHelpAvailable(bool available) { helpAvailable_ = available; }
    void SetDialogFont(DialogFontMetrics metrics) { font_ = metrics; }

    // ---- Reading the desktop (conveniences over presentation.h).
    static HWND MainWindow();
    static HWND ActiveWindow();
    static HWND Control(HWND dialog, int id);
    static WindowView View(HWND window);
    static std::string Text(HWND window);
    // A client pixel, 0x00RRGGBB; 0xFFFFFFFF outside the surface.
    static DWORD Pixel(HWND window, int x, int y);

    // ---- Presentation
    void WindowCreated(HWND window) override;
    void WindowChanged(HWND window, unsigned what) override;
    void WindowDestroyed(HWND window) override;
    void SurfaceChanged(HWND window, const RECT& area) override;
    int ShowMessageBox(const MessageBoxRequest& request) override;
    OpenDialogAnswer RunOpenDialog(const OpenDialogRequest& request) override;
    void Beep(UINT type) override;
    bool ShowHelp(const HelpRequest& request) override;
    void WaitForInput() override;
    void PollInput() override;
    void SelectMenuBar(HWND window) override;
    DialogFontMetrics MeasureDialogFont(const std::string& faceName, int pointSize) override;

private:
    enum class Kind { kInput, kMessageBoxAnswer, kOpenDialogAnswer };
    struct Step {
        Kind kind = Kind::kInput;
        std::string what;             // for failure reports
        std::function<bool()> act;    // kInput: false when the desktop refused it
        int answer = 0;               // kMessageBoxAnswer
        WORD key = 0;                 // kMessageBoxAnswer by a key instead
        OpenDialogAnswer openAnswer;  // kOpenDialogAnswer
        bool atPoll = false;
        int skipPolls = 0;
        bool atMessageBox = false;    // kInput done while a box is up
    };

    static Step InputStep(std::string what, std::function<bool()> act);
    static Step AnswerStep(Kind kind, std::string what);
    ScriptedDesktop& Add(Step step);
    void Fail(const std::string& why);
    void Perform(Step step);

    std::deque<Step> script_;
    std::function<void(const std::string&)> onFailure_;
    std::vector<std::string> failures_;
    std::vector<MessageBoxRecord> messageBoxes_;
    std::vector<OpenDialogRecord> openDialogs_;
    std::vector<UINT> beeps_;
    std::vector<HelpRequest> helpRequests_;
    std::vector<HWND> menuBarSelections_;
    std::vector<std::pair<HWND, RECT>> surfaceChanges_;
    int waits_ = 0;
    int polls_ = 0;
    bool helpAvailable_ = true;
    DialogFontMetrics font_;
};

}  // namespace win16::headless
