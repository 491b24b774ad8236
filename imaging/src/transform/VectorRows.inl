// Vector building blocks shared by the SSE2 and AVX2 kernels, written once over
// a vector policy and included by each set's file inside its own anonymous
// namespace (the AVX2 file compiles them as AVX2 target functions):
//
//   struct Vector {
//     using Type = ...;                          // the vector register type
//     static constexpr size_t kBytes;
//     static Type load(const uint8_t*);          // unaligned
//     static void store(uint8_t*, Type);         // unaligned
//     static void stream(uint8_t*, Type);        // past the caches, aligned
//     static Type reverseBytes(Type);
//     static Type reverseBitsInBytes(Type);
//     static Type interleaveLow(Type, Type);     // unpacklo_epi8 per 128 bits
//     static Type interleaveHigh(Type, Type);    // unpackhi_epi8 per 128 bits
//     class BitShift {                           // bytes shifted right by
//       explicit BitShift(unsigned shift);       // 1..7 bits, the bits of
//       Type apply(Type at, Type before) const;  // the byte before moving in
//     };
//   };
//
// The includer has already included Streaming.h, ByteKernels.h and BitKernels.h,
// whose contracts these blocks fulfil; this file includes nothing itself.

// Stores a vector, streamed past the caches when kStream.
template <class Vector, bool kStream>
inline void put(uint8_t* to, typename Vector::Type value) {
  if (kStream)
    Vector::stream(to, value);
  else
    Vector::store(to, value);
}

// Transposes the 16 x 16 byte matrix held as rows[0..15] (in each 128-bit half
// of the rows, for wider vectors). Each round interleaves row i with row i + 8,
// which rotates the 8-bit index (row, column) of every byte left by one bit;
// after four rounds row and column have changed places.
template <class Vector>
inline void transposeByteSquares(typename Vector::Type* rows) {
  RAV_TRANSFORM_UNROLL
  for (int round = 0; round < 4; ++round) {
    typename Vector::Type next[16];
    RAV_TRANSFORM_UNROLL
    for (int i = 0; i < 8; ++i) {
      next[2 * i] = Vector::interleaveLow(rows[i], rows[i + 8]);
      next[2 * i + 1] = Vector::interleaveHigh(rows[i], rows[i + 8]);
    }
    RAV_TRANSFORM_UNROLL
    for (int i = 0; i < 16; ++i) rows[i] = next[i];
  }
}

// The vectors of reversed rows, taken from the end of the destination range so
// that the source is read forwards, as the hardware prefetches best.
template <class Vector, bool kStream>
size_t reversePixelRun(const uint8_t* source, uint8_t* destination, size_t pixels,
                       UnitRange range) {
  constexpr size_t kWidth = Vector::kBytes;
  const size_t end = range.first + (range.last - range.first) / kWidth * kWidth;
  for (size_t chunk = end; chunk > range.first; chunk -= kWidth)
    put<Vector, kStream>(destination + chunk - kWidth,
                         Vector::reverseBytes(Vector::load(source + pixels - chunk)));
  return end;
}

template <class Vector, bool kStream>
size_t reverseBitRun(const uint8_t* source, uint8_t* destination, size_t bytes, unsigned shift,
                     UnitRange range) {
  constexpr size_t kWidth = Vector::kBytes;
  const size_t end = range.first + (range.last - range.first) / kWidth * kWidth;
  if (shift == 0) {
    for (size_t chunk = end; chunk > range.first; chunk -= kWidth)
      put<Vector, kStream>(
          destination + chunk - kWidth,
          Vector::reverseBitsInBytes(Vector::reverseBytes(Vector::load(source + bytes - chunk))));
    return end;
  }
  // Each vector also reads the byte before it; the range ends before the last
  // destination byte, whose source byte has none.
  const typename Vector::BitShift shifted(shift);
  for (size_t chunk = end; chunk > range.first; chunk -= kWidth) {
    const uint8_t* from = source + bytes - chunk;
    put<Vector, kStream>(destination + chunk - kWidth,
                         Vector::reverseBitsInBytes(Vector::reverseBytes(
                             shifted.apply(Vector::load(from), Vector::load(from - 1)))));
  }
  return end;
}

// The Reverse blocks of ByteKernels.h (8-bit pixels) and BitKernels.h.
template <class Vector>
struct VectorRowReverse {
  static constexpr size_t kBytes = Vector::kBytes;
  static size_t reverse(const uint8_t* source, uint8_t* destination, size_t pixels, UnitRange range,
                        bool streaming) {
    return streaming ? reversePixelRun<Vector, true>(source, destination, pixels, range)
                     : reversePixelRun<Vector, false>(source, destination, pixels, range);
  }
  static size_t reverse(const uint8_t* source, uint8_t* destination, size_t bytes, unsigned shift,
                        UnitRange range, bool streaming) {
    return streaming ? reverseBitRun<Vector, true>(source, destination, bytes, shift, range)
                     : reverseBitRun<Vector, false>(source, destination, bytes, shift, range);
  }
};
