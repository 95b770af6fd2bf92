// Formatting the converter's messages.
#include "cli/messages.h"

#include <cstdarg>

void TellAboutFile(FILE* messages, LPCSTR file, const char* format, ...) {
    std::fprintf(messages, "pixador-convert: %s: ", file);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(messages, format, arguments);
    va_end(arguments);
    std::fputc('\n', messages);
}

std::string FormatCount(long count) {
    std::string digits = std::to_string(count < 0 ? -count : count);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return count < 0 ? "-" + grouped : grouped;
}
