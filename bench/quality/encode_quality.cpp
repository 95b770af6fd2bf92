// encode-quality: how near PIXADOR's MSX screens come to the pictures they are made
// from, mode by mode, against a deliberately plain baseline written here: a median
// cut palette snapped to the grid and Floyd-Steinberg dithering in sRGB, nearest
// colours by RGB distance; YJK from each group's mean chroma; SCREEN 2 by each
// segment's two commonest colours. PIXADOR's figures are measured on the screen file
// decoded by its own decoder; both are compared with the same fitted picture.
//
//   encode-quality [--dither none|floyd-steinberg|atkinson|ordered] [PICTURE...]
//       (PIXADOR's dithering, by default its default; the pictures by default the
//       photographs of Debian's python3-skimage)
//
// Prints mean CIEDE2000, PSNR and SSIM of each picture in each mode, then per mode the
// mean over the photographs and how much lower PIXADOR's CIEDE2000 is.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/pictures.h"
#include "core/encode.h"
#include "core/msx_colours.h"
#include "core/quality.h"
#include "core/yjk.h"
#include "tests/support/screen2_reference.h"

namespace {

using bench_pictures::DrawArt;
using bench_pictures::Hex;

struct Source {
    std::string name;
    bool photograph;
    RgbImage picture;  // empty for pixel art, which is drawn at each mode's size
    int art;           // which drawing
};

// ---- The plain baseline ----------------------------------------------------------

struct Colour {
    double r, g, b;
};

double Distance(const Colour& a, const Colour& b) {
    return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

Colour OfRgb(Rgb8 c) { return Colour{double(c.red), double(c.green), double(c.blue)}; }

// Heckbert's median cut: the box with the longest side split at its median along that
// side, until there are `count` boxes; each box's mean snapped to the nearest level
// of each channel.
std::vector<MsxLevels> MedianCut(const RgbImage& picture, int count, ColourRange range) {
    std::vector<std::array<BYTE, 3>> pixels;
    for (size_t i = 0; i < picture.pixels.size(); i += 3) {
        pixels.push_back({picture.pixels[i], picture.pixels[i + 1], picture.pixels[i + 2]});
    }
    struct Box {
        size_t begin, end;
    };
    std::vector<Box> boxes = {{0, pixels.size()}};
    auto side = [&](const Box& box, int* axis) {
        int best = -1;
        for (int c = 0; c < 3; ++c) {
            BYTE lo = 255, hi = 0;
            for (size_t i = box.begin; i < box.end; ++i) lo = std::min(lo, pixels[i][c]), hi = std::max(hi, pixels[i][c]);
            if (hi - lo > best) best = hi - lo, *axis = c;
        }
        return best;
    };
    while (static_cast<int>(boxes.size()) < count) {
        int widest = -1, axis = 0, length = 0;
        for (size_t b = 0; b < boxes.size(); ++b) {
            int a;
            int s = boxes[b].end - boxes[b].begin > 1 ? side(boxes[b], &a) : 0;
            if (s > length) length = s, widest = static_cast<int>(b), axis = a;
        }
        if (widest < 0) break;
        Box box = boxes[widest];
        size_t middle = (box.begin + box.end) / 2;
        std::nth_element(pixels.begin() + box.begin, pixels.begin() + middle, pixels.begin() + box.end,
                         [axis](const auto& p, const auto& q) { return p[axis] < q[axis]; });
        boxes[widest] = {box.begin, middle};
        boxes.push_back({middle, box.end});
    }
    std::vector<MsxLevels> palette;
    for (const Box& box : boxes) {
        double sum[3] = {0, 0, 0};
        for (size_t i = box.begin; i < box.end; ++i) for (int c = 0; c < 3; ++c) sum[c] += pixels[i][c];
        BYTE level[3];
        for (int c = 0; c < 3; ++c) {
            double mean = sum[c] / (box.end - box.begin);
            int best = 0;
            for (int l = 1; l < 8; ++l) {
                if (std::fabs(LevelByte(l, range) - mean) < std::fabs(LevelByte(best, range) - mean)) best = l;
            }
            level[c] = static_cast<BYTE>(best);
        }
        palette.push_back(MsxLevels{level[0], level[1], level[2]});
    }
    while (static_cast<int>(palette.size()) < count) palette.push_back(MsxLevels{0, 0, 0});
    return palette;
}

// Floyd-Steinberg in sRGB, left to right, each pixel the colour `choose` gives for what
// it wants (its own colour plus the error come to it).
template <class Choose>
RgbImage FloydSteinberg(const RgbImage& target, Choose choose) {
    const int w = target.width, h = target.height;
    std::vector<Colour> error(static_cast<size_t>(w) * (h + 1));
    RgbImage shown;
    shown.Resize(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Colour& e = error[static_cast<size_t>(y) * w + x];
            Colour want = OfRgb(target.At(x, y));
            want.r += e.r, want.g += e.g, want.b += e.b;
            Rgb8 got = choose(want, x, y);
            Colour d{want.r - got.red, want.g - got.green, want.b - got.blue};
            auto spread = [&](int dx, int dy, double weight) {
                if (x + dx < 0 || x + dx >= w) return;
                Colour& to = error[static_cast<size_t>(y + dy) * w + x + dx];
                to.r += d.r * weight, to.g += d.g * weight, to.b += d.b * weight;
            };
            spread(1, 0, 7 / 16.0), spread(-1, 1, 3 / 16.0), spread(0, 1, 5 / 16.0), spread(1, 1, 1 / 16.0);
            BYTE* p = shown.Row(y) + 3 * x;
            p[0] = got.red, p[1] = got.green, p[2] = got.blue;
        }
    }
    return shown;
}

Rgb8 NearestOf(const std::vector<Rgb8>& colours, const Colour& want) {
    size_t best = 0;
    for (size_t i = 1; i < colours.size(); ++i) {
        if (Distance(OfRgb(colours[i]), want) < Distance(OfRgb(colours[best]), want)) best = i;
    }
    return colours[best];
}

std::vector<Rgb8> PaletteColours(const std::vector<MsxLevels>& levels, ColourRange range) {
    std::vector<Rgb8> colours;
    for (MsxLevels l : levels) colours.push_back(LevelsColour(l, range));
    return colours;
}

// A YJK group's colours for J and K and each pixel's Y, as the decoder shows them.
Rgb8 YjkColour(int y, int j, int k, ColourRange range) {
    BYTE group[4] = {BYTE(y << 3 | (k & 7)), BYTE(y << 3 | ((k >> 3) & 7)), BYTE(y << 3 | (j & 7)),
                     BYTE(y << 3 | ((j >> 3) & 7))};
    BYTE pixels[12];
    yjk::Group(group, range, pixels);
    return Rgb8{pixels[2], pixels[1], pixels[0]};
}

// Mean chroma: each group's J and K from the mean of what its pixels want; each pixel
// then the nearest Y (even for SCREEN 10/11, which may take a palette colour instead).
RgbImage BaselineYjk(const RgbImage& target, ColourRange range, const std::vector<Rgb8>* palette) {
    const double step = range == COLOURS_FULL ? 255.0 / 31 : 8.0;
    int groupJ = 0, groupK = 0;
    return FloydSteinberg(target, [&](const Colour& want, int x, int y) {
        if (x % 4 == 0) {
            // The group's chroma from the four pixels' own colours and this one's error.
            double sj = 0, sk = 0;
            for (int i = 0; i < 4; ++i) {
                Colour c = OfRgb(target.At(x + i, y));
                if (i == 0) c = want;
                double r = c.r / step, g = c.g / step, b = c.b / step, yy = r / 4 + g / 8 + b / 2;
                sj += r - yy, sk += g - yy;
            }
            groupJ = std::clamp(static_cast<int>(std::lround(sj / 4)), -32, 31);
            groupK = std::clamp(static_cast<int>(std::lround(sk / 4)), -32, 31);
        }
        Rgb8 best = YjkColour(0, groupJ, groupK, range);
        for (int yy = 0; yy < 32; yy += palette != nullptr ? 2 : 1) {
            Rgb8 c = YjkColour(yy, groupJ, groupK, range);
            if (Distance(OfRgb(c), want) < Distance(OfRgb(best), want)) best = c;
        }
        if (palette != nullptr) {
            Rgb8 p = NearestOf(*palette, want);
            if (Distance(OfRgb(p), want) < Distance(OfRgb(best), want)) best = p;
        }
        return best;
    });
}

// SCREEN 2: every pixel dithered to the 16 colours, then each segment keeps its two
// commonest colours and the others become the nearer of the two.
RgbImage BaselinePatterns(const RgbImage& target, const std::vector<Rgb8>& palette) {
    RgbImage shown = FloydSteinberg(target, [&](const Colour& want, int, int) { return NearestOf(palette, want); });
    for (int y = 0; y < shown.height; ++y) {
        for (int x0 = 0; x0 < shown.width; x0 += 8) {
            std::map<unsigned, int> counts;
            for (int i = 0; i < 8; ++i) {
                Rgb8 c = shown.At(x0 + i, y);
                ++counts[unsigned(c.red) << 16 | c.green << 8 | c.blue];
            }
            std::vector<std::pair<int, unsigned>> order;
            for (auto& [colour, n] : counts) order.push_back({-n, colour});
            std::sort(order.begin(), order.end());
            std::vector<Rgb8> two = {Hex(order[0].second), Hex(order.size() > 1 ? order[1].second : order[0].second)};
            for (int i = 0; i < 8; ++i) {
                Rgb8 c = NearestOf(two, OfRgb(shown.At(x0 + i, y)));
                BYTE* p = shown.Row(y) + 3 * (x0 + i);
                p[0] = c.red, p[1] = c.green, p[2] = c.blue;
            }
        }
    }
    return shown;
}

RgbImage Baseline(EncodeMode mode, const RgbImage& target, ColourRange range) {
    const EncodeModeRow& row = EncodeModeRowOf(mode);
    switch (mode) {
        case ENCODE_SC2:
        case ENCODE_SC4: {
            MsxLevels levels[16];
            PowerOnLevels(levels);
            return BaselinePatterns(target, PaletteColours(std::vector<MsxLevels>(levels, levels + 16), range));
        }
        case ENCODE_SC8: {
            std::vector<Rgb8> colours;
            for (int i = 0; i < 256; ++i) {
                RGBQUAD q = Sc8Colour(i, range);
                colours.push_back(Rgb8{q.rgbRed, q.rgbGreen, q.rgbBlue});
            }
            return FloydSteinberg(target, [&](const Colour& want, int, int) { return NearestOf(colours, want); });
        }
        case ENCODE_SC12: return BaselineYjk(target, range, nullptr);
        case ENCODE_SC10:
        case ENCODE_SC11: {
            std::vector<Rgb8> palette = PaletteColours(MedianCut(target, 16, range), range);
            return BaselineYjk(target, range, &palette);
        }
        default: {
            std::vector<Rgb8> palette = PaletteColours(MedianCut(target, row.colours, range), range);
            return FloydSteinberg(target, [&](const Colour& want, int, int) { return NearestOf(palette, want); });
        }
    }
}

// ---- PIXADOR's screens, decoded ------------------------------------------------------

// The screen written for `picture`, decoded by PIXADOR's decoder, one row a frame row;
// and the fitted picture it was made for.
void Pixador(EncodeMode mode, const RgbImage& picture, int dither, RgbImage* target, RgbImage* shown) {
    EncodeOptions options = DefaultEncodeOptions(mode);
    if (dither >= 0) options.dither = static_cast<DitherKind>(dither);
    EncodedScreen screen;
    if (EncodePicture(picture, options, &screen) != ENCODE_OK) {
        std::fprintf(stderr, "encode-quality: the encoding failed\n");
        std::exit(1);
    }
    std::vector<BYTE> file(ScreenFileBytes(screen));
    MemoryBlock block{file.data(), static_cast<DWORD>(file.size()), 0};
    ByteSink sink = MemorySink(&block);
    WriteScreenFile(screen, 0, &sink);
    *target = screen.target;
    shown->Resize(target->width, target->height);
    Picture decoded;
    if (MakePreviewPicture(mode, 1, &file, nullptr, options.range, &decoded) != PREVIEW_OK) {
        std::fprintf(stderr, "encode-quality: the screen written does not decode\n");
        std::exit(1);
    }
    RgbImage preview;
    PictureToRgb(decoded, &preview);
    int repeat = preview.height / target->height;
    for (int y = 0; y < target->height; ++y) std::memcpy(shown->Row(y), preview.Row(y * repeat), 3 * target->width);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Source> sources;
    std::vector<std::string> names;
    int dither = -1;
    const char* const kDithers[] = {"none", "floyd-steinberg", "atkinson", "ordered"};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--dither") == 0 && i + 1 < argc) {
            ++i;
            for (int d = 0; d < 4; ++d) {
                if (std::strcmp(argv[i], kDithers[d]) == 0) dither = d;
            }
            if (dither < 0) {
                std::fprintf(stderr, "encode-quality: no dithering called %s\n", argv[i]);
                return 2;
            }
            continue;
        }
        names.push_back(argv[i]);
    }
    for (const std::string& name : bench_pictures::PicturesOr(names)) {
        Source s{name.substr(name.find_last_of('/') + 1), true, {}, -1};
        if (bench_pictures::ReadPictureFile(name, "encode-quality", &s.picture)) sources.push_back(std::move(s));
    }
    if (sources.empty()) std::fprintf(stderr, "encode-quality: no photographs; pixel art only\n");
    for (int art = 0; art < bench_pictures::kDrawings; ++art) {
        sources.push_back(Source{std::string("art:") + bench_pictures::kNames[art], false, {}, art});
    }

    const EncodeMode modes[] = {ENCODE_SC2, ENCODE_SC4, ENCODE_SC5, ENCODE_SC6, ENCODE_SC7,
                                ENCODE_SC8, ENCODE_SC10, ENCODE_SC11, ENCODE_SC12};
    std::printf("%-22s %-6s %10s %10s %7s  %7s %7s  %6s %6s\n", "picture", "mode", "dE00", "base dE00", "lower",
                "PSNR", "base", "SSIM", "base");
    struct Sum {
        double ours = 0, base = 0, worst = 1e9;
        int photos = 0;
    };
    std::map<int, Sum> sums;
    for (EncodeMode mode : modes) {
        const EncodeModeRow& row = EncodeModeRowOf(mode);
        for (const Source& source : sources) {
            RgbImage picture = source.photograph ? source.picture : DrawArt(source.art, row.width, row.lines);
            RgbImage target, shown;
            Pixador(mode, picture, dither, &target, &shown);
            RgbImage base = Baseline(mode, target, COLOURS_CLASSIC);
            QualityFigures ours = MeasureQuality(target, shown), plain = MeasureQuality(target, base);
            double lower = 100 * (1 - ours.meanDeltaE2000 / plain.meanDeltaE2000);
            std::printf("%-22s SC%-4s %10.3f %10.3f %6.1f%%  %7.2f %7.2f  %6.4f %6.4f\n", source.name.c_str(),
                        row.screenNumber, ours.meanDeltaE2000, plain.meanDeltaE2000, lower, ours.psnr, plain.psnr,
                        ours.ssim, plain.ssim);
            if (source.photograph) {
                Sum& s = sums[mode];
                s.ours += ours.meanDeltaE2000, s.base += plain.meanDeltaE2000, ++s.photos;
                s.worst = std::min(s.worst, lower);
            }
        }
    }
    std::printf("\nphotographs, mean CIEDE2000 (lower by; the worst photograph's)\n");
    for (EncodeMode mode : modes) {
        const Sum& s = sums[mode];
        if (s.photos == 0) continue;
        double lower = 100 * (1 - s.ours / s.base);
        double goal = mode == ENCODE_SC5 || mode == ENCODE_SC7 ? 25 : mode == ENCODE_SC8 || mode == ENCODE_SC10 ||
                                                                        mode == ENCODE_SC12 ? 15 : 0;
        std::printf("SCREEN %-3s %7.3f against %7.3f: %5.1f %% lower (worst %5.1f %%)", EncodeModeRowOf(mode).screenNumber,
                    s.ours / s.photos, s.base / s.photos, lower, s.worst);
        if (goal > 0) std::printf("  goal %2.0f %%, none worse: %s", goal, lower >= goal && s.worst > 0 ? "met" : "NOT MET");
        std::printf("\n");
    }
    return 0;
}
