#pragma once

#include <rav_Transform/ColorMath.h>

#include "BlockKernels.h"

namespace rav::palette {

// Fills the 65,536-entry `table`: for every cell, the index of the entry of
// `palette` (256 entries, reserved byte ignored) nearest to the cell's corner in
// squared Euclidean distance, the lowest such index on ties. This is what the
// exact search over all entries gives for each corner, computed by pruning the
// entries that cannot be nearest anywhere in a block of cells and comparing the
// rest for several corners at once. Uses the fastest available kernel (see
// PaletteKernels.h).
void buildColorTable(const RGBQUAD* palette, unsigned char* table);

// The same through a given kernel, which the processor must run; every kernel
// gives the same table.
void buildColorTable(const RGBQUAD* palette, unsigned char* table, BlockKernel nearestInBlock);

}  // namespace rav::palette
