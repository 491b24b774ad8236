#pragma once

// Where engine-host looks for the engine module: the one part of the host that
// differs between systems.

#include <cstddef>

// Writes into `patterns` the package.cpath patterns of the folders that hold
// the engine module relative to this program, in the build tree and once
// installed, each followed by ';'. False when the program's own file is
// unknown or the patterns do not fit in `size` bytes.
bool modulePatternsBesideProgram(char* patterns, std::size_t size);
