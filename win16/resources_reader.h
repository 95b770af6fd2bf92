// A little-endian reader over one block of a .res image that cannot run past its
// end: every read checks the remaining length first and fails instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "win16/resources.h"
#include "win16/wintypes.h"

namespace win16::res {

class Reader {
public:
    Reader() = default;
    Reader(const BYTE* data, size_t size) : data_(data), size_(size) {}

    size_t Position() const { return position_; }
    size_t Size() const { return size_; }
    size_t Remaining() const { return size_ - position_; }
    bool AtEnd() const { return position_ == size_; }

    bool Seek(size_t position) {
        if (position > size_) return false;
        position_ = position;
        return true;
    }
    bool Skip(size_t count) { return count <= Remaining() && Seek(position_ + count); }

    // Structures inside a resource start on 4-byte boundaries counted from the
    // start of the block (which is itself 4-byte aligned in the image).
    bool AlignDword() { return Skip((4 - position_ % 4) % 4); }

    bool Byte(BYTE& value) {
        if (Remaining() < 1) return false;
        value = data_[position_++];
        return true;
    }
    bool Word(WORD& value) {
        if (Remaining() < 2) return false;
        value = static_cast<WORD>(data_[position_] | data_[position_ + 1] << 8);
        position_ += 2;
        return true;
    }
    bool Short(short& value) {
        WORD word;
        if (!Word(word)) return false;
        value = static_cast<short>(word);
        return true;
    }
    bool Dword(DWORD& value) {
        if (Remaining() < 4) return false;
        const BYTE* p = data_ + position_;
        value = static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
                static_cast<DWORD>(p[3]) << 24;
        position_ += 4;
        return true;
    }

    // A sub-reader over the next `count` bytes, which this reader then skips.
    bool Block(size_t count, Reader& block) {
        if (count > Remaining()) return false;
        block = Reader(data_ + position_, count);
        position_ += count;
        return true;
    }

    // A NUL-terminated UTF-16 string, converted to UTF-8. Fails when no NUL
    // comes before the end.
    bool String(std::string& text) {
        text.clear();
        for (;;) {
            WORD unit;
            if (!Word(unit)) return false;
            if (unit == 0) {
                FlushSurrogate(text);
                return true;
            }
            AppendUnit(text, unit);
        }
    }

    // UTF-16 units up to a NUL or to the end of the block, whichever comes first.
    void StringToEnd(std::string& text) {
        text.clear();
        WORD unit;
        while (Word(unit) && unit != 0) AppendUnit(text, unit);
        FlushSurrogate(text);
    }

    // `count` UTF-16 units (a counted string of the string table).
    bool CountedString(size_t count, std::string& text) {
        text.clear();
        if (count > Remaining() / 2) return false;
        for (size_t i = 0; i < count; ++i) {
            WORD unit = 0;
            Word(unit);
            AppendUnit(text, unit);
        }
        FlushSurrogate(text);
        return true;
    }

    // A name in a resource header or a template: 0xFFFF and a number, or a
    // NUL-terminated string (a lone 0x0000 is the empty string, "none").
    bool NameOrOrdinal(ResourceName& name) {
        name = ResourceName();
        size_t start = position_;
        WORD first;
        if (!Word(first)) return false;
        if (first == 0xFFFF) {
            name.isNumber = true;
            return Word(name.number);
        }
        Seek(start);
        return String(name.text);
    }

private:
    // UTF-16 to UTF-8; a surrogate half without its partner becomes U+FFFD.
    void AppendUnit(std::string& text, WORD unit) {
        if (unit >= 0xDC00 && unit <= 0xDFFF && pendingHigh_) {
            DWORD code = 0x10000 + ((static_cast<DWORD>(pendingHigh_) - 0xD800) << 10) + (unit - 0xDC00);
            pendingHigh_ = 0;
            AppendCode(text, code);
            return;
        }
        FlushSurrogate(text);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            pendingHigh_ = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            AppendCode(text, 0xFFFD);
        } else {
            AppendCode(text, unit);
        }
    }
    void FlushSurrogate(std::string& text) {
        if (pendingHigh_) AppendCode(text, 0xFFFD);
        pendingHigh_ = 0;
    }
    static void AppendCode(std::string& text, DWORD code) {
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | code >> 6);
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            text += static_cast<char>(0xE0 | code >> 12);
            text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | code >> 18);
            text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    const BYTE* data_ = nullptr;
    size_t size_ = 0;
    size_t position_ = 0;
    WORD pendingHigh_ = 0;
};

// Decoders of one resource's data, each false when the data is malformed.
bool DecodeStringBlock(Reader data, WORD blockId, std::vector<std::pair<WORD, std::string>>& strings);
bool DecodeMenu(Reader data, MenuTemplate& menu);
bool DecodeDialog(Reader data, DialogTemplate& dialog);
bool DecodeIconImage(Reader data, IconImage& icon, bool& unsupported);
bool DecodeVersion(Reader data, VersionInfo& version);

}  // namespace win16::res
