// Graph Saurus's compressed screen files for the tests and the samples, packed here
// from the rules of the format on their own (no code of the program): after a
// 7-byte header whose first byte is 0xFD, codes to the end of the file:
//   0x10-0xFF  that byte;
//   0x01-0x0F  the next byte, that many times;
//   0x00       the third byte, as many times as the second says.
#pragma once

#include <cstdint>
#include <vector>

namespace graph_saurus {

using Bytes = std::vector<uint8_t>;

// `data` packed: runs of 3 to 15 bytes (and any run of a byte below 0x10, which
// cannot stand for itself) as a short run, longer ones as long runs of at most 255,
// and every other byte as it is. Every kind of code occurs in a picture with runs.
inline Bytes PackCodes(const Bytes& data) {
    Bytes packed;
    for (size_t i = 0; i < data.size();) {
        uint8_t value = data[i];
        size_t run = 1;
        while (i + run < data.size() && data[i + run] == value && run < 255) ++run;
        if (run >= 16) {
            packed.insert(packed.end(), {0x00, static_cast<uint8_t>(run), value});
        } else if (run >= 3 || value < 0x10) {
            packed.insert(packed.end(), {static_cast<uint8_t>(run), value});
        } else {
            packed.insert(packed.end(), run, value);
        }
        i += run;
    }
    return packed;
}

// The whole file: the header (0xFD; at +1 the start 0, at +3 the packed size, at +5
// 0, as the fields are read by people, though the program uses none of them) and
// `codes`.
inline Bytes File(const Bytes& codes) {
    Bytes file = {0xFD, 0x00, 0x00, static_cast<uint8_t>(codes.size() & 0xFF),
                  static_cast<uint8_t>((codes.size() >> 8) & 0xFF), 0x00, 0x00};
    file.insert(file.end(), codes.begin(), codes.end());
    return file;
}

inline Bytes PackedFile(const Bytes& data) { return File(PackCodes(data)); }

}  // namespace graph_saurus
