#pragma once

// What the image file fuzzers share: the file and the named pipe that every
// input of the process is read from, and the checks of what a reader gives
// back.

#include <cstddef>
#include <cstdint>

#include "BitmapLibrary.h"
#include "FileFault.h"

namespace fuzz {

// A reader of image files.
using ImageReader = BitmapBuffer* (*)(const char* path, FileFault& fault);

// Names the process's input file and named pipe after `format` and the
// process, makes the pipe, and has both removed at exit. Called from
// LLVMFuzzerInitialize.
void prepareInputFile(const char* format);

// Writes the input to the process's input file and reads it with `read`. One
// input in four (chosen by its bytes, so that a saved input reproduces) is
// also read through the named pipe while a thread writes it there, which must
// give the same outcome: the same fault, or an image of the same pixels. A
// refusal's fault is checked here (a terminated, non-empty message); the
// image read from the file, or null.
BitmapBuffer* readInput(ImageReader read, const uint8_t* data, size_t size);

// A loaded file: an image of `width` x `height` pixels of `type`, as the
// file's header (`claim`, for the message) states, within the pixel limit,
// with its rows laid out as BitmapLibrary.h says and readable to their ends,
// the padding bits of 1-bit rows clear, no aux word, and a palette exactly
// when indexed.
void checkImage(const BitmapBuffer& image, uint32_t width, uint32_t height, int32_t type,
                const char* claim);

}  // namespace fuzz
