// A FILE* whose output goes to memory, so that a test can read what the converter
// wrote to it (messages, the progress bar).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace cli_test {

class CapturedOutput {
public:
    CapturedOutput() : stream_(open_memstream(&buffer_, &size_)) {}
    ~CapturedOutput() {
        if (stream_ != nullptr) std::fclose(stream_);
        std::free(buffer_);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    FILE* stream() { return stream_; }
    std::string Text() {
        std::fflush(stream_);
        return std::string(buffer_, size_);
    }

private:
    char* buffer_ = nullptr;
    size_t size_ = 0;
    FILE* stream_;
};

}  // namespace cli_test
