// Area averaging in integers, the source taken a row at a time: each row added,
// weighed, into the result rows it falls in (down), and each result row, once
// complete, summed across.
#include "core/scale.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// `a` × `b` / `c` rounded to the nearest whole number, halves up.
int64_t RoundedRatio(int64_t a, int64_t b, int64_t c) { return (2 * a * b + c) / (2 * c); }

// Along one axis of `count` samples made `toCount`, measured so that a source
// sample is `toCount` long and a result sample `count` long: how much of source
// sample s result sample i covers. A result's weights add up to `count`.
uint32_t Covered(int64_t i, int64_t s, int64_t count, int64_t toCount) {
    int64_t start = i * count > s * toCount ? i * count : s * toCount;
    int64_t end = (i + 1) * count < (s + 1) * toCount ? (i + 1) * count : (s + 1) * toCount;
    return end > start ? static_cast<uint32_t>(end - start) : 0;
}

// The result row `y` from its sums down the column (each a sum of weights `height`):
// summed across with the weights of the columns, divided by width × height and
// rounded, halves up. The quotient is taken in doubles, which hold every
// numerator (below 2^33) and divisor (below 2^20) exactly and divide them correctly
// rounded, so that it never falls below a whole number it equals, nor reaches one
// it does not: truncation is the floor.
void FinishRow(const AreaAverager* averager, const uint32_t* down, int y) {
    const double divisor = 2.0 * averager->width * averager->height;
    BYTE* out = averager->to + static_cast<size_t>(y) * averager->toWidth * 3;
    const uint32_t* weight = averager->weights;
    for (int i = 0; i < averager->toWidth; ++i) {
        uint64_t sum[3] = {0, 0, 0};
        const uint32_t* column = down + static_cast<size_t>(averager->first[i]) * 3;
        for (int k = 0; k < averager->spans[i]; ++k, ++weight, column += 3) {
            sum[0] += static_cast<uint64_t>(*weight) * column[0];
            sum[1] += static_cast<uint64_t>(*weight) * column[1];
            sum[2] += static_cast<uint64_t>(*weight) * column[2];
        }
        const uint64_t half = static_cast<uint64_t>(averager->width) * averager->height;
        for (int c = 0; c < 3; ++c) *out++ = static_cast<BYTE>(static_cast<double>(2 * sum[c] + half) / divisor);
    }
}

// `count` samples of `row` weighed into `down`: apart, so that the loop goes by
// vector.
void AddWeighed(uint32_t* __restrict down, const BYTE* __restrict row, size_t count, uint32_t weight) {
    for (size_t x = 0; x < count; ++x) down[x] += weight * row[x];
}

}  // namespace

void FittedSize(int width, int height, int size, int* fittedWidth, int* fittedHeight) {
    // The factor is the smaller of size / width and size / height, and never above 1.
    int64_t longer = width > height ? width : height;
    if (size >= longer) {
        *fittedWidth = width;
        *fittedHeight = height;
        return;
    }
    int64_t w = RoundedRatio(width, size, longer), h = RoundedRatio(height, size, longer);
    *fittedWidth = w < 1 ? 1 : static_cast<int>(w);
    *fittedHeight = h < 1 ? 1 : static_cast<int>(h);
}

BOOL BeginAreaAverage(AreaAverager* averager, int width, int height, BYTE* to, int toWidth, int toHeight) {
    *averager = AreaAverager{width, height, to, toWidth, toHeight, 0, nullptr, nullptr, nullptr, nullptr, {nullptr, nullptr}};
    const size_t row = static_cast<size_t>(width) * 3;
    // The columns each result column covers, from `first`, `spans` of them, and
    // their weights one after the other: at most width + toWidth of them.
    averager->first = new (std::nothrow) int[2 * static_cast<size_t>(toWidth)];
    averager->weights = new (std::nothrow) uint32_t[static_cast<size_t>(width) + toWidth];
    averager->sums = new (std::nothrow) uint32_t[2 * row]();
    if (averager->first == nullptr || averager->weights == nullptr || averager->sums == nullptr) {
        EndAreaAverage(averager);
        return FALSE;
    }
    averager->spans = averager->first + toWidth;
    averager->down[0] = averager->sums;
    averager->down[1] = averager->sums + row;
    uint32_t* weight = averager->weights;
    for (int i = 0; i < toWidth; ++i) {
        int s = static_cast<int>(static_cast<int64_t>(i) * width / toWidth);
        averager->first[i] = s;
        averager->spans[i] = 0;
        for (; s < width; ++s) {
            uint32_t covered = Covered(i, s, width, toWidth);
            if (covered == 0) break;
            *weight++ = covered;
            ++averager->spans[i];
        }
    }
    return TRUE;
}

void AverageNextRow(AreaAverager* averager, const BYTE* row) {
    const int64_t t = averager->rowsIn++;
    const int64_t height = averager->height, toHeight = averager->toHeight;
    const size_t samples = static_cast<size_t>(averager->width) * 3;
    // A source row falls in one result row or, across a boundary, in two.
    const int64_t firstRow = t * toHeight / height, lastRow = ((t + 1) * toHeight - 1) / height;
    for (int64_t j = firstRow; j <= lastRow; ++j) {
        AddWeighed(averager->down[j % 2], row, samples, Covered(j, t, height, toHeight));
    }
    // Result row firstRow is complete once the source reaches its end.
    if ((t + 1) * toHeight >= (firstRow + 1) * height) {
        uint32_t* down = averager->down[firstRow % 2];
        FinishRow(averager, down, static_cast<int>(firstRow));
        std::memset(down, 0, samples * sizeof down[0]);
    }
}

void EndAreaAverage(AreaAverager* averager) {
    delete[] averager->first;
    delete[] averager->weights;
    delete[] averager->sums;
    averager->first = nullptr;
    averager->spans = nullptr;
    averager->weights = nullptr;
    averager->sums = nullptr;
}

BOOL AreaAverage(const BYTE* from, int width, int height, BYTE* to, int toWidth, int toHeight) {
    AreaAverager averager;
    if (!BeginAreaAverage(&averager, width, height, to, toWidth, toHeight)) return FALSE;
    for (int y = 0; y < height; ++y) AverageNextRow(&averager, from + static_cast<size_t>(y) * width * 3);
    EndAreaAverage(&averager);
    return TRUE;
}
