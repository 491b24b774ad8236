#include <windows.h>

#include "BitmapLibrary.h"

// Every BitmapBuffer lives in a zero-filled fixed block of the global heap.
// Being noexcept, a failed allocation makes the new-expression yield null
// without running a constructor.
void* BitmapBuffer::operator new(std::size_t size) noexcept {
  return GlobalAlloc(GMEM_ZEROINIT, size);
}

void BitmapBuffer::operator delete(void* block) noexcept {
  if (block != nullptr) GlobalFree(block);
}
