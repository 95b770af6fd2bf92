// The scripted user and the records of the headless desktop.
#include "win16/headless/scripted_desktop.h"

#include <cstdio>

#include "win16/win16.h"

namespace win16::headless {
namespace {

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

std::string Number(long value) { return std::to_string(value); }

// The steps call this when they run, not when the script is written, so the dialog need not exist
// until then.
HWND ControlOfActive(int id) { return GetDlgItem(GetActiveWindow(), id); }

// A box's buttons in their order, and the letter that marks each (0: none).
struct BoxButton {
    int answer;
    WORD mnemonic;
};

// The order matters, because AnswerOfKey picks the default button by its index. A type not listed
// gives no buttons, and then no key answers.
std::vector<BoxButton> ButtonsOf(UINT type) {
    switch (type) {
        case MB_OK: return {{IDOK, 0}};
        case MB_OKCANCEL: return {{IDOK, 0}, {IDCANCEL, 0}};
        case MB_ABORTRETRYIGNORE: return {{IDABORT, 'A'}, {IDRETRY, 'R'}, {IDIGNORE, 'I'}};
        case MB_YESNOCANCEL: return {{IDYES, 'Y'}, {IDNO, 'N'}, {IDCANCEL, 0}};
        case MB_YESNO: return {{IDYES, 'Y'}, {IDNO, 'N'}};
        case MB_RETRYCANCEL: return {{IDRETRY, 'R'}, {IDCANCEL, 0}};
        default: return {};
    }
}

// What a key does in a box of `style`: the answer it gives, or 0 for none.
int AnswerOfKey(UINT style, WORD key) {
    UINT type = style & MB_TYPEMASK;
    std::vector<BoxButton> buttons = ButtonsOf(type);
    if (buttons.empty()) return 0;
    // The default button bits count in steps of MB_DEFBUTTON2 (0x100), so MB_DEFBUTTON3 (0x200)
    // gives index 2. If the box has fewer buttons than that, the first one is the default.
    size_t defaultIndex = (style & MB_DEFMASK) / MB_DEFBUTTON2;
    if (key == VK_RETURN || key == VK_SPACE) return buttons[defaultIndex < buttons.size() ? defaultIndex : 0].answer;
    for (const BoxButton& button : buttons) {
        if (key == VK_ESCAPE && button.answer == IDCANCEL) return IDCANCEL;
        if (button.mnemonic != 0 && key == button.mnemonic) return button.answer;
    }
    // Escape also closes a box that has only OK. A Yes/No box has no Cancel, so Escape gives 0
    // there and the box stays up.
    return key == VK_ESCAPE && type == MB_OK ? IDOK : 0;
}

}  // namespace

// The window layer is emptied before this desktop is attached, so a script starts without windows
// left from an earlier one.
ScriptedDesktop::ScriptedDesktop() {
    ResetWindowLayer();
    SetPresentation(this);
}

ScriptedDesktop::~ScriptedDesktop() {
    // Detached before the reset, so that tearing down the windows does not report to an object
    // being destroyed.
    SetPresentation(nullptr);
    ResetWindowLayer();
}

// The act returns false when the layer refuses the input, which Perform turns into a failure. The
// failure text puts "to " before some descriptions, so they are worded as verb phrases.
ScriptedDesktop::Step ScriptedDesktop::InputStep(std::string what, std::function<bool()> act) {
    Step step;
    step.kind = Kind::kInput;
    step.what = std::move(what);
    step.act = std::move(act);
    return step;
}

// Such a step has no act: ShowMessageBox or RunOpenDialog must consume it, and Perform fails if it
// gets one.
ScriptedDesktop::Step ScriptedDesktop::AnswerStep(Kind kind, std::string what) {
    Step step;
    step.kind = kind;
    step.what = std::move(what);
    return step;
}

// Returning the desktop lets calls be chained; DuringPoll and WhileMessageBoxUp then modify the
// step just added.
ScriptedDesktop& ScriptedDesktop::Add(Step step) {
    script_.push_back(std::move(step));
    return *this;
}

ScriptedDesktop& ScriptedDesktop::ChooseMenu(WORD id) {
    return Add(InputStep("choose menu command " + Number(id),
                    [id] { return UserChoseMenuCommand(MainWindow(), id); }));
}

// The click comes first, and if it is refused nothing is typed. The text is captured by value
// because the step runs long after this call has returned.
ScriptedDesktop& ScriptedDesktop::TypeText(int id, const std::string& utf8) {
    return Add(InputStep("type " + Quote(utf8) + " into control " + Number(id), [id, utf8] {
                        HWND control = ControlOfActive(id);
                        return UserClickedControl(control) && UserTypedText(control, utf8);
                    }));
}

// Unlike TypeText, this does not click the control first and passes the text to the layer as an
// edit.
ScriptedDesktop& ScriptedDesktop::EditText(int id, const std::string& utf8) {
    return Add(InputStep("edit control " + Number(id) + " to " + Quote(utf8),
                    [id, utf8] { return UserEditedText(ControlOfActive(id), utf8); }));
}

// The prefixes are added from the inside out, so all three modifiers read "Alt+Ctrl+Shift+press
// key 65".
ScriptedDesktop& ScriptedDesktop::PressKey(WORD key, KeyModifiers modifiers) {
    std::string what = "press key " + Number(key);
    if (modifiers.shift) what = "Shift+" + what;
    if (modifiers.control) what = "Ctrl+" + what;
    if (modifiers.alt) what = "Alt+" + what;
    return Add(InputStep(what, [key, modifiers] {
                        bool alt = modifiers.alt;
                        // Because of the short circuit, the first refused event keeps the rest
                        // from being sent, and the whole step counts as refused.
                        bool ok = true;
                        // Alt goes down as a system key and comes up as a plain one, as on Windows.
                        if (alt) ok = ok && UserKey(0, VK_MENU, true, 0, true);
                        // Modifiers go down in the order Alt, Control, Shift and come up in
                        // reverse, with the key pressed and released while they are held.
                        if (modifiers.control) ok = ok && UserKey(0, VK_CONTROL, true, 0, alt);
                        if (modifiers.shift) ok = ok && UserKey(0, VK_SHIFT, true, 0, alt);
                        ok = ok && UserKey(0, key, true, 0, alt);
                        ok = ok && UserKey(0, key, false, 0, alt);
                        if (modifiers.shift) ok = ok && UserKey(0, VK_SHIFT, false, 0, alt);
                        if (modifiers.control) ok = ok && UserKey(0, VK_CONTROL, false, 0, alt);
                        if (alt) ok = ok && UserKey(0, VK_MENU, false, 0, false);
                        return ok;
                    }));
}

ScriptedDesktop& ScriptedDesktop::Click(int id) {
    return Add(InputStep("click control " + Number(id), [id] { return UserClickedControl(ControlOfActive(id)); }));
}

// The step sets no key, and ShowMessageBox takes a step whose key is 0 as a direct answer.
ScriptedDesktop& ScriptedDesktop::AnswerMessageBox(int answer) {
    Step step = AnswerStep(Kind::kMessageBoxAnswer, "answer a message box with " + Number(answer));
    step.answer = answer;
    return Add(std::move(step));
}

// The key goes through AnswerOfKey. One that answers nothing leaves the box up, so several such
// steps can stand before the one that closes it.
ScriptedDesktop& ScriptedDesktop::AnswerMessageBoxByKey(WORD key) {
    Step step = AnswerStep(Kind::kMessageBoxAnswer, "press key " + Number(key) + " in a message box");
    step.key = key;
    return Add(std::move(step));
}

// A filterIndex of 0 stands for the filter the program asked for; RunOpenDialog fills it in.
ScriptedDesktop& ScriptedDesktop::ChooseFile(const std::string& name, int filterIndex) {
    Step step = AnswerStep(Kind::kOpenDialogAnswer, "choose " + Quote(name) + " in an Open dialog");
    step.openAnswer = OpenDialogAnswer{true, name, filterIndex};
    return Add(std::move(step));
}

ScriptedDesktop& ScriptedDesktop::CancelOpenDialog() {
    return Add(AnswerStep(Kind::kOpenDialogAnswer, "cancel an Open dialog"));
}

ScriptedDesktop& ScriptedDesktop::DropFiles(const std::vector<std::string>& names, POINT at) {
    std::string what = "drop";
    for (const std::string& name : names) what += " " + Quote(name);
    return Add(InputStep(what, [names, at] { return UserDroppedFiles(MainWindow(), names, at); }));
}

ScriptedDesktop& ScriptedDesktop::Scroll(int bar, WORD code, int thumb) {
    return Add(InputStep(
                    std::string(bar == SB_HORZ ? "horizontal" : "vertical") + " scroll code " + Number(code) +
                        " thumb " + Number(thumb),
                    [bar, code, thumb] { return UserScrolled(MainWindow(), bar, code, thumb); }));
}

ScriptedDesktop& ScriptedDesktop::ResizeClient(int width, int height) {
    return Add(InputStep("resize the client area to " + Number(width) + "x" + Number(height),
                    [width, height] { return UserResizedClient(MainWindow(), width, height); }));
}

ScriptedDesktop& ScriptedDesktop::Minimize() {
    return Add(InputStep("minimize", [] { return UserMinimized(MainWindow()); }));
}

ScriptedDesktop& ScriptedDesktop::Restore() {
    return Add(InputStep("restore", [] { return UserRestored(MainWindow()); }));
}

ScriptedDesktop& ScriptedDesktop::Close() {
    return Add(InputStep("close the active window", [] { return UserClosedWindow(GetActiveWindow()); }));
}

ScriptedDesktop& ScriptedDesktop::Uncover(RECT area) {
    return Add(InputStep("uncover " + Number(area.left) + "," + Number(area.top) + "-" + Number(area.right) + "," +
                             Number(area.bottom) + " of the main window",
                         [area] { return ClientAreaExposed(MainWindow(), area); }));
}

// The callback returns nothing, so the step counts as accepted whatever it did.
ScriptedDesktop& ScriptedDesktop::Do(const std::string& what, std::function<void()> step) {
    return Add(InputStep(what, [step] {
                        step();
                        return true;
                    }));
}

// Applies to the last step added and does nothing on an empty script. With skipPolls 2, two polls
// pass once the step is next in line and the third performs it.
ScriptedDesktop& ScriptedDesktop::DuringPoll(int skipPolls) {
    if (!script_.empty()) {
        script_.back().atPoll = true;
        script_.back().skipPolls = skipPolls;
    }
    return *this;
}

// Like DuringPoll, this changes the step before it. ShowMessageBox performs a step marked this way
// while the box is up instead of failing on it.
ScriptedDesktop& ScriptedDesktop::WhileMessageBoxUp() {
    if (!script_.empty()) script_.back().atMessageBox = true;
    return *this;
}

// The script does not stop by exception: the failure is stored, the callback told, and the program
// made to leave its message loop.
void ScriptedDesktop::Fail(const std::string& why) {
    failures_.push_back(why);
    if (onFailure_) onFailure_(why);
    // Every loop ends on WM_QUIT; modal ones post it again for the loop outside.
    PostQuitMessage(kScriptFailedExitCode);
}

// The step is taken by value because its act may run a nested loop that consumes further steps
// while this one is still executing.
void ScriptedDesktop::Perform(Step step) {
    if (step.kind != Kind::kInput) {
        Fail("the program waits for input, but the script's next step is to " + step.what);
        return;
    }
    if (!step.act()) Fail("the desktop refused the script's step: " + step.what);
}

void ScriptedDesktop::WaitForInput() {
    ++waits_;
    // After a failure the script is not continued; each further wait posts the quit message again,
    // so that an outer loop ends too.
    if (!failures_.empty()) {
        PostQuitMessage(kScriptFailedExitCode);
        return;
    }
    if (script_.empty()) {
        Fail("the program waits for input and the script has nothing left to do");
        return;
    }
    // The step leaves the script before it runs. Its act may open a box or a dialog, and those
    // must find the following step at the front.
    Step step = std::move(script_.front());
    script_.pop_front();
    Perform(std::move(step));
}

void ScriptedDesktop::PollInput() {
    ++polls_;
    // Only a step marked by DuringPoll is performed here. Any other waits for WaitForInput, and an
    // empty script is no failure, since a polling program need not be waiting for input.
    if (!failures_.empty() || script_.empty() || !script_.front().atPoll) return;
    if (script_.front().skipPolls > 0) {
        --script_.front().skipPolls;
        return;
    }
    Step step = std::move(script_.front());
    script_.pop_front();
    Perform(std::move(step));
}

// First the loop handles the steps that belong to a box on screen, then a direct answer is taken.
// A script that does not fit is reported through Fail, and the box still returns a value, so the
// program can unwind to its loop.
int ScriptedDesktop::ShowMessageBox(const MessageBoxRequest& request) {
    MessageBoxRecord record{request, 0};
    UINT type = request.style & MB_TYPEMASK;
    // Used when the script gives no valid answer.
    int fallback = type == MB_YESNO ? IDNO : (type == MB_OK ? IDOK : IDCANCEL);
    // The box's wait: the program's windows are painted, the steps meant for
    // this moment are done, and keys that answer nothing leave the box up.
    for (;;) {
        PaintWhileModal();
        if (script_.empty()) break;
        Step& next = script_.front();
        if (next.kind == Kind::kInput && next.atMessageBox) {
            // Since next refers into the script, the step is moved out before the pop. If its act
            // opens another box, this function is entered again and goes on from the new front.
            Step step = std::move(next);
            script_.pop_front();
            Perform(std::move(step));
        } else if (next.kind == Kind::kMessageBoxAnswer && next.key != 0) {
            // The answer is worked out before the pop, which ends the life of next.
            int answer = AnswerOfKey(request.style, next.key);
            script_.pop_front();
            // The key is used up and the box stays: in a Yes/No box, Escape gives 0 and a
            // following 'N' step then answers IDNO.
            if (answer == 0) continue;
            record.answer = answer;
            messageBoxes_.push_back(record);
            return answer;
        } else {
            break;
        }
    }
    // What is left here is a direct answer or a mismatch. A step that does not fit stays in the
    // script.
    if (script_.empty() || script_.front().kind != Kind::kMessageBoxAnswer) {
        std::string next = script_.empty() ? "nothing" : "to " + script_.front().what;
        Fail("message box " + Quote(request.text) + " (caption " + Quote(request.caption) +
             ") shown, but the script's next step is " + next);
        record.answer = fallback;
    } else {
        record.answer = script_.front().answer;
        script_.pop_front();
        // A direct answer must name a button the box really has: IDCANCEL is refused for MB_YESNO
        // but accepted for MB_YESNOCANCEL.
        bool offered = (type == MB_OK && record.answer == IDOK) ||
                       (type == MB_OKCANCEL && (record.answer == IDOK || record.answer == IDCANCEL)) ||
                       (type == MB_YESNO && (record.answer == IDYES || record.answer == IDNO)) ||
                       (type == MB_YESNOCANCEL &&
                        (record.answer == IDYES || record.answer == IDNO || record.answer == IDCANCEL)) ||
                       (type == MB_RETRYCANCEL && (record.answer == IDRETRY || record.answer == IDCANCEL)) ||
                       (type == MB_ABORTRETRYIGNORE &&
                        (record.answer == IDABORT || record.answer == IDRETRY || record.answer == IDIGNORE));
        if (!offered) {
            Fail("the script answers message box " + Quote(request.text) + " with " + Number(record.answer) +
                 ", a button it does not have");
            record.answer = fallback;
        }
    }
    // Boxes are recorded when they are answered, failed ones included, so a box opened by a step
    // during this one comes before it in the list.
    messageBoxes_.push_back(record);
    return record.answer;
}

// On a mismatch the script is left as it was, and a default answer is recorded and returned after
// the failure.
OpenDialogAnswer ScriptedDesktop::RunOpenDialog(const OpenDialogRequest& request) {
    OpenDialogRecord record{request, {}};
    if (script_.empty() || script_.front().kind != Kind::kOpenDialogAnswer) {
        std::string next = script_.empty() ? "nothing" : "to " + script_.front().what;
        Fail("an Open dialog was run, but the script's next step is " + next);
    } else {
        record.answer = script_.front().openAnswer;
        script_.pop_front();
        // The record thus holds the filter actually in effect, not the script's 0.
        if (record.answer.chosen && record.answer.filterIndex == 0) record.answer.filterIndex = request.filterIndex;
    }
    openDialogs_.push_back(record);
    return record.answer;
}

void ScriptedDesktop::Beep(UINT type) { beeps_.push_back(type); }

void ScriptedDesktop::SelectMenuBar(HWND window) { menuBarSelections_.push_back(window); }

// The request is recorded even when help is set as unavailable.
bool ScriptedDesktop::ShowHelp(const HelpRequest& request) {
    helpRequests_.push_back(request);
    return helpAvailable_;
}

// The window notifications need no record, because View and Text ask the layer for the state when
// they are called.
void ScriptedDesktop::WindowCreated(HWND) {}
void ScriptedDesktop::WindowChanged(HWND, unsigned) {}
void ScriptedDesktop::WindowDestroyed(HWND) {}

// Reports are kept separately and in order. Drawing through a DC arrives as one rectangle when the
// DC is released, not one for each call.
void ScriptedDesktop::SurfaceChanged(HWND window, const RECT& area) { surfaceChanges_.emplace_back(window, area); }

std::vector<RECT> ScriptedDesktop::SurfaceChangesOf(HWND window) const {
    std::vector<RECT> out;
    for (const auto& [w, area] : surfaceChanges_) {
        if (w == window) out.push_back(area);
    }
    return out;
}

// Every font name and size gets the same metrics, so dialog layouts do not depend on the fonts of
// the machine.
DialogFontMetrics ScriptedDesktop::MeasureDialogFont(const std::string&, int) { return font_; }

// Searched anew on each call, since the main window may come and go during a script. Top-level
// windows of other kinds are passed over, and 0 means there is none.
HWND ScriptedDesktop::MainWindow() {
    for (HWND top : TopLevelWindows()) {
        WindowView view;
        if (GetWindowView(top, &view) && view.kind == WindowKind::kApplication) return top;
    }
    return 0;
}

HWND ScriptedDesktop::ActiveWindow() { return GetActiveWindow(); }

HWND ScriptedDesktop::Control(HWND dialog, int id) { return GetDlgItem(dialog, id); }

WindowView ScriptedDesktop::View(HWND window) {
    WindowView view;
    GetWindowView(window, &view);
    return view;
}

std::string ScriptedDesktop::Text(HWND window) { return View(window).text; }

DWORD ScriptedDesktop::Pixel(HWND window, int x, int y) {
    const Surface* surface = GetClientSurface(window);
    // Surface pixels are 0x00RRGGBB, so this value cannot be mistaken for a colour; even white is
    // 0x00FFFFFF.
    if (surface == nullptr || x < 0 || y < 0 || x >= surface->width || y >= surface->height) return 0xFFFFFFFFu;
    return surface->At(x, y);
}

}  // namespace win16::headless
