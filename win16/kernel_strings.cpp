// lstr* string functions and wsprintf.
#include <cstdarg>
#include <cstring>

#include "win16/kernel.h"

namespace {

// Windows never writes more than this many bytes (NUL included) from wsprintf.
constexpr size_t kFormatLimit = 1024;

struct Output {
    LPSTR target;
    size_t length = 0;

    void Put(char c) {
        if (length + 1 < kFormatLimit) target[length++] = c;
    }
    void Pad(size_t count, char c) {
        for (size_t i = 0; i < count; ++i) Put(c);
    }
};

// Writes `digits` (already converted) into `out` with the sign, width and flags.
void PutField(Output& out, const char* digits, bool negative, size_t width, bool left, bool zero) {
    size_t length = std::strlen(digits) + (negative ? 1 : 0);
    size_t padding = width > length ? width - length : 0;
    if (!left && !zero) out.Pad(padding, ' ');
    if (negative) out.Put('-');
    if (!left && zero) out.Pad(padding, '0');
    for (const char* p = digits; *p != '\0'; ++p) out.Put(*p);
    if (left) out.Pad(padding, ' ');
}

void ToDigits(uint32_t value, unsigned base, bool upper, char* buffer) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[16];
    int count = 0;
    do {
        reversed[count++] = set[value % base];
        value /= base;
    } while (value != 0);
    for (int i = 0; i < count; ++i) buffer[i] = reversed[count - 1 - i];
    buffer[count] = '\0';
}

}  // namespace

LPSTR lstrcpy(LPSTR target, LPCSTR source) { return std::strcpy(target, source); }
LPSTR lstrcat(LPSTR target, LPCSTR source) { return std::strcat(target, source); }
int lstrlen(LPCSTR text) { return text == nullptr ? 0 : static_cast<int>(std::strlen(text)); }
int lstrcmp(LPCSTR a, LPCSTR b) { return std::strcmp(a, b); }

int wsprintf(LPSTR target, LPCSTR format, ...) {
    va_list arguments;
    va_start(arguments, format);
    Output out{target};
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            out.Put(*p);
            continue;
        }
        ++p;
        bool left = false, zero = false;
        for (; *p == '-' || *p == '0'; ++p) (*p == '-' ? left : zero) = true;
        size_t width = 0;
        for (; *p >= '0' && *p <= '9'; ++p) width = width * 10 + static_cast<size_t>(*p - '0');
        // 'l' marks a 32-bit argument; plain ones are int-sized here, which holds both.
        if (*p == 'l') ++p;
        char digits[16];
        switch (*p) {
            case 'd':
            case 'i': {
                int32_t value = va_arg(arguments, int32_t);
                uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
                ToDigits(magnitude, 10, false, digits);
                PutField(out, digits, value < 0, width, left, zero);
                break;
            }
            case 'u':
            case 'x':
            case 'X': {
                uint32_t value = va_arg(arguments, uint32_t);
                ToDigits(value, *p == 'u' ? 10 : 16, *p == 'X', digits);
                PutField(out, digits, false, width, left, zero);
                break;
            }
            case 'c':
                digits[0] = static_cast<char>(va_arg(arguments, int));
                digits[1] = '\0';
                PutField(out, digits, false, width, left, false);
                break;
            case 's': {
                const char* text = va_arg(arguments, const char*);
                size_t length = text == nullptr ? 0 : std::strlen(text);
                size_t padding = width > length ? width - length : 0;
                if (!left) out.Pad(padding, ' ');
                for (size_t i = 0; i < length; ++i) out.Put(text[i]);
                if (left) out.Pad(padding, ' ');
                break;
            }
            case '%':
                out.Put('%');
                break;
            case '\0':
                --p;  // a lone '%' ends the format
                break;
            default:
                out.Put(*p);
                break;
        }
    }
    va_end(arguments);
    target[out.length] = '\0';
    return static_cast<int>(out.length);
}
