// EmitPng: a picture's rows, counted for their colours, packed in the smallest form
// that holds them and compressed whole with libdeflate; EmitPngThumbnail: the
// picture's colours made small first, then the same writer.
#include "core/png.h"

#include <libdeflate.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>

#include "core/modes.h"
#include "core/scale.h"

namespace {

constexpr BYTE kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// IHDR's colour types, and the filter types that lead each row.
constexpr BYTE kColourRgb = 2, kColourPalette = 3;
enum Filter : BYTE { FILTER_NONE, FILTER_SUB, FILTER_UP, FILTER_AVERAGE, FILTER_PAETH, FILTER_TYPES };

// libdeflate's levels, chosen for time at the size a careful optimiser reaches
// (bench/png_ratio.sh weighs both, against optipng -o2 and netpbm's pnmtopng).
//  - A small image that compresses poorly (a dithered photograph in 16 or 256
//    colours): level 5, within 0.5 % of level 6's bytes in less time, where a
//    conversion's fixed costs (start-up, reading, decoding) already take most of it.
//  - Pixel art, flat colours, much black: level 7, 3-6 % smaller than level 6.
//  - Any other image: level 7. Level 8's deeper search would make a true-colour
//    YJK photograph of much sky or black (whose sample leaves under 11 % of its
//    bytes unmatched) 2-3 % smaller, for two or three times level 7's time.
constexpr int kSmallLevel = 5;
constexpr int kLevel = 7;
constexpr size_t kSmallImageBytes = 128 * 1024;  // of filtered rows: SCREEN 5, 6, 7 and 8 are small, 12 not
// An image compresses well when a quick greedy parse of its sample leaves fewer than
// this share of its bytes without a match (dithered photographs leave 15-65 %, pixel
// art and pictures of flat colours 1-10 %).
constexpr double kCompressesWell = 0.10;
constexpr int kSampleLevel = 1;

// The rows a PNG is made from, top-down, each as a bitmap holds it: `bits` 4 or 8,
// indices into `table` with the left pixel in the high bits; or 24, blue, green,
// red, which the writer turns into red, green, blue in place (the rows are its own
// copy) when it writes them as RGB.
struct Source {
    int width;
    int height;
    int bits;
    const RGBQUAD* table;
    BYTE* rows;
    size_t stride;
};

// The form a source takes: indexed at the fewest bits that hold its colours where
// they are 256 or fewer, else 8-bit RGB.
struct Form {
    BYTE colourType;
    BYTE bitDepth;
    int entries;             // of PLTE; 0 for RGB
    BYTE palette[3 * 256];   // red, green, blue of each entry
    // An indexed source's bytes → their pixels' entries, `chunkBits` bits of the
    // PNG's row for each byte of the bitmap's (8 when the depths are the same).
    BYTE chunk[256];
    int chunkBits;
    bool sameBytes;          // every byte of the bitmap's rows is the PNG's own
    BYTE* entryOf;           // a 24-bit source's pixels → their entries (width × height), when indexed
    size_t rowBytes;         // of a PNG row without its filter byte
};

void PutBig32(BYTE* at, uint32_t value) {
    at[0] = static_cast<BYTE>(value >> 24);
    at[1] = static_cast<BYTE>(value >> 16);
    at[2] = static_cast<BYTE>(value >> 8);
    at[3] = static_cast<BYTE>(value);
}

// A chunk laid out at `chunk`: its length and type before `length` bytes of data
// (already at chunk + 8), and the CRC of type and data after. Returns its size.
size_t FinishChunk(BYTE* chunk, const char type[4], size_t length) {
    PutBig32(chunk, static_cast<uint32_t>(length));
    std::memcpy(chunk + 4, type, 4);
    PutBig32(chunk + 8 + length, libdeflate_crc32(0, chunk + 4, length + 4));
    return length + 12;
}

// The smallest PNG bit depth whose indices reach `entries` colours.
BYTE DepthFor(int entries) { return entries <= 2 ? 1 : entries <= 4 ? 2 : entries <= 16 ? 4 : 8; }

void AddEntry(Form* form, RGBQUAD colour) {
    BYTE* entry = form->palette + 3 * form->entries++;
    entry[0] = colour.rgbRed;
    entry[1] = colour.rgbGreen;
    entry[2] = colour.rgbBlue;
}

// Marks in `used` the values of `count` bytes (four at a time: one store each).
void MarkBytes(const BYTE* bytes, size_t count, bool used[256]) {
    size_t at = 0;
    for (; at + 4 <= count; at += 4) {
        used[bytes[at]] = true;
        used[bytes[at + 1]] = true;
        used[bytes[at + 2]] = true;
        used[bytes[at + 3]] = true;
    }
    for (; at < count; ++at) used[bytes[at]] = true;
}

// An indexed source: the distinct colours of the indices it uses, in the order of
// the table (so that a picture using all of a table of distinct colours keeps it
// as it is); an index whose colour an earlier one has shares its entry.
void IndexedForm(const Source& source, Form* form) {
    // The byte values the rows hold, then the indices in them. (Of an odd width's
    // last byte only the high nibble is a pixel.)
    bool bytesUsed[256] = {}, used[256] = {};
    const size_t wholeBytes = static_cast<size_t>(source.width) * source.bits / 8;
    for (int y = 0; y < source.height; ++y) {
        const BYTE* row = source.rows + source.stride * y;
        MarkBytes(row, wholeBytes, bytesUsed);
        if (wholeBytes * 8 < static_cast<size_t>(source.width) * source.bits) used[row[wholeBytes] >> 4] = true;
    }
    for (int byte = 0; byte < 256; ++byte) {
        if (!bytesUsed[byte]) continue;
        if (source.bits == 8) {
            used[byte] = true;
        } else {
            used[byte >> 4] = used[byte & 15] = true;
        }
    }
    BYTE remap[256] = {};  // each index's entry
    form->entries = 0;
    for (int index = 0; index < (1 << source.bits); ++index) {
        if (!used[index]) continue;
        const RGBQUAD colour = source.table[index];
        int entry = 0;
        while (entry < form->entries && !(form->palette[3 * entry] == colour.rgbRed &&
                                          form->palette[3 * entry + 1] == colour.rgbGreen &&
                                          form->palette[3 * entry + 2] == colour.rgbBlue)) {
            ++entry;
        }
        if (entry == form->entries) AddEntry(form, colour);
        remap[index] = static_cast<BYTE>(entry);
    }
    form->colourType = kColourPalette;
    form->bitDepth = DepthFor(form->entries);
    // A byte holds 8 / bits pixels: their entries side by side at the PNG's depth.
    const int pixelsPerByte = 8 / source.bits;
    form->chunkBits = pixelsPerByte * form->bitDepth;
    form->sameBytes = form->chunkBits == 8;
    for (int byte = 0; byte < 256; ++byte) {
        int chunk = 0;
        for (int part = pixelsPerByte - 1; part >= 0; --part) {
            chunk = chunk << form->bitDepth | remap[(byte >> (part * source.bits)) & ((1 << source.bits) - 1)];
        }
        form->chunk[byte] = static_cast<BYTE>(chunk);
        form->sameBytes = form->sameBytes && chunk == byte;
    }
}

// The colours of a 24-bit source and each pixel's entry, in the order they first
// appear, as long as there are no more than 256: an open-addressed table of colours
// (each stored plus one, so that 0 marks a free slot).
class ColourEntries {
public:
    // The entry of `colour` (0xRRGGBB), made when it is new; -1 once a 257th is met.
    int EntryOf(uint32_t colour, Form* form) {
        uint32_t key = colour + 1;
        for (uint32_t slot = (key * 0x9E3779B1u) >> (32 - kSlotBits);; slot = (slot + 1) & (kSlots - 1)) {
            if (keys_[slot] == key) return entries_[slot];
            if (keys_[slot] != 0) continue;
            if (form->entries == 256) return -1;
            keys_[slot] = key;
            entries_[slot] = static_cast<BYTE>(form->entries);
            AddEntry(form, RGBQUAD{static_cast<BYTE>(colour), static_cast<BYTE>(colour >> 8),
                                   static_cast<BYTE>(colour >> 16), 0});
            return entries_[slot];
        }
    }

private:
    static constexpr int kSlotBits = 10;  // 1,024 slots: never more than a quarter full
    static constexpr uint32_t kSlots = 1u << kSlotBits;
    uint32_t keys_[kSlots] = {};
    BYTE entries_[kSlots] = {};
};

// A 24-bit source: indexed when it has 256 colours or fewer (`entryOf` then holds
// each pixel's entry), else RGB.
void TrueColourForm(const Source& source, Form* form, BYTE* entryOf) {
    ColourEntries colours;
    form->entries = 0;
    bool indexed = true;
    for (int y = 0; y < source.height && indexed; ++y) {
        const BYTE* pixel = source.rows + source.stride * y;
        BYTE* entry = entryOf + static_cast<size_t>(source.width) * y;
        uint32_t last = 0xFFFFFFFFu;  // no colour
        int lastEntry = 0;
        for (int x = 0; x < source.width; ++x, pixel += 3) {
            uint32_t colour = static_cast<uint32_t>(pixel[2]) << 16 | pixel[1] << 8 | pixel[0];
            if (colour != last) {
                lastEntry = colours.EntryOf(colour, form);
                last = colour;
                if (lastEntry < 0) {
                    indexed = false;
                    break;
                }
            }
            entry[x] = static_cast<BYTE>(lastEntry);
        }
    }
    if (indexed) {
        form->colourType = kColourPalette;
        form->bitDepth = DepthFor(form->entries);
        form->entryOf = entryOf;
    } else {
        form->colourType = kColourRgb;
        form->bitDepth = 8;
        form->entries = 0;
        form->entryOf = nullptr;
    }
}

// `width` entries of a byte each into a row of `depth`-bit indices, the left pixel
// in the high bits.
void PackEntries(const BYTE* entries, int width, int depth, BYTE* row) {
    if (depth == 8) {
        std::memcpy(row, entries, static_cast<size_t>(width));
        return;
    }
    const int perByte = 8 / depth;
    for (int x = 0; x < width; x += perByte) {
        int byte = 0;
        for (int part = 0; part < perByte; ++part) {
            byte = byte << depth | (x + part < width ? entries[x + part] : 0);
        }
        *row++ = static_cast<BYTE>(byte);
    }
}

// Row `y` of the source in the PNG's form, without its filter byte: at `row`, or
// for RGB in the source's row itself.
void PackRow(const Source& source, const Form& form, int y, BYTE* row) {
    if (form.colourType == kColourRgb) {
        // `row` is the source's row: blue and red change places.
        for (BYTE* pixel = row; pixel < row + form.rowBytes; pixel += 3) {
            BYTE blue = pixel[0];
            pixel[0] = pixel[2];
            pixel[2] = blue;
        }
        return;
    }
    const BYTE* from = source.rows + source.stride * y;
    if (form.entryOf != nullptr) {
        PackEntries(form.entryOf + static_cast<size_t>(source.width) * y, source.width, form.bitDepth, row);
        return;
    }
    const size_t bytes = (static_cast<size_t>(source.width) * source.bits + 7) / 8;
    if (form.sameBytes) {
        std::memcpy(row, from, bytes);
    } else if (form.chunkBits == 8) {
        size_t at = 0;
        for (; at + 4 <= bytes; at += 4) {
            row[at] = form.chunk[from[at]];
            row[at + 1] = form.chunk[from[at + 1]];
            row[at + 2] = form.chunk[from[at + 2]];
            row[at + 3] = form.chunk[from[at + 3]];
        }
        for (; at < bytes; ++at) row[at] = form.chunk[from[at]];
    } else {
        // Narrower: each of the bitmap's bytes gives chunkBits of the PNG's, the
        // last byte filled up with zeros. (A padding pixel of an odd width adds
        // bits that the row has no room for.)
        unsigned gathered = 0;
        int bits = 0;
        BYTE* end = row + form.rowBytes;
        for (size_t at = 0; at < bytes && row < end; ++at) {
            gathered = gathered << form.chunkBits | form.chunk[from[at]];
            bits += form.chunkBits;
            if (bits == 8) {
                *row++ = static_cast<BYTE>(gathered);
                gathered = 0;
                bits = 0;
            }
        }
        if (bits > 0 && row < end) *row = static_cast<BYTE>(gathered << (8 - bits));
    }
}

int Paeth(int left, int up, int upLeft) {
    int estimate = left + up - upLeft;
    int toLeft = estimate > left ? estimate - left : left - estimate;
    int toUp = estimate > up ? estimate - up : up - estimate;
    int toUpLeft = estimate > upLeft ? estimate - upLeft : upLeft - estimate;
    if (toLeft <= toUp && toLeft <= toUpLeft) return left;
    return toUp <= toUpLeft ? up : upLeft;
}

// One row through `filter` (its type byte first), `pixel` bytes a pixel; `above` is
// the unfiltered row above, nullptr for the first (which has zeros above it).
void FilterRow(Filter filter, const BYTE* row, const BYTE* above, size_t bytes, size_t pixel, BYTE* out) {
    *out++ = filter;
    if (above == nullptr && (filter == FILTER_UP || filter == FILTER_PAETH)) {
        // With zeros above, UP predicts nothing and PAETH predicts the left byte.
        filter = filter == FILTER_UP ? FILTER_NONE : FILTER_SUB;
    }
    const size_t first = pixel < bytes ? pixel : bytes;  // the bytes with nothing to their left
    switch (filter) {
        case FILTER_NONE:
            std::memcpy(out, row, bytes);
            break;
        case FILTER_SUB:
            std::memcpy(out, row, first);
            for (size_t at = first; at < bytes; ++at) out[at] = static_cast<BYTE>(row[at] - row[at - pixel]);
            break;
        case FILTER_UP:
            for (size_t at = 0; at < bytes; ++at) out[at] = static_cast<BYTE>(row[at] - above[at]);
            break;
        case FILTER_AVERAGE:
            for (size_t at = 0; at < first; ++at) {
                out[at] = static_cast<BYTE>(row[at] - (above != nullptr ? above[at] / 2 : 0));
            }
            for (size_t at = first; at < bytes; ++at) {
                out[at] = static_cast<BYTE>(row[at] - (row[at - pixel] + (above != nullptr ? above[at] : 0)) / 2);
            }
            break;
        case FILTER_PAETH:
            for (size_t at = 0; at < first; ++at) out[at] = static_cast<BYTE>(row[at] - above[at]);
            for (size_t at = first; at < bytes; ++at) {
                out[at] = static_cast<BYTE>(row[at] - Paeth(row[at - pixel], above[at], above[at - pixel]));
            }
            break;
        case FILTER_TYPES: break;
    }
}

// The rows that the filter is chosen on: bands of 8 every 64, so that most rows
// have the row above them along (a picture shorter than 8 rows is all sample).
bool InSample(int y) { return y / 8 % 8 == 0; }

// The one filter for every row of a true-colour image: the one whose sample
// compresses smallest at the fastest level. Photographs in YJK colour and dithered
// pictures take NONE or SUB, smooth ones UP or PAETH; AVERAGE, which never wins
// on such pictures, is not tried. Where NONE's sample is a tenth smaller than
// SUB's (a YJK picture: differences of neighbours lose the colour that four pixels
// share), UP and PAETH, which difference neighbours too, are not tried either.
// `sample` holds the filtered sample, `out` its compression.
Filter ChooseFilter(const BYTE* image, size_t rowBytes, int height, BYTE* sample, BYTE* out, size_t outBytes) {
    Filter best = FILTER_NONE;
    libdeflate_compressor* fast = libdeflate_alloc_compressor(kSampleLevel);
    if (fast == nullptr) return best;
    size_t smallest = SIZE_MAX, sizes[FILTER_TYPES] = {};
    for (Filter type : {FILTER_NONE, FILTER_SUB, FILTER_UP, FILTER_PAETH}) {
        if (type == FILTER_UP && sizes[FILTER_NONE] < sizes[FILTER_SUB] / 10 * 9) break;
        BYTE* next = sample;
        for (int y = 0; y < height; ++y) {
            if (!InSample(y)) continue;
            FilterRow(type, image + rowBytes * y, y > 0 ? image + rowBytes * (y - 1) : nullptr, rowBytes, 3, next);
            next += rowBytes + 1;
        }
        size_t size = libdeflate_zlib_compress(fast, sample, static_cast<size_t>(next - sample), out, outBytes);
        sizes[type] = size;
        if (size != 0 && size < smallest) {
            smallest = size;
            best = type;
        }
    }
    libdeflate_free_compressor(fast);
    return best;
}

// The share of the sample's bytes of the filtered image (`height` rows `stride`
// apart) that a quick greedy parse finds no match for: each 4 bytes looked up
// among the last seen with their hash, within deflate's 32 KiB, a match followed
// to its end. Cheaper than any compression, and enough to tell pixel art from a
// photograph.
double UnmatchedShare(const BYTE* filtered, size_t stride, int height) {
    constexpr int kHashBits = 12;
    constexpr size_t kWindow = 32768, kLongest = 258;
    size_t seen[1 << kHashBits];
    for (size_t& at : seen) at = SIZE_MAX;
    size_t unmatched = 0, total = 0;
    for (int band = 0; band < height; band += 64) {
        const size_t start = stride * band, end = stride * static_cast<size_t>(band + 8 < height ? band + 8 : height);
        total += end - start;
        size_t at = start;
        while (at + 4 <= end) {
            uint32_t four;
            std::memcpy(&four, filtered + at, 4);
            size_t& slot = seen[(four * 2654435761u) >> (32 - kHashBits)];
            const size_t before = slot;
            slot = at;
            if (before != SIZE_MAX && at - before <= kWindow && std::memcmp(filtered + before, filtered + at, 4) == 0) {
                size_t length = 4;
                while (at + length < end && length < kLongest && filtered[before + length] == filtered[at + length]) {
                    ++length;
                }
                at += length;
            } else {
                ++unmatched;
                ++at;
            }
        }
        unmatched += end - at;
    }
    return total > 0 ? static_cast<double>(unmatched) / static_cast<double>(total) : 1;
}

// Rows of a sample: bands of 8 from each 64.
size_t SampleRows(int height) {
    size_t rows = 0;
    for (int y = 0; y < height; ++y) rows += InSample(y) ? 1 : 0;
    return rows;
}

// The working memory of one PNG: the filtered image (an indexed image is packed
// straight into it, unfiltered), a sample of it, IDAT with IEND, and the entries
// of a 24-bit source's pixels. Released by its destructor.
struct Work {
    BYTE* filtered = nullptr;  // height × (1 + rowBytes)
    BYTE* sample = nullptr;    // SampleRows(height) × (1 + rowBytes), for RGB
    BYTE* chunks = nullptr;    // IDAT (its compressed stream at + 8) and IEND
    BYTE* entries = nullptr;   // width × height
    size_t chunkBytes = 0;
    ~Work() {
        delete[] filtered;
        delete[] sample;
        delete[] chunks;
        delete[] entries;
    }
};

// Where row `y` of the PNG's form is packed: for RGB the source's row, filtered
// afterwards.
BYTE* RowPlace(const Source& source, const Form& form, const Work& work, int y) {
    if (form.colourType == kColourRgb) return source.rows + source.stride * y;
    BYTE* filtered = work.filtered + (form.rowBytes + 1) * y;
    filtered[0] = FILTER_NONE;
    return filtered + 1;
}

bool WriteHeader(const ByteSink* sink, const Source& source, const Form& form) {
    BYTE header[8 + 12 + 13];
    std::memcpy(header, kSignature, 8);
    BYTE* data = header + 16;
    PutBig32(data, static_cast<uint32_t>(source.width));
    PutBig32(data + 4, static_cast<uint32_t>(source.height));
    data[8] = form.bitDepth;
    data[9] = form.colourType;
    data[10] = 0;  // deflate
    data[11] = 0;  // adaptive filtering, a filter type before each row
    data[12] = 0;  // not interlaced
    return PutBytes(sink, header, static_cast<DWORD>(8 + FinishChunk(header + 8, "IHDR", 13)));
}

bool WritePalette(const ByteSink* sink, const Form& form) {
    if (form.entries == 0) return true;
    BYTE chunk[12 + 3 * 256];
    std::memcpy(chunk + 8, form.palette, 3 * static_cast<size_t>(form.entries));
    return PutBytes(sink, chunk, static_cast<DWORD>(FinishChunk(chunk, "PLTE", 3 * static_cast<size_t>(form.entries))));
}

// The packed rows filtered and compressed into one IDAT, then IEND.
EmitResult WriteImageData(const ByteSink* sink, const Source& source, const Form& form, const Work& work) {
    const size_t rowBytes = form.rowBytes, filteredBytes = (rowBytes + 1) * static_cast<size_t>(source.height);
    BYTE* stream = work.chunks + 8;
    const size_t streamRoom = work.chunkBytes - 8 - 4 - 12;
    if (form.colourType == kColourRgb) {
        // The rows are RGB in the source's place now, `stride` (= rowBytes) apart.
        const BYTE* image = source.rows;
        Filter filter = ChooseFilter(image, rowBytes, source.height, work.sample, stream, streamRoom);
        for (int y = 0; y < source.height; ++y) {
            FilterRow(filter, image + rowBytes * y, y > 0 ? image + rowBytes * (y - 1) : nullptr, rowBytes, 3,
                      work.filtered + (rowBytes + 1) * y);
        }
    }
    const bool small = filteredBytes < kSmallImageBytes &&
                       UnmatchedShare(work.filtered, rowBytes + 1, source.height) >= kCompressesWell;
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(small ? kSmallLevel : kLevel);
    if (compressor == nullptr) return EMIT_FAILED;
    size_t compressed = libdeflate_zlib_compress(compressor, work.filtered, filteredBytes, stream, streamRoom);
    libdeflate_free_compressor(compressor);
    if (compressed == 0) return EMIT_FAILED;
    size_t idat = FinishChunk(work.chunks, "IDAT", compressed);
    size_t iend = FinishChunk(work.chunks + idat, "IEND", 0);
    return PutBytes(sink, work.chunks, static_cast<DWORD>(idat + iend)) ? EMIT_COMPLETED : EMIT_FAILED;
}

// Decides the form of `source` and takes the memory to write it.
bool Prepare(const Source& source, Form* form, Work* work) {
    form->entryOf = nullptr;
    if (source.bits == 24) {
        work->entries = new (std::nothrow) BYTE[static_cast<size_t>(source.width) * source.height];
        if (work->entries == nullptr) return false;
        TrueColourForm(source, form, work->entries);
    } else {
        IndexedForm(source, form);
    }
    const int bitsPerPixel = form->colourType == kColourRgb ? 24 : form->bitDepth;
    form->rowBytes = (static_cast<size_t>(source.width) * bitsPerPixel + 7) / 8;
    const size_t filteredBytes = (form->rowBytes + 1) * source.height;
    work->chunkBytes = 8 + libdeflate_zlib_compress_bound(nullptr, filteredBytes) + 4 + 12;
    work->filtered = new (std::nothrow) BYTE[filteredBytes];
    const bool rgb = form->colourType == kColourRgb;
    if (rgb) work->sample = new (std::nothrow) BYTE[(form->rowBytes + 1) * SampleRows(source.height)];
    work->chunks = new (std::nothrow) BYTE[work->chunkBytes];
    return work->filtered != nullptr && (work->sample != nullptr || !rgb) && work->chunks != nullptr;
}

// A whole source written at once, without reports: a thumbnail.
EmitResult WriteSource(const ByteSink* sink, const Source& source) {
    Form form;
    Work work;
    if (!Prepare(source, &form, &work)) return EMIT_FAILED;
    if (!WriteHeader(sink, source, form) || !WritePalette(sink, form)) return EMIT_FAILED;
    for (int y = 0; y < source.height; ++y) PackRow(source, form, y, RowPlace(source, form, work, y));
    return WriteImageData(sink, source, form, work);
}

// Decoding the picture before anything is written reports nothing (the picture's
// rows are reported as they are packed), but stops when the user cancels.
void ReportNothing(void*, int) {}

struct CancelOnly {
    const ProgressSink* progress;
};

BOOL IsCancelledThere(void* context) {
    const ProgressSink* progress = static_cast<CancelOnly*>(context)->progress;
    return progress->IsCancelled(progress->context);
}

// A thumbnail's source rows, each made blue, green, red and handed to the area
// averaging as it is decoded.
struct ThumbnailRows {
    const ModeLayoutRow* layout;
    BYTE colours[256][3];  // the bitmap's colour table, blue, green, red
    BYTE pairs[256][6];    // the two pixels of each byte of 4-bit indices
    BYTE* row;             // one row of pixels
    AreaAverager* averager;
};

BOOL AverageRow(void* context, const void* bytes, DWORD) {
    ThumbnailRows* rows = static_cast<ThumbnailRows*>(context);
    const BYTE* pixels = static_cast<const BYTE*>(bytes);
    const int width = rows->layout->imageWidth, bits = rows->layout->bitsPerPixel;
    if (bits == 24) {
        AverageNextRow(rows->averager, pixels);
        return TRUE;
    }
    BYTE* out = rows->row;
    if (bits == 8) {
        for (int x = 0; x < width; ++x, out += 3) std::memcpy(out, rows->colours[pixels[x]], 3);
    } else {
        // 4-bit indices: the left pixel in the high nibble.
        int x = 0;
        for (; x + 1 < width; x += 2, out += 6) std::memcpy(out, rows->pairs[pixels[x / 2]], 6);
        if (x < width) std::memcpy(out, rows->pairs[pixels[x / 2]], 3);
    }
    AverageNextRow(rows->averager, rows->row);
    return TRUE;
}

}  // namespace

EmitResult EmitPng(const ByteSink* sink, const Picture* picture, const ProgressSink* progress) {
    const ScreenModeRow& mode = *picture->row;
    const ModeLayoutRow& layout = mode.layout;
    const size_t stride = static_cast<size_t>(layout.bytesPerRow);
    const DWORD allRows = static_cast<DWORD>(stride * layout.imageHeight);
    BYTE* rows = new (std::nothrow) BYTE[allRows];
    if (rows == nullptr) return EMIT_FAILED;
    RGBQUAD table[256];  // the most a bitmap of 8 bits or fewer has
    PictureColourTable(*picture, table);
    Source source{layout.imageWidth, layout.imageHeight, layout.bitsPerPixel, table, rows, stride};

    EmitResult result = EMIT_FAILED;
    Form form;
    Work work;
    MemoryBlock block{rows, allRows, 0};
    ByteSink decoded = MemorySink(&block);
    CancelOnly cancelOnly{progress};
    ProgressSink quiet{&cancelOnly, ReportNothing, IsCancelledThere};
    result = WriteRows(picture, ROWS_TOP_DOWN, &decoded, &quiet);
    if (result == EMIT_COMPLETED && !Prepare(source, &form, &work)) result = EMIT_FAILED;
    if (result == EMIT_COMPLETED) {
        if (!WriteHeader(sink, source, form)) {
            result = EMIT_FAILED;
        } else if (ReportAndCheck(progress, 3)) {
            result = EMIT_CANCELLED;
        } else if (!WritePalette(sink, form)) {
            result = EMIT_FAILED;
        } else if (ReportAndCheck(progress, 5)) {
            result = EMIT_CANCELLED;
        }
    }
    // The rows in the PNG's form, reported line by line as every writer reports them.
    int percent = 10;
    for (int done = 0; result == EMIT_COMPLETED && done < mode.lines; ++done) {
        for (int part = 0; part < mode.rowsPerLine; ++part) {
            int y = done * mode.rowsPerLine + part;
            PackRow(source, form, y, RowPlace(source, form, work, y));
        }
        percent = LinePercent(mode.lines, done, percent);
        if (ReportAndCheck(progress, percent)) result = EMIT_CANCELLED;
    }
    if (result == EMIT_COMPLETED) result = WriteImageData(sink, source, form, work);
    delete[] rows;
    return result;
}

EmitResult EmitPngThumbnail(const ByteSink* sink, const Picture* picture, int size, const ProgressSink* progress) {
    const ModeLayoutRow& layout = picture->row->layout;
    if (ReportAndCheck(progress, 3) || ReportAndCheck(progress, 5)) return EMIT_CANCELLED;
    int width, height;
    FittedSize(layout.imageWidth, layout.imageHeight, size, &width, &height);
    BYTE* scaled = new (std::nothrow) BYTE[3 * static_cast<size_t>(width) * height];
    BYTE* row = new (std::nothrow) BYTE[3 * static_cast<size_t>(layout.imageWidth)];
    AreaAverager averager;
    EmitResult result = EMIT_FAILED;
    if (scaled != nullptr && row != nullptr &&
        BeginAreaAverage(&averager, layout.imageWidth, layout.imageHeight, scaled, width, height)) {
        ThumbnailRows rows{&layout, {}, {}, row, &averager};
        RGBQUAD table[256];
        PictureColourTable(*picture, table);
        for (int index = 0; index < layout.colourEntries; ++index) {
            rows.colours[index][0] = table[index].rgbBlue;
            rows.colours[index][1] = table[index].rgbGreen;
            rows.colours[index][2] = table[index].rgbRed;
        }
        for (int byte = 0; byte < 256 && layout.bitsPerPixel == 4; ++byte) {
            std::memcpy(rows.pairs[byte], rows.colours[byte >> 4], 3);
            std::memcpy(rows.pairs[byte] + 3, rows.colours[byte & 15], 3);
        }
        ByteSink toAverage{&rows, AverageRow, nullptr, nullptr};
        result = WriteRows(picture, ROWS_TOP_DOWN, &toAverage, progress);
        EndAreaAverage(&averager);
        if (result == EMIT_COMPLETED) {
            result = WriteSource(sink, Source{width, height, 24, nullptr, scaled, 3 * static_cast<size_t>(width)});
        }
    }
    delete[] scaled;
    delete[] row;
    return result;
}

EmitResult EmitRgbPng(const ByteSink* sink, const BYTE* rgb, int width, int height) {
    // The writer takes rows of blue, green, red, and turns them in place.
    const size_t stride = 3 * static_cast<size_t>(width);
    BYTE* bgr = new (std::nothrow) BYTE[stride * static_cast<size_t>(height)];
    if (bgr == nullptr) return EMIT_FAILED;
    for (size_t at = 0; at < stride * static_cast<size_t>(height); at += 3) {
        bgr[at] = rgb[at + 2];
        bgr[at + 1] = rgb[at + 1];
        bgr[at + 2] = rgb[at];
    }
    EmitResult result = WriteSource(sink, Source{width, height, 24, nullptr, bgr, stride});
    delete[] bgr;
    return result;
}
