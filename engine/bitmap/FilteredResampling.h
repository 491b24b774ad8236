#pragma once

#include "BitmapLibrary.h"

// The filters of the filtered resampling.
enum class ResamplingFilter {
  Triangle,    // bilinear interpolation when enlarging
  CatmullRom,  // the interpolating bicubic (a = -0.5)
};

// Fills `result`, an image of `source`'s type 3, 4, 5 or 7, by resampling
// `source` through `filter`, separably, with the picture's edge pixels
// extended outwards. Along an axis that shrinks, the filter is widened by the
// reduction factor, so every result pixel weighs the whole source area it
// covers. Channels are taken as linear values; RGBA colours are weighted by
// their alpha, so transparent pixels do not tint their neighbours. False for
// another type, or when the working memory (which grows with the result width
// times the vertical reduction factor) cannot be had, or it or the result's
// pixels exceed the 2 GiB that the resampler can address. Never throws.
bool resampleFiltered(const BitmapBuffer& source, BitmapBuffer& result,
                      ResamplingFilter filter) noexcept;
