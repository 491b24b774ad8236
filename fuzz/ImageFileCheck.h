#pragma once

// What the image file fuzzers share: the file that every input of the process
// is written to and read from, and the checks of what a reader gives back.

#include <cstddef>
#include <cstdint>

#include "BitmapLibrary.h"
#include "FileFault.h"

namespace fuzz {

// Names the process's input file after `format` and the process, and has it
// removed at exit. Called from LLVMFuzzerInitialize.
void prepareInputFile(const char* format);

// Writes the input to the process's input file; its path.
const char* writeInputFile(const uint8_t* data, size_t size);

// Fills the fault with bytes that are no terminator, so that a reader that
// writes no message is caught.
void poisonFault(FileFault& fault);

// A refused file: the fault holds a terminated, non-empty message.
void checkFault(const FileFault& fault);

// A loaded file: an image of `width` x `height` pixels of `type`, as the
// file's header (`claim`, for the message) states, within the pixel limit,
// with its rows laid out as BitmapLibrary.h says and readable to their ends,
// the padding bits of 1-bit rows clear, no aux word, and a palette exactly
// when indexed.
void checkImage(const BitmapBuffer& image, uint32_t width, uint32_t height, int32_t type,
                const char* claim);

}  // namespace fuzz
