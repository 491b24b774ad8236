#pragma once

#include <cstdint>

// The most pixels an image of the host may have, whether made or loaded from a
// file: 128 Mi pixels (512 MiB as RGBA). A file that claims more is refused
// before any pixel memory is taken.
constexpr uint64_t kMaxImagePixels = uint64_t{1} << 27;
