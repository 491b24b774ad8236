#include <cstdlib>

#include "BitmapLibrary.h"

// Every BitmapBuffer lives in a zero-filled block of the C heap, where Windows
// has GlobalAlloc. Being noexcept, a failed allocation makes the
// new-expression yield null without running a constructor.
void* BitmapBuffer::operator new(std::size_t size) noexcept {
  return std::calloc(1, size);
}

void BitmapBuffer::operator delete(void* block) noexcept {
  std::free(block);
}
