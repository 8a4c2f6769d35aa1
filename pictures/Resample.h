// Resampling of 24-bit bitmaps to another size with a separable filter: a horizontal pass into
// a work bitmap, then a vertical pass into the target. The Mitchell filter (B = C = 1/3) is used
// normally, the triangle filter while FastResampling is set (the full-size picture preview).
#pragma once

#include "platform/Bitmap.h"

extern bool FastResampling;

// Resamples the source into the target's size; the target becomes 24 bits and its pixels are
// overwritten. A source of another depth is read through a 24-bit copy.
void ResampleBitmap(const TBitmap& source, TBitmap& target);

// The scale of one direction from source size s to target size t: (t - 1) / (s - 1), or t / s
// when either size is 1.
float ResampleScale(int s, int t);
