// Pictures made smaller for thumbnails: each pixel the average of the area of the
// picture it covers, the picture's proportions kept.
#pragma once

#include <cstdint>

#include "win16/wintypes.h"

// The size of a `width` × `height` picture made to fit `size` × `size`: smaller by
// the one factor that fits both ways (size over the longer side), never larger;
// each side rounded to the nearest pixel, halves up; at least 1 × 1.
void FittedSize(int width, int height, int size, int* fittedWidth, int* fittedHeight);

// `from` (`width` × `height` pixels of three channels, rows top-down) into `to`
// (`toWidth` × `toHeight`, no larger): each pixel the mean of the source area it
// covers, the pixels at its edges counted by the part of them it covers, worked out
// exactly in integers and rounded to the nearest value, halves up. Its sums stay
// within 32 bits for a source of fewer than 2^32 / 255 (16.8 million) pixels: any
// picture of the modes. FALSE when the working memory cannot be had.
BOOL AreaAverage(const BYTE* from, int width, int height, BYTE* to, int toWidth, int toHeight);

// The same a row at a time, so that a picture is made small as it is decoded: begun
// for the sizes and the result's place, handed the source's rows in order (every
// result row is complete once the rows it covers are in), ended to release what it
// holds (also after a row that never came). Begin is FALSE, with nothing held, when
// its memory cannot be had.
struct AreaAverager {
    int width, height;      // of the source
    BYTE* to;               // the result: toWidth × toHeight pixels of three channels
    int toWidth, toHeight;
    int rowsIn;             // source rows added so far
    int* first;             // each result column's first source column
    int* spans;             // and how many it covers
    uint32_t* weights;      // their weights, column after column
    uint32_t* sums;         // the two rows below
    uint32_t* down[2];      // each result row's sums down its columns while it is made, by row number's parity
};
BOOL BeginAreaAverage(AreaAverager* averager, int width, int height, BYTE* to, int toWidth, int toHeight);
void AverageNextRow(AreaAverager* averager, const BYTE* row);
void EndAreaAverage(AreaAverager* averager);
