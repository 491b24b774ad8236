#pragma once

// Rotate180 and VerticalFlip of 1-bit pixels: each row's bits reversed, as
// templates on the instruction set's building blocks:
//
//   Reverse: static size_t reverse(const uint8_t* source, uint8_t* destination,
//                                  size_t bytes, unsigned shift, UnitRange range,
//                                  bool streaming);
//            For a row of `bytes` bytes whose last byte holds `shift` padding bits,
//            writes destination bytes first .. end-1 (end <= range.last, whole
//            vectors) and returns end. Destination byte k is the bit-reversed
//            byte n = bytes-1-k of the source shifted right by `shift` bits across
//            bytes: (src[n] >> shift) | (src[n-1] << (8 - shift)). The range never
//            holds the merged last byte of a row with padding. With `streaming`
//            it is whole lines (Streaming.h), which the vectors fill exactly and
//            may stream. kBytes: the bytes of one vector (0 for none).
//            With kBytes > 0 also
//            static void reverseRows(const uint8_t* source, uint8_t* destination,
//                                    size_t rowBytes, size_t rows);
//            which reverses `rows` whole rows without padding of at least
//            kBytes bytes each, with ordinary stores.
//   Lines:   the streaming stores and prefetches of StreamingLines.h.
//
// The reference mapping is that of the byte kernels (ByteRowReversal.h), one
// bit per pixel; the padding bits at the end of every destination row keep
// their values, and the source's padding bits never reach the destination.

#include <cstddef>
#include <cstdint>

#include "BitTables.h"
#include "Streaming.h"

namespace rav::transform {

// Destination bytes [begin, end) of a reversed row (see Reverse above), eight at
// a time as one big-endian word, then one at a time; none of them is the merged
// last byte.
inline void reverseBitBytes(const uint8_t* from, uint8_t* to, size_t rowBytes, unsigned shift,
                            size_t begin, size_t end) {
  size_t byte = begin;
  for (; byte + 8 <= end; byte += 8) {
    // Destination bytes byte .. byte + 7 are the bit-reversed bytes of the
    // shifted word, lowest first.
    const uint8_t* word = from + (rowBytes - 8 - byte);
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | word[i];
    if (shift != 0) bits = bits >> shift | static_cast<uint64_t>(word[-1]) << (64 - shift);
    bits = reverseBitsInEachByte(bits);
    for (int i = 0; i < 8; ++i) to[byte + i] = static_cast<uint8_t>(bits >> (8 * i));
  }
  for (; byte < end; ++byte) {
    const size_t index = rowBytes - 1 - byte;
    unsigned shifted = from[index] >> shift;
    if (shift != 0) shifted |= (from[index - 1] << (8 - shift)) & 0xFFu;
    to[byte] = kReversedBits[shifted];
  }
}

// Rows without padding shorter than this are flipped in one loop of the vector
// block (Reverse::reverseRows).
constexpr size_t kShortBitRowBytes = 256;

// VerticalFlip (rows in place) and Rotate180 (rows in reverse order): each row's
// bits reversed. Reversing the row's bytes and the bits in each byte puts the
// source's padding bits first; shifting by their count drops them, and the last
// destination byte is merged under the mask of its pixels. Rotate180 of rows
// without padding reverses all rows as one: narrow rows cost no more than wide
// ones.
template <class Reverse, class Lines, bool kReverseRowOrder>
void reverseRowsBits(size_t width, size_t height, const uint8_t* source, uint8_t* destination) {
  const bool asOneRow = kReverseRowOrder && width % 8 == 0;
  const size_t rowBytes = bitRowBytes(width) * (asOneRow ? height : 1);
  const size_t rows = asOneRow ? 1 : height;
  const unsigned shift = static_cast<unsigned>(8 * bitRowBytes(width) - width);
  const bool streaming = streams(rowBytes * rows);
  const size_t ahead = kReverseRowOrder ? rows : rowsToPrefetchAhead(rowBytes, rows, streaming);
  // With a shift every byte also needs the one before it, which the first source
  // byte (the last destination byte) does not have.
  const size_t wholeBytes = shift == 0 ? rowBytes : rowBytes - 1;
  // VerticalFlip of short rows without padding, in one loop of the vector
  // block: a call per row cost rows of 240 bytes a third of their time. Longer
  // rows measured no faster so (slower in 32-bit code).
  if constexpr (Reverse::kBytes > 0) {
    if (!kReverseRowOrder && shift == 0 && !streaming && rowBytes >= Reverse::kBytes &&
        rowBytes < kShortBitRowBytes) {
      Reverse::reverseRows(source, destination, rowBytes, rows);
      return;
    }
  }
  for (size_t row = 0; row < rows; ++row) {
    const uint8_t* from = source + row * rowBytes;
    uint8_t* to = destination + (kReverseRowOrder ? rows - 1 - row : row) * rowBytes;
    if (row + ahead < rows) prefetchRow<Lines>(to + ahead * rowBytes, rowBytes);
    const UnitRange range = streamedRange<1>(to, wholeBytes, streaming);
    const size_t end = Reverse::reverse(from, to, rowBytes, shift, range, streaming);
    reverseBitBytes(from, to, rowBytes, shift, 0, range.first);
    // Without streaming, the bytes after the whole vectors are one more vector
    // ending at the last whole byte, which rewrites some bytes with the same
    // values: a row's tail then costs no more than a vector.
    if (Reverse::kBytes > 0 && !streaming && end < wholeBytes && wholeBytes >= Reverse::kBytes)
      Reverse::reverse(from, to, rowBytes, shift, {wholeBytes - Reverse::kBytes, wholeBytes},
                       false);
    else
      reverseBitBytes(from, to, rowBytes, shift, end, wholeBytes);
    if (shift != 0)
      mergeUnderMask(to + wholeBytes, kReversedBits[from[0] >> shift],
                     leadingPixelsMask(8 - shift));
  }
  if (streaming) Lines::fence();
}

}  // namespace rav::transform
