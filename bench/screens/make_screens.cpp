// bench-screens: MSX screens of real pictures for the benchmarks, made by PIXADOR's own
// encoder with its default options: each photograph of Debian's python3-skimage (or
// the pictures named) and each drawing of bench/pictures.h in every mode the decoder
// reads, one screen each and one interlaced pair where the mode has them (SCREEN 2
// and 4 have none).
//
//   bench-screens DIR [PICTURE...]
//
// writes DIR/MODE/NAME.SCx (MODE the -m word: sc2, sc4, sc5 ... sc12; x the mode's
// character: 2, 4, 5, 6, 7, 8, A, B, C), its palette in the dump, and the pair
// DIR/MODEint/NAME.S0x with NAME.S1x. NAME is the picture's file name without its extension, in capitals
// ("ASTRONAUT", "ART-DUSK").
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/pictures.h"
#include "core/encode.h"
#include "core/modes.h"

namespace {

struct Source {
    std::string name;
    RgbImage picture;  // empty for a drawing, which is drawn at each mode's size
    int art;
};

std::string Capitals(std::string name) {
    name = name.substr(name.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// The last character of a mode's screen files: the number's last digit, or A, B, C
// for 10, 11, 12.
char ModeCharacter(const EncodeModeRow& row) {
    int number = std::stoi(row.screenNumber);
    return number < 10 ? static_cast<char>('0' + number) : static_cast<char>('A' + number - 10);
}

bool WriteField(const EncodedScreen& screen, int field, const std::string& path) {
    std::vector<BYTE> bytes(ScreenFileBytes(screen));
    MemoryBlock block{bytes.data(), static_cast<DWORD>(bytes.size()), 0};
    ByteSink sink = MemorySink(&block);
    if (!WriteScreenFile(screen, field, &sink)) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-screens DIR [PICTURE...]\n");
        return 2;
    }
    const std::string directory = argv[1];
    std::vector<Source> sources;
    for (const std::string& name : bench_pictures::PicturesOr({argv + 2, argv + argc})) {
        Source source{Capitals(name), {}, -1};
        if (bench_pictures::ReadPictureFile(name, "bench-screens", &source.picture)) sources.push_back(std::move(source));
    }
    for (int art = 0; art < bench_pictures::kDrawings; ++art) {
        sources.push_back(Source{Capitals(std::string("ART-") + bench_pictures::kNames[art]), {}, art});
    }
    int status = 0;
    for (int value = 0; value < ENCODE_MODE_COUNT; ++value) {
        const EncodeModeRow& row = EncodeModeRowOf(static_cast<EncodeMode>(value));
        if (row.decodeMode < 0) continue;
        const char character = ModeCharacter(row);
        for (const Source& source : sources) {
            for (int fields = 1; fields <= (row.interlace ? 2 : 1); ++fields) {
                EncodeOptions options = DefaultEncodeOptions(row.mode);
                options.interlaced = fields == 2;
                RgbImage drawn;
                if (source.art >= 0) drawn = bench_pictures::DrawArt(source.art, row.width, row.lines * fields);
                EncodedScreen screen;
                if (EncodePicture(source.art >= 0 ? drawn : source.picture, options, &screen) != ENCODE_OK) {
                    std::fprintf(stderr, "bench-screens: %s in SCREEN %s: the encoding failed\n", source.name.c_str(),
                                 row.screenNumber);
                    status = 1;
                    continue;
                }
                std::string folder = directory + "/" + ModeRow(static_cast<ScreenMode>(
                                                           fields == 1 ? row.decodeMode : row.decodePairMode)).optionName;
                ::mkdir(folder.c_str(), 0777);
                std::string base = folder + "/" + source.name;
                bool written = fields == 1 ? WriteField(screen, 0, base + ".SC" + character)
                                           : WriteField(screen, 0, base + ".S0" + character) &&
                                                 WriteField(screen, 1, base + ".S1" + character);
                if (!written) {
                    std::fprintf(stderr, "bench-screens: cannot write %s\n", base.c_str());
                    return 1;
                }
            }
        }
    }
    return status;
}
