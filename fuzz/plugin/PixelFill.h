#pragma once

#include "BitmapLibrary.h"
#include "FuzzInput.h"

// Fills the pixels of a new image as the input chooses: left zero, one byte
// throughout, a gradient, or noise (many colours, so that ToIndexed has to
// reduce them); an indexed image may also get a noise palette. Only values
// that engine.set and engine.set_palette could store: any byte of a channel
// or index, 1-bit rows with their padding bits clear. Written directly, since
// filling a large image pixel by pixel through Lua would dominate the run.
void fillPixels(BitmapBuffer& image, FuzzInput& input);
