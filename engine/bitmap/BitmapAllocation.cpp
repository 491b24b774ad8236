#include <cstdlib>

#include "BitmapLibrary.h"

#if defined(_WIN32)
#include <windows.h>
#endif

// Every BitmapBuffer lives in a zero-filled block of the engine's own heap.
// Being noexcept, a failed allocation makes the new-expression yield null
// without running a constructor.
void* BitmapBuffer::operator new(std::size_t size) noexcept {
#if defined(_WIN32)
  return GlobalAlloc(GMEM_ZEROINIT, size);
#else
  return std::calloc(1, size);
#endif
}

void BitmapBuffer::operator delete(void* block) noexcept {
#if defined(_WIN32)
  if (block != nullptr) GlobalFree(block);
#else
  std::free(block);
#endif
}
