#include <windows.h>

#include "MemoryAtAddress.h"

// Addresses from 2 GiB up exist for 32-bit programs linked large-address-aware.
void* mapMemoryAt(std::uintptr_t address, std::size_t bytes) {
  return VirtualAlloc(reinterpret_cast<void*>(address), bytes, MEM_RESERVE | MEM_COMMIT,
                      PAGE_READWRITE);
}

void unmapMemory(void* block, std::size_t /*bytes*/) {
  VirtualFree(block, 0, MEM_RELEASE);
}
