// --info: each file's kind by its first bytes, as the conversion tells it, with its
// header's fields, its data and the mode it would be converted in.
#include "cli/info.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "cli/batch.h"
#include "cli/messages.h"
#include "core/unpack.h"
#include "jobs/loading.h"

namespace {

// The bytes looked at: the header and the first of a file's other kinds.
constexpr int kHeadBytes = 512;

// Low byte first: the bytes 0x9F 0x76 give 0x769F. Both bytes are read unchecked, so the caller
// must have two at `at`.
WORD Word(const BYTE* at) { return static_cast<WORD>(at[0] | at[1] << 8); }

// The mask keeps the result at four digits, so "0x", the digits and the closing zero take 7 of the
// 8 bytes.
std::string Hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFF);
    return text;
}

// The length is compared first, so a file shorter than the signature never matches on the zeros
// that fill the rest of the buffer.
bool Starts(const BYTE* head, LONG got, const char* signature, size_t length) {
    return got >= static_cast<LONG>(length) && std::memcmp(head, signature, length) == 0;
}

// Whether the bytes read could be text: printable ASCII, white space, or UTF-8.
bool LooksLikeText(const BYTE* head, LONG got) {
    for (LONG i = 0; i < got; ++i) {
        // Bytes from 0x80 up pass without a check that they form valid UTF-8. A zero byte or any
        // other control character not listed here rules text out.
        BYTE b = head[i];
        if (b < 0x20 && b != '\n' && b != '\r' && b != '\t' && b != '\f') return false;
        if (b == 0x7F) return false;
    }
    return got > 0;
}

// What a file that is no MSX screen is, as far as its first bytes tell.
const char* OtherKind(const BYTE* head, LONG got) {
    // Lengths are given explicitly because the comparison is by bytes, not by string. "\x7F"
    // stands apart from "ELF" because E is a hexadecimal digit and would otherwise be taken into
    // the escape.
    static const struct {
        const char* signature;
        size_t length;
        const char* kind;
    } kKinds[] = {
        {"\x89PNG\r\n\x1A\n", 8, "a PNG picture"}, {"\xFF\xD8\xFF", 3, "a JPEG picture"},
        {"GIF8", 4, "a GIF picture"},             {"BM", 2, "a Windows bitmap (.BMP)"},
        {"\x7F" "ELF", 4, "an ELF program"},      {"PK\x03\x04", 4, "a ZIP archive"},
        {"\x1F\x8B", 2, "gzip data"},             {"%PDF", 4, "a PDF document"},
        {"\xFF\xFE", 2, "UTF-16 text"},           {"\xEF\xBB\xBF", 3, "UTF-8 text"},
    };
    // This has to come first: no signature matches zero bytes and LooksLikeText refuses them, so
    // an empty file would be told as data of an unknown kind.
    if (got == 0) return "an empty file";
    for (const auto& known : kKinds) {
        if (Starts(head, got, known.signature, known.length)) return known.kind;
    }
    return LooksLikeText(head, got) ? "text" : "data of a kind this program does not know";
}

// "SCREEN 5 (sc5), by its name", or why there is none.
std::string ModeLine(const CliOptions& options, const char* name, int* mode) {
    *mode = options.mode != MODE_FROM_NAME ? options.mode : ModeFromName(name, NAMES_OF_COMMAND_LINE);
    // A negative mode must not reach ModeRow. It stays in `*mode`, where DataNote takes it as
    // having no minimum to compare with.
    if (*mode < 0) return "none told by the name (give it with -m)";
    const ScreenModeRow& row = ModeRow(static_cast<ScreenMode>(*mode));
    std::string line = std::string("SCREEN ") + row.screenNumber + (row.fields == 2 ? " interlaced" : "") + " (" +
                       row.optionName + ")";
    return line + (options.mode != MODE_FROM_NAME ? ", by -m" : ", by the name");
}

// What the data holds for the mode: short, or longer than is read.
std::string DataNote(int mode, LONG length) {
    std::string note;
    if (mode >= 0 && length < ModeRow(static_cast<ScreenMode>(mode)).minimumImageData) {
        note = " (short: the picture needs " + FormatCount(ModeRow(static_cast<ScreenMode>(mode)).minimumImageData) + ")";
    }
    // This replaces a "short" note rather than adding to it. Data of exactly SCREEN_SEGMENT_BYTES
    // gets no note, as all of it is read.
    if (length > SCREEN_SEGMENT_BYTES) note = " (only the first " + FormatCount(SCREEN_SEGMENT_BYTES) + " are read)";
    return note;
}

// These two fill the ProgressSink that unpacking asks for. As cancelling is never requested,
// TellOne can treat every result but READ_DONE as a failure.
BOOL NeverCancelled(void*) { return FALSE; }
void Unreported(void*, int) {}

// Tells of one file; false when it could not be read.
bool TellOne(const CliOptions& options, const char* name, FILE* out, FILE* messages) {
    if (IsStandardInput(name)) {
        TellAboutFile(messages, name, "--info looks at files, not at standard input");
        return false;
    }
    OFSTRUCT opened;
    HFILE handle = OpenFile(name, &opened, OF_READ);
    if (handle == HFILE_ERROR) {
        TellAboutFile(messages, name, "cannot open: %s", DescribeFileError(opened.nErrCode));
        return false;
    }
    BYTE head[kHeadBytes] = {};
    LONG size = MeasureFile(handle, 0);
    // Asks for no more than the file has: 7 bytes of a 7-byte file, 512 of a longer one. With a
    // negative size nothing is read, and the check below reports it.
    LONG got = size < 0 ? 0 : static_cast<LONG>(_lread(handle, head, size < kHeadBytes ? size : kHeadBytes));
    // HFILE_ERROR goes through the same UINT to LONG conversion as the count did, so that the two
    // compare equal. Comparing with plain -1 could miss a failed read.
    if (size < 0 || got == static_cast<LONG>(static_cast<UINT>(HFILE_ERROR))) {
        _lclose(handle);
        TellAboutFile(messages, name, "cannot read: %s", size < 0 ? "it is far too large" : DescribeFileError(EIO));
        return false;
    }
    LoadedFile file = NO_FILE;
    LoadScreenFile(handle, &file, options.headerless ? TRUE : FALSE);
    int mode = -1;
    std::string modeLine = ModeLine(options, name, &mode);
    std::string shown = EscapedName(name);
    // Cleared only when reading or unpacking fails. A file that is no screen, or whose header is
    // cut short, has still been told of and counts as a success.
    bool read = true;
    switch (file.kind) {
        case SCREEN_FILE_HEADERLESS:
            std::fprintf(out, "%s: raw video memory (read without a header, --headerless)\n", shown.c_str());
            std::fprintf(out, "  data:   %s bytes from the first%s\n", FormatCount(file.length).c_str(),
                         DataNote(mode, file.length).c_str());
            std::fprintf(out, "  mode:   %s\n", modeLine.c_str());
            break;
        case SCREEN_FILE_BSAVE:
            // A negative length marks a file that ends inside its header, so the message gives the
            // whole file's size instead: a 5-byte file is told as "5 bytes of 7".
            if (file.length < 0) {
                std::fprintf(out, "%s: not an MSX screen file: a BSAVE header cut short (%s bytes of 7)\n",
                             shown.c_str(), FormatCount(size).c_str());
                break;
            }
            {
                const char* extension = std::strrchr(name, '.');
                // The four characters include the dot and only three are compared, in either case,
                // so the last one is free: ".SR5" and ".ge7" match, ".SR" does not. This changes
                // only the wording, not how the file is read.
                bool saurus = extension != nullptr && std::strlen(extension) == 4 &&
                              (strncasecmp(extension, ".SR", 3) == 0 || strncasecmp(extension, ".GE", 3) == 0);
                std::fprintf(out, "%s: %s\n", shown.c_str(),
                             saurus ? "Graph Saurus file saved raw (a BSAVE dump)" : "BSAVE dump");
            }
            // The words start at offset 1, after the type byte. A header FE 00 00 9F 76 00 00
            // shows start 0x0000, end 0x769F and run 0x0000.
            std::fprintf(out, "  header: start %s, end %s, run %s\n", Hex(Word(head + 1)).c_str(),
                         Hex(Word(head + 3)).c_str(), Hex(Word(head + 5)).c_str());
            std::fprintf(out, "  data:   %s bytes after the header%s\n", FormatCount(file.length).c_str(),
                         DataNote(mode, file.length).c_str());
            std::fprintf(out, "  mode:   %s\n", modeLine.c_str());
            break;
        case SCREEN_FILE_PACKED: {
            if (file.length < 0) {
                std::fprintf(out, "%s: not an MSX screen file: a compressed file's header cut short (%s bytes of 7)\n",
                             shown.c_str(), FormatCount(size).c_str());
                break;
            }
            // Kept now because unpacking updates `file`, whose length afterwards is that of the
            // unpacked data; the report gives both.
            LONG packed = file.length;
            ProgressSink silent{nullptr, Unreported, NeverCancelled};
            int error = 0;
            // Unpacking comes before any output, so a file that fails here leaves no partial entry
            // on `out`. A failure that sets no error number is told as a lack of memory.
            if (UnpackScreenFile(&file, &silent, &error) != READ_DONE || file.block == 0) {
                TellAboutFile(messages, name, "cannot read: %s",
                              error != 0 ? DescribeFileError(error) : "not enough memory to unpack it");
                read = false;
                break;
            }
            std::fprintf(out, "%s: compressed Graph Saurus file\n", shown.c_str());
            std::fprintf(out, "  header: 0xFD, then %s, %s (the packed size), %s\n", Hex(Word(head + 1)).c_str(),
                         Hex(Word(head + 3)).c_str(), Hex(Word(head + 5)).c_str());
            // DataNote is asked only when the unpacked data is too short for the mode. Otherwise,
            // data longer than one segment would wrongly get the note that only its first bytes
            // are read.
            std::fprintf(out, "  data:   %s bytes packed, %s bytes of video memory unpacked (at most %s)%s\n",
                         FormatCount(packed).c_str(), FormatCount(file.length).c_str(),
                         FormatCount(UNPACKED_SCREEN_BYTES).c_str(),
                         mode >= 0 && file.length < ModeRow(static_cast<ScreenMode>(mode)).minimumImageData
                             ? DataNote(mode, file.length).c_str()
                             : "");
            std::fprintf(out, "  mode:   %s\n", modeLine.c_str());
            break;
        }
        case SCREEN_FILE_OTHER:
            std::fprintf(out, "%s: not an MSX screen file (no BSAVE header): %s, %s bytes\n", shown.c_str(),
                         OtherKind(head, got), FormatCount(size).c_str());
            break;
        case SCREEN_FILE_UNREAD:
            TellAboutFile(messages, name, "cannot read: %s", DescribeFileError(EIO));
            read = false;
            break;
    }
    // Every case leaves the switch by `break`, failures included, so that whatever was loaded is
    // released here. A `return` inside the switch would skip this.
    ReleaseLoadedFile(&file);
    return read;
}

}  // namespace

int TellFileKinds(const CliOptions& options, FILE* out, FILE* messages) {
    int status = EXIT_CONVERTED;
    // A failure is remembered but does not stop the loop, so later files are still told of. One
    // failure among several gives EXIT_SOME_FAILED, as does a failure of them all.
    for (const char* name : options.screens) {
        if (!TellOne(options, name, out, messages)) status = EXIT_SOME_FAILED;
    }
    return status;
}
