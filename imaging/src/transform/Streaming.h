#pragma once

// When and where the kernels write with streaming (non-temporal) stores.

#include <cstddef>
#include <cstdint>

namespace rav::transform {

// Destinations at least this large are written with streaming stores, which
// bypass the caches: such an image does not stay in them anyway, and a line
// written whole needs no read of its old contents first.
constexpr size_t kStreamingBytes = size_t{16} << 20;

inline bool streams(size_t destinationBytes) {
  return destinationBytes >= kStreamingBytes;
}

// A quarter turn by line tiles writes each tile across 64 destination rows, and
// its image outgrows what the caches keep of that sooner: from 8 MiB on it
// requests the next block's source lines ahead and streams whole destination
// lines.
constexpr size_t kLargeTurnBytes = size_t{8} << 20;

inline bool turnIsLarge(size_t destinationBytes) {
  return destinationBytes >= kLargeTurnBytes;
}

// Streamed stores write whole cache lines: a streamed store to a line that
// ordinary stores have cached would first have to flush it.
constexpr size_t kLineBytes = 64;

// Rows whose stride is a multiple of `period` bytes (a power of two) share
// 4096 / period of the first level's 64 cache sets (64-byte lines, 4 KiB per
// way): the lines of many such rows evict each other before they are complete.
inline bool rowsShareCacheSets(size_t rowBytes, size_t period) {
  return rowBytes % period == 0;
}

// The destination rows that a 1-bit quarter turn's tile writes share too few
// sets at this period (BitQuarterTurns.h writes those through blocks).
constexpr size_t kBitTileSetPeriod = 256;

// Destination rows whose lines are written in one order while the rows follow
// each other in the other (VerticalFlip writes each row backwards,
// HorizontalFlip writes the rows bottom up) defeat the hardware's prefetchers
// once a row spans many lines, and every store then waits for its line. Unless
// streamed stores write them (a prefetched line would have to be flushed), the
// 1-bit kernels fetch such rows about 4 KiB ahead (RowOrder.h: why the others
// do not): rowsToPrefetchAhead returns how many rows ahead, or `rows` for
// none; rowsToFetchAhead how many rows make those 4 KiB.
constexpr size_t kPrefetchedRowBytes = 1024;
constexpr size_t kRowPrefetchBytes = 4096;

inline size_t rowsToFetchAhead(size_t rowBytes) {
  return rowBytes >= kRowPrefetchBytes ? 1 : kRowPrefetchBytes / rowBytes;
}
inline size_t rowsToPrefetchAhead(size_t rowBytes, size_t rows, bool streaming) {
  if (streaming || rowBytes < kPrefetchedRowBytes) return rows;
  return rowsToFetchAhead(rowBytes);
}

// The row reversals of 8- and 24-bit pixels stream only rows of at least
// kStreamedRowBytes: shorter rows written backwards, a few lines each, measured
// three times slower than memcpy streamed (256-pixel rows) and near it stored,
// with the rows fetched ahead as above.
constexpr size_t kStreamedRowBytes = 4096;

// Fetches the lines of a row by the prefetches of Lines (StreamingLines.h).
template <class Lines>
void prefetchRow(const uint8_t* row, size_t rowBytes) {
  for (size_t line = 0; line < rowBytes; line += kLineBytes) Lines::prefetch(row + line);
}

// The inverse of an odd `value` modulo a power of two `modulus`.
constexpr size_t inverseModulo(size_t value, size_t modulus) {
  size_t inverse = 1;
  while (value * inverse % modulus != 1) ++inverse;
  return inverse;
}

// The number of units of kUnitBytes (an odd number) from `address` to the first
// one that starts on a multiple of kBoundary (a power of two): the n in
// 0..kBoundary-1 with offset + n * kUnitBytes = 0 modulo kBoundary.
template <size_t kUnitBytes, size_t kBoundary = kLineBytes>
size_t unitsToBoundary(const uint8_t* address) {
  static_assert(kBoundary > 0 && (kBoundary & (kBoundary - 1)) == 0 && kUnitBytes % 2 == 1);
  constexpr size_t kInverse = inverseModulo(kUnitBytes, kBoundary);
  const size_t offset = reinterpret_cast<uintptr_t>(address) % kBoundary;
  return (kBoundary - offset) % kBoundary * kInverse % kBoundary;
}

// Units [first, last) of a row of `count` units starting at `row`: the whole
// lines that streamed stores may write, or the whole row when not streaming.
struct UnitRange {
  size_t first;
  size_t last;
};
template <size_t kUnitBytes>
UnitRange streamedRange(const uint8_t* row, size_t count, bool streaming) {
  if (!streaming) return {0, count};
  // 64 units of 1 or 3 bytes span one or three whole lines.
  constexpr size_t kUnitsPerLines = 64;
  const size_t offset = unitsToBoundary<kUnitBytes>(row);
  const size_t first = offset < count ? offset : count;
  return {first, first + (count - first) / kUnitsPerLines * kUnitsPerLines};
}

}  // namespace rav::transform
