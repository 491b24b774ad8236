#pragma once

#include <rav_Transform/ColorMath.h>

namespace rav::palette {

// The ways the table can be built; all give the same table.
enum class TableSearchPath { Scalar, Sse2, Avx2 };

// Whether this build and this processor can run `path`.
bool isSupported(TableSearchPath path);

// Fills the 65,536-entry `table`: for every cell, the index of the entry of
// `palette` (256 entries, reserved byte ignored) nearest to the cell's corner in
// squared Euclidean distance, the lowest such index on ties. This is what the
// exact search over all entries gives for each corner, computed by pruning the
// entries that cannot be nearest anywhere in a block of cells and comparing the
// rest for several corners at once. Uses the fastest supported path.
void buildColorTable(const RGBQUAD* palette, unsigned char* table);

// The same through a given path, which must be supported.
void buildColorTable(const RGBQUAD* palette, unsigned char* table, TableSearchPath path);

}  // namespace rav::palette
