// MSX-BASIC BSAVE dumps for the tests, the samples and the benchmarks: the 7-byte
// header (identification byte 0xFE, then the start, end and execution addresses as
// little-endian words) and the bytes saved from video address 0.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// `data` behind a header naming 0 to `endAddress` (which the program never reads).
inline std::vector<uint8_t> BsaveDump(const std::vector<uint8_t>& data, unsigned endAddress) {
    const uint8_t header[7] = {0xFE, 0x00, 0x00, static_cast<uint8_t>(endAddress & 0xFF),
                               static_cast<uint8_t>((endAddress >> 8) & 0xFF), 0x00, 0x00};
    std::vector<uint8_t> bytes(sizeof header + data.size());
    std::copy(header, header + sizeof header, bytes.begin());
    std::copy(data.begin(), data.end(), bytes.begin() + sizeof header);
    return bytes;
}

// The header names the last byte saved, as BSAVE writes it.
inline std::vector<uint8_t> BsaveDump(const std::vector<uint8_t>& data) {
    return BsaveDump(data, data.empty() ? 0 : static_cast<unsigned>(data.size() - 1));
}

// Writes the dump of `data` to `name`; false when it could not be written whole.
inline bool WriteBsaveFile(const std::string& name, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> bytes = BsaveDump(data);
    FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}
