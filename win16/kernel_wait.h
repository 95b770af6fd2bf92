// Reads that keep the program alive while a slow disk (a network share, a
// failing drive) makes them wait: the window program's way to go on painting
// and hearing Cancel between one chunk and the next, whatever the disk does.
#pragma once

#include <functional>

namespace win16 {

// Until cleared, every _lread on this thread runs on another, where it may
// block without blocking this one: when it has not finished after kSlowReadMs, `wait` is
// called every kReadWaitStepMs until it has. `wait` answering false gives the
// read up: _lread returns HFILE_ERROR with errno ECANCELED at once, the bytes
// of the abandoned read never reach the buffer, and where the file stands is
// then unknown (close it). An empty function restores plain blocking reads.
void SetReadWait(std::function<bool()> wait);

constexpr int kSlowReadMs = 20;
constexpr int kReadWaitStepMs = 10;

}  // namespace win16
