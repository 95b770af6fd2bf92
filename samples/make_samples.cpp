// make-samples: writes the bundled sample screen dumps into a directory.
//   make-samples DIR
#include <cstdio>
#include <string>

#include "samples/pictures.h"
#include "tests/support/bsave.h"
#include "tests/support/graph_saurus.h"

namespace {

bool WriteRaw(const std::string& name, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-samples DIR\n");
        return 2;
    }
    std::string dir = std::string(argv[1]) + "/";
    const struct {
        const char* name;
        bool written;
    } files[] = {
        {"BARS.SC8", WriteBsaveFile(dir + "BARS.SC8", ColourBarsSc8())},
        {"GRADIENT.SC7", WriteBsaveFile(dir + "GRADIENT.SC7", GradientSc7())},
        {"CARD.SCC", WriteBsaveFile(dir + "CARD.SCC", TestCardSc12())},
        {"SUNSET.SC7", WriteBsaveFile(dir + "SUNSET.SC7", SunsetSc7())},
        {"SUNSET.PL7", WriteRaw(dir + "SUNSET.PL7", SunsetPalette())},
        {"LACE.S07", WriteBsaveFile(dir + "LACE.S07", InterlacedRingsSc7(0))},
        {"LACE.S17", WriteBsaveFile(dir + "LACE.S17", InterlacedRingsSc7(1))},
        {"CASTLE.SC5", WriteBsaveFile(dir + "CASTLE.SC5", CastleSc5())},
        {"MOON.SC6", WriteBsaveFile(dir + "MOON.SC6", MoonSc6())},
        {"RAINBOW.SCA", WriteBsaveFile(dir + "RAINBOW.SCA", RainbowSc10())},
        {"TILES.SC2", WriteBsaveFile(dir + "TILES.SC2", TilesSc2())},
        {"BLOCKS.SC3", WriteBsaveFile(dir + "BLOCKS.SC3", BlocksSc3())},
        {"BLOCKS.PL3", WriteRaw(dir + "BLOCKS.PL3", BlocksPalette())},
        {"BADGE.SC4", WriteBsaveFile(dir + "BADGE.SC4", BadgeSc4())},
        // The castle again, as Graph Saurus saves it compressed.
        {"TOWER.SR5", WriteRaw(dir + "TOWER.SR5", graph_saurus::PackedFile(CastleSc5()))},
    };
    int status = 0;
    for (const auto& file : files) {
        if (!file.written) {
            std::fprintf(stderr, "make-samples: %s%s: cannot write it\n", dir.c_str(), file.name);
            status = 1;
        }
    }
    return status;
}
