/*
 * Maps private anonymous pages with mmap; without MAP_FIXED a mapping already at the address is
 * not replaced, and MAP_FAILED becomes null.
 */
#include <sys/mman.h>

#include "MemoryAtAddress.h"

void* mapMemoryAt(std::uintptr_t address, std::size_t bytes) {
  void* block = mmap(reinterpret_cast<void*>(address), bytes, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return block != MAP_FAILED ? block : nullptr;
}

void unmapMemory(void* block, std::size_t bytes) {
  munmap(block, bytes);
}
