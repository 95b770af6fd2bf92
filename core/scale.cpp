// Area averaging, one direction at a time.
#include "core/scale.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One line of `count` samples `stride` apart into `toCount`: sample i of the
// result weighs the source over [i, i + 1) × count / toCount.
void AverageLine(const double* from, int count, int stride, double* to, int toCount, int toStride) {
    double step = static_cast<double>(count) / toCount;
    for (int i = 0; i < toCount; ++i) {
        double start = i * step, end = start + step, sum = 0;
        for (int s = static_cast<int>(start); s < count && s < end; ++s) {
            double covered = std::fmin(end, s + 1.0) - std::fmax(start, static_cast<double>(s));
            sum += covered * from[s * stride];
        }
        to[i * toStride] = sum / step;
    }
}

}  // namespace

void FittedSize(int width, int height, int size, int* fittedWidth, int* fittedHeight) {
    double factor = std::fmin(1.0, std::fmin(static_cast<double>(size) / width, static_cast<double>(size) / height));
    *fittedWidth = std::max(1, static_cast<int>(std::lround(width * factor)));
    *fittedHeight = std::max(1, static_cast<int>(std::lround(height * factor)));
}

void AreaAverage(const BYTE* from, int width, int height, BYTE* to, int toWidth, int toHeight) {
    // Across first (each of the 3 channels of each row), then down each column.
    std::vector<double> source(from, from + static_cast<size_t>(width) * height * 3);
    std::vector<double> across(static_cast<size_t>(toWidth) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int c = 0; c < 3; ++c) {
            AverageLine(&source[(static_cast<size_t>(y) * width) * 3 + c], width, 3,
                        &across[(static_cast<size_t>(y) * toWidth) * 3 + c], toWidth, 3);
        }
    }
    std::vector<double> down(static_cast<size_t>(toWidth) * toHeight * 3);
    for (int x = 0; x < toWidth * 3; ++x) {
        AverageLine(&across[x], height, toWidth * 3, &down[x], toHeight, toWidth * 3);
    }
    for (size_t i = 0; i < down.size(); ++i) {
        long value = std::lround(down[i]);
        to[i] = static_cast<BYTE>(value < 0 ? 0 : value > 255 ? 255 : value);
    }
}
