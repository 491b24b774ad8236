#pragma once

// Zero-filled, writable pages asked for at a chosen address, for tests that
// need objects at high addresses.

#include <cstddef>
#include <cstdint>

// `bytes` of memory at `address`, or wherever the system places them when it
// takes the address as a hint only; null when none can be had.
void* mapMemoryAt(std::uintptr_t address, std::size_t bytes);
void unmapMemory(void* block, std::size_t bytes);
