// The message recorder and the comparison of recorded with expected sequences.
#include "win16/headless/message_recorder.h"

#include <cstdio>
#include <sstream>

#include "win16/message_observer.h"
#include "win16/win16.h"

namespace win16::headless {

// The observer captures this, so the recorder must stay at one address and unregister before it
// goes away.
MessageRecorder::MessageRecorder(std::function<bool(HWND)> include) : include_(std::move(include)) {
    observer_ = AddMessageObserver([this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // A message has to pass both the watched window and the include test. One that fails is
        // dropped for good; changing the watch later does not bring it back.
        if (watched_ != 0 && window != watched_) return;
        if (include_ && !include_(window)) return;
        messages_.push_back(RecordedMessage{window, message, wParam, lParam});
    });
}

MessageRecorder::~MessageRecorder() { RemoveMessageObserver(observer_); }

// Returns copies in the order received, so the result survives a later Clear.
std::vector<RecordedMessage> MessageRecorder::Of(HWND window) const {
    std::vector<RecordedMessage> out;
    for (const RecordedMessage& m : messages_) {
        if (m.window == window) out.push_back(m);
    }
    return out;
}

// NAME turns each constant into a case that returns its own spelling, so adding a message takes
// one more entry in the list.
std::string MessageName(UINT message) {
    switch (message) {
#define NAME(m) \
    case m: return #m;
        NAME(WM_NULL) NAME(WM_CREATE) NAME(WM_DESTROY) NAME(WM_MOVE) NAME(WM_SIZE) NAME(WM_ACTIVATE)
        NAME(WM_SETFOCUS) NAME(WM_KILLFOCUS) NAME(WM_ENABLE) NAME(WM_SETTEXT) NAME(WM_GETTEXT)
        NAME(WM_GETTEXTLENGTH) NAME(WM_PAINT) NAME(WM_CLOSE) NAME(WM_QUIT) NAME(WM_ERASEBKGND)
        NAME(WM_SHOWWINDOW) NAME(WM_NCCREATE) NAME(WM_NCDESTROY) NAME(WM_GETDLGCODE) NAME(WM_KEYDOWN)
        NAME(WM_KEYUP) NAME(WM_CHAR) NAME(WM_SYSKEYDOWN) NAME(WM_SYSKEYUP) NAME(WM_SYSCHAR)
        NAME(WM_INITDIALOG) NAME(WM_COMMAND) NAME(WM_SYSCOMMAND) NAME(WM_HSCROLL) NAME(WM_VSCROLL)
        NAME(WM_LBUTTONDOWN) NAME(WM_LBUTTONUP) NAME(WM_MOUSEMOVE) NAME(WM_DROPFILES)
        NAME(WM_QUERYNEWPALETTE) NAME(WM_PALETTECHANGED)
#undef NAME
        default: break;
    }
    // Control messages share numbers from WM_USER on (BM_SETCHECK is EM_SETSEL).
    char text[24];
    // WM_USER is 0x0400, so 0x0401 gives "WM_USER+1", while WM_TIMER, which is not in the list,
    // gives "0x0113".
    if (message >= WM_USER) {
        std::snprintf(text, sizeof text, "WM_USER+%u", message - WM_USER);
    } else {
        std::snprintf(text, sizeof text, "0x%04X", message);
    }
    return text;
}


namespace {

bool Same(const RecordedMessage& a, const ExpectedMessage& e) {
    if (a.message != e.message) return false;
    if (e.window != 0 && a.window != e.window) return false;
    // The wildcard is tested before the cast, because narrowing could turn kAny into an ordinary
    // value. The cast brings an expected value to the type the recorded one has.
    if (e.wParam != ExpectedMessage::kAny && a.wParam != static_cast<WPARAM>(e.wParam)) return false;
    if (e.lParam != ExpectedMessage::kAny && a.lParam != static_cast<LPARAM>(e.lParam)) return false;
    return true;
}

std::string Describe(const RecordedMessage& m) {
    std::ostringstream out;
    // std::hex stays in force on the stream, so lParam has to come after the decimal fields.
    out << MessageName(m.message) << "(hwnd " << m.window << ", wParam " << m.wParam << ", lParam 0x" << std::hex
        << static_cast<DWORD>(m.lParam) << ")";
    return out.str();
}

// Fields that Same does not compare are shown as "*".
std::string Describe(const ExpectedMessage& e) {
    std::ostringstream out;
    out << MessageName(e.message) << "(";
    out << "hwnd " << (e.window == 0 ? std::string("*") : std::to_string(e.window));
    out << ", wParam " << (e.wParam == ExpectedMessage::kAny ? std::string("*") : std::to_string(e.wParam));
    out << ", lParam ";
    if (e.lParam == ExpectedMessage::kAny) {
        out << "*";
    } else {
        out << "0x" << std::hex << static_cast<DWORD>(e.lParam);
    }
    out << ")";
    return out.str();
}

}  // namespace

// The matching rows at the start are counted, and the sequences are equal only if that count
// reaches the end of both. With three actual and two expected messages that agree so far, row 2 is
// marked and its expected side reads "(nothing)".
std::string CompareMessages(const std::vector<RecordedMessage>& actual, const std::vector<ExpectedMessage>& expected) {
    size_t first = 0;
    while (first < actual.size() && first < expected.size() && Same(actual[first], expected[first])) ++first;
    if (first == actual.size() && first == expected.size()) return "";
    std::ostringstream out;
    out << "message sequences differ at row " << first << "\n";
    // The longer sequence sets the number of rows, so surplus messages on either side are shown
    // too.
    size_t rows = std::max(actual.size(), expected.size());
    for (size_t i = 0; i < rows; ++i) {
        out << (i == first ? "=> " : "   ") << i << ": expected "
            << (i < expected.size() ? Describe(expected[i]) : std::string("(nothing)")) << "\n        got      "
            << (i < actual.size() ? Describe(actual[i]) : std::string("(nothing)")) << "\n";
    }
    return out.str();
}

}  // namespace win16::headless
