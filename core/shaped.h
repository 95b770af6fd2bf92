// A picture drawn in the pixel shape of a real MSX (core/pixel_shape.h), as the
// window's Size menu shows it at 1×, written as a PNG or a .BMP file.
#pragma once

#include "core/picture.h"
#include "core/pixel_shape.h"
#include "core/progress.h"
#include "core/rows.h"
#include "core/sink.h"

enum ShapedForm { SHAPED_BMP, SHAPED_PNG };

// The width `picture` takes in `shape`, its rows kept: ShapedWidth at 1×.
int ShapedPictureWidth(const Picture* picture, PixelShape shape);

// `picture` drawn in `shape`: as tall as its bitmap, each row a row of it, as wide
// as ShapedPictureWidth says; across, each pixel the mean of the bitmap pixels it
// covers, weighted by how much of each and rounded to the nearest, half up (a box
// filter): the pixels the window's HALFTONE StretchDIBits draws at 1×. Written as
// an 8-bit RGB PNG or a 24-bit .BMP. Reports 3 and 5, then the rows as they are
// decoded; stops at once when the user cancels.
EmitResult EmitShaped(const ByteSink* sink, const Picture* picture, PixelShape shape, ShapedForm form,
                      const ProgressSink* progress);
