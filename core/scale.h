// Pictures made smaller for thumbnails: each pixel the average of the area of the
// picture it covers, the picture's proportions kept.
#pragma once

#include "win16/wintypes.h"

// The size of a `width` × `height` picture made to fit `size` × `size`: smaller by
// the one factor that fits both ways, never larger; at least 1 × 1.
void FittedSize(int width, int height, int size, int* fittedWidth, int* fittedHeight);

// `from` (`width` × `height` pixels of red, green, blue, rows top-down) into `to`
// (`toWidth` × `toHeight`, no larger): each pixel the mean of the source area it
// covers, the pixels at its edges counted by the part of them it covers.
void AreaAverage(const BYTE* from, int width, int height, BYTE* to, int toWidth, int toHeight);
