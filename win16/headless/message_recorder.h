// Records the messages window procedures receive, in order, and compares them
// with a table of expected messages -- the layer's message-sequence tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "win16/wintypes.h"

namespace win16::headless {

struct RecordedMessage {
    HWND window = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// One row of an expected sequence; a parameter left as kAny is not compared.
struct ExpectedMessage {
    static constexpr int64_t kAny = INT64_MIN;
    UINT message = 0;
    int64_t wParam = kAny;
    int64_t lParam = kAny;
    HWND window = 0;  // 0: any window
};

class MessageRecorder {
public:
    // Records the messages of every window for which `include` answers true
    // (all when it is empty), from now until destruction.
    explicit MessageRecorder(std::function<bool(HWND)> include = {});
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    // Only this window's messages from now on (0: every window again).
    void Watch(HWND window) { watched_ = window; }
    void Clear() { messages_.clear(); }
    const std::vector<RecordedMessage>& Messages() const { return messages_; }
    // The recorded messages of one window.
    std::vector<RecordedMessage> Of(HWND window) const;

private:
    int observer_ = 0;
    HWND watched_ = 0;
    std::function<bool(HWND)> include_;
    std::vector<RecordedMessage> messages_;
};

// "WM_SIZE", "WM_COMMAND", ...; "0x1234" for a number without a name.
std::string MessageName(UINT message);

// Empty when `actual` matches `expected` row for row; otherwise both sequences
// side by side with the first difference marked.
std::string CompareMessages(const std::vector<RecordedMessage>& actual,
                            const std::vector<ExpectedMessage>& expected);

}  // namespace win16::headless
