#pragma once

#include "BitmapLibrary.h"

// The quarter turns and mirrors, each exactly as CImageTransform makes it with
// row 0 as the top of the picture (Rotate90 is a quarter turn counter-clockwise).
enum class Orthogonal { Identity, Rotate90, Rotate180, Rotate270, VerticalFlip, HorizontalFlip };

// A new image: `source` transformed by `operation`; null when it cannot be
// made. Never throws.
BitmapBuffer* transformOrthogonally(const BitmapBuffer& source, Orthogonal operation) noexcept;
