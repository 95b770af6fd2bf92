// The pictures the benchmarks make MSX screens of: the photographs of Debian's
// python3-skimage (read where they are installed, never copied into the project) and
// pixel art of our own, drawn at any size on a coarse grid of cells: a dusk of banded
// sky and hills, sprites on a tiled floor, and shaded spheres, each in the handful of
// flat colours such art has.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/picture_file.h"
#include "core/rgb_image.h"

namespace bench_pictures {

constexpr const char* kPhotographs[] = {"astronaut.png", "chelsea.png", "coffee.png", "motorcycle_left.png",
                                        "rocket.jpg", "hubble_deep_field.jpg"};
constexpr char kPhotographFolder[] = "/usr/lib/python3/dist-packages/skimage/data/";

// The pictures named, or the photographs where none is.
inline std::vector<std::string> PicturesOr(std::vector<std::string> names) {
    if (names.empty()) {
        for (const char* photo : kPhotographs) names.push_back(std::string(kPhotographFolder) + photo);
    }
    return names;
}

// The picture in file `name`; false, told on standard error under `program`'s name,
// when it cannot be read.
inline bool ReadPictureFile(const std::string& name, const char* program, RgbImage* picture) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string reason;
    if (ReadPicture(bytes.data(), bytes.size(), ReadOptions{}, picture, &reason) != READ_OK) {
        std::fprintf(stderr, "%s: %s: %s\n", program, name.c_str(), reason.c_str());
        return false;
    }
    return true;
}

constexpr int kDrawings = 3;
constexpr const char* kNames[kDrawings] = {"dusk", "sprites", "spheres"};

inline Rgb8 Hex(unsigned v) { return Rgb8{BYTE(v >> 16), BYTE(v >> 8), BYTE(v)}; }

// The cell colour of drawing `art` at cell (cx, cy) of a 64 × 53 grid.
inline Rgb8 ArtCell(int art, int cx, int cy) {
    if (art == 0) {
        // A dusk: banded sky, a sun, two rows of hills, a lake.
        static const unsigned sky[] = {0x1b1f4b, 0x2d2a63, 0x4a2f74, 0x6e3579, 0x96407a, 0xbd5573, 0xdf7466, 0xf29b5c,
                                       0xf9c46b};
        int hill1 = 30 + static_cast<int>(5 * std::sin(cx * 0.21)), hill2 = 36 + static_cast<int>(3 * std::sin(cx * 0.37 + 1));
        if (cy > 44) return (cx + cy) % 7 == 0 ? Hex(0x6e86b5) : Hex(0x2b3d6b);
        if (cy >= hill2) return Hex(0x1a2a24);
        if (cy >= hill1) return Hex(0x2f4a3a);
        int dx = cx - 44, dy = cy - 24;
        if (dx * dx + dy * dy < 30) return Hex(0xfff2b0);
        return Hex(sky[std::min(8, cy / 3)]);
    }
    if (art == 1) {
        // Sprites on a tiled floor: outlined figures in a handful of colours.
        static const char* const figure[8] = {"..KKKK..", ".KSSSSK.", ".KSESESK", ".KSSSSK.", "KRRRRRRK", "KRRRRRRK",
                                              ".KBBBBK.", ".KK..KK."};
        int fx = cx % 16, fy = cy % 13;
        if (fx < 8 && fy < 8) {
            char c = figure[fy][fx];
            int which = (cx / 16 + cy / 13) % 3;
            switch (c) {
                case 'K': return Hex(0x101018);
                case 'S': return Hex(0xf1c27d);
                case 'E': return Hex(0xffffff);
                case 'R': return Hex(which == 0 ? 0xc0392b : which == 1 ? 0x2e86c1 : 0x27ae60);
                case 'B': return Hex(0x6d4c41);
                default: break;
            }
        }
        return ((cx / 2 + cy / 2) % 2) ? Hex(0x8e9aa6) : Hex(0x717d89);
    }
    // Shaded shapes: spheres lit from the top left in three hues, on a dark ground.
    double best = 1e9;
    Rgb8 colour = Hex(0x14141e);
    const double centres[3][2] = {{14, 18}, {34, 30}, {52, 16}};
    const unsigned hues[3] = {0xe74c3c, 0x3498db, 0xf1c40f};
    for (int s = 0; s < 3; ++s) {
        double dx = (cx - centres[s][0]) / 10.0, dy = (cy - centres[s][1]) / 10.0, r2 = dx * dx + dy * dy;
        if (r2 < 1 && r2 < best) {
            best = r2;
            double light = std::clamp(0.35 + 0.65 * (1 - r2) * (1 - 0.5 * (dx + dy)), 0.0, 1.0);
            Rgb8 h = Hex(hues[s]);
            // Four steps of shade, as pixel art has them.
            double step = std::floor(light * 4) / 4;
            colour = Rgb8{BYTE(h.red * step), BYTE(h.green * step), BYTE(h.blue * step)};
        }
    }
    return colour;
}

inline RgbImage DrawArt(int art, int width, int height) {
    RgbImage image;
    image.Resize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgb8 c = ArtCell(art, x * 64 / width, y * 53 / height);
            BYTE* p = image.Row(y) + 3 * x;
            p[0] = c.red, p[1] = c.green, p[2] = c.blue;
        }
    }
    return image;
}

}  // namespace bench_pictures
