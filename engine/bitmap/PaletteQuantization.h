#pragma once

#include <cstdint>
#include <vector>

#include "BitmapLibrary.h"
#include "ColorCensus.h"

// At most `colors` palette colours that stand for the colours of `histogram`
// (distinct colours with their pixel counts, none of them empty), by median
// cut refined to least squared error: starting from one box holding every
// colour, the box whose pixels lie furthest from their mean (largest summed
// squared error) is cut in two, across its channel of largest error, at the
// value that leaves the two halves the least error along that channel, until
// there are `colors` boxes or no box holds two colours. Each box gives the
// rounded pixel-weighted mean of its colours. So more than `colors` distinct
// colours give exactly `colors` entries, and fewer give each colour itself.
// Throws std::bad_alloc.
std::vector<BitmapColor> quantizedPalette(std::vector<ColorCount> histogram, uint32_t colors);
