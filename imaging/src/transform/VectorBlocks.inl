// Vector building blocks shared by the SSE2, AVX2 and AVX-512 kernels, written
// once over a vector policy and included by each set's table file inside its
// own anonymous namespace, so that they are compiled for that set's target:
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
//     static Type loadRowPairs(const uint8_t*, ptrdiff_t step);  // for ByteColumnTile
//     static Type broadcast(uint8_t);            // the byte in every byte
//     static Type bitAnd(Type, Type);
//     static Type bitOr(Type, Type);
//     static Type bitXor(Type, Type);
//     static Type shiftWordsRight(Type, __m128i bits);  // each 16-bit lane (srl_epi16)
//     static Type shiftWordsLeft(Type, __m128i bits);   // each 16-bit lane (sll_epi16)
//   };
//
// BitPlaneTile also needs, of the 128- and 256-bit policies:
//     static Type loadHalves(const uint8_t*, ptrdiff_t step);  // 16 bytes per
//                                       // 128-bit half, each half step further
//
// The includer has already included <type_traits>, Streaming.h and the row
// reversals' headers (ByteRowReversal.h, BitRowReversal.h), whose contracts
// these blocks fulfil; this file includes nothing itself.

// Stores a vector, streamed past the caches when `streamed`.
template <class Vector>
inline void put(uint8_t* to, typename Vector::Type value, bool streamed) {
  if (streamed)
    Vector::stream(to, value);
  else
    Vector::store(to, value);
}

// Calls run(std::true_type) when `streaming`, run(std::false_type) otherwise:
// a kernel that streams and one that stores, chosen once per call.
template <class Run>
inline auto withStreaming(bool streaming, Run run) {
  return streaming ? run(std::true_type{}) : run(std::false_type{});
}

// The bytes of a vector shifted right by 1..7 bits, the low bits of the byte
// before each moving in at the top (`before`: the vector one byte earlier).
// Bytes shift only within 16-bit lanes; the masks drop what crosses a byte.
template <class Vector>
class BitShift {
 public:
  using Type = typename Vector::Type;
  explicit BitShift(unsigned shift)
      : right_(_mm_cvtsi32_si128(static_cast<int>(shift))),
        left_(_mm_cvtsi32_si128(static_cast<int>(8 - shift))),
        keepRight_(Vector::broadcast(static_cast<uint8_t>(0xFFu >> shift))),
        keepLeft_(Vector::broadcast(static_cast<uint8_t>((0xFFu << (8 - shift)) & 0xFFu))) {}
  Type apply(Type at, Type before) const {
    return Vector::bitOr(Vector::bitAnd(Vector::shiftWordsRight(at, right_), keepRight_),
                         Vector::bitAnd(Vector::shiftWordsLeft(before, left_), keepLeft_));
  }

 private:
  __m128i right_, left_;
  Type keepRight_, keepLeft_;
};

// Four rounds over kCount (8 or 16) vectors, each interleaving vector i with
// vector i + kCount / 2 into vectors 2 i and 2 i + 1: a round rotates the index
// of every byte (its vector, then its place in a 128-bit half) left by one bit.
template <class Vector, int kCount>
inline void interleaveByteRounds(typename Vector::Type* rows) {
  static_assert(kCount == 8 || kCount == 16);
  RAV_UNROLL
  for (int round = 0; round < 4; ++round) {
    typename Vector::Type next[kCount];
    RAV_UNROLL
    for (int i = 0; i < kCount / 2; ++i) {
      next[2 * i] = Vector::interleaveLow(rows[i], rows[i + kCount / 2]);
      next[2 * i + 1] = Vector::interleaveHigh(rows[i], rows[i + kCount / 2]);
    }
    RAV_UNROLL
    for (int i = 0; i < kCount; ++i) rows[i] = next[i];
  }
}

// Transposes the 16 x 16 byte matrix held as rows[0..15] (in each 128-bit half
// of the rows, for wider vectors): after four rounds the vector and the place
// of each byte, 4 bits each, have changed places.
template <class Vector>
inline void transposeByteSquares(typename Vector::Type* rows) {
  interleaveByteRounds<Vector, 16>(rows);
}

// A tile of Vector::kBytes rows by 8 columns in eight vectors, for register
// files of eight: vector x holds 8 bytes of each of rows 2 x and 2 x + 1 in
// every 128-bit half (loadRowPairs), half h those of rows 16 h + 2 x and
// 16 h + 2 x + 1. Four rounds move the column (the low 3 bits of a byte's place)
// into the vector index and the vector index and row pair bit into the place,
// so that vector k holds column k's rows in order.
template <class Vector>
struct ByteColumnTile {
  static constexpr size_t kRows = Vector::kBytes;
  static constexpr size_t kColumns = 8;
  static void transpose(const uint8_t* source, ptrdiff_t sourceStep, uint8_t* destination,
                        ptrdiff_t destinationStep) {
    typename Vector::Type rows[8];
    RAV_UNROLL
    for (ptrdiff_t x = 0; x < 8; ++x)
      rows[x] = Vector::loadRowPairs(source + 2 * x * sourceStep, sourceStep);
    interleaveByteRounds<Vector, 8>(rows);
    RAV_UNROLL
    for (ptrdiff_t k = 0; k < 8; ++k) Vector::store(destination + k * destinationStep, rows[k]);
  }
};

// Exchanges bit b + kSpan of each byte of rows[i + kSpan] with bit b of the
// same byte of rows[i], for the bits b and the rows i whose index bit kSpan
// is 0 (`low`: those bits b in every byte).
template <class Vector, int kSpan>
inline void exchangeBitPlanes(typename Vector::Type (&rows)[8], uint8_t low) {
  const __m128i span = _mm_cvtsi32_si128(kSpan);
  const typename Vector::Type keep = Vector::broadcast(low);
  RAV_UNROLL
  for (int i = 0; i < 8; ++i) {
    if (i & kSpan) continue;
    const typename Vector::Type swapped = Vector::bitAnd(
        Vector::bitXor(Vector::shiftWordsRight(rows[i + kSpan], span), rows[i]), keep);
    rows[i] = Vector::bitXor(rows[i], swapped);
    rows[i + kSpan] = Vector::bitXor(rows[i + kSpan], Vector::shiftWordsLeft(swapped, span));
  }
}

// Transposes the 8 x 8 bit matrix at each byte of rows[0..7]: afterwards bit
// 7 - r of a byte of rows[b] is what bit 7 - b of that byte of rows[r] was.
// Each round exchanges one bit of the row index with one of the bit index.
template <class Vector>
inline void transposeBitPlanes(typename Vector::Type (&rows)[8]) {
  exchangeBitPlanes<Vector, 1>(rows, 0x55);
  exchangeBitPlanes<Vector, 2>(rows, 0x33);
  exchangeBitPlanes<Vector, 4>(rows, 0x0F);
}

// The 1-bit tile of BitQuarterTurns.h on whole vectors: 16 groups of 8 lanes
// per 128-bit half of a vector (lane 128 * h + 8 * g + r in half h), 16 bytes
// each, so that each column's bytes fill one vector. Two passes through
// `scratch`, the tile's pieces (kRows / 8 bytes per column, column x at
// scratch + x * scratchStep):
//   1. per group, a vector of each of its 8 lanes; transposeBitPlanes turns
//      them into the group's byte of each column, columns 8 * c + b in byte c
//      of vector b, stored in the piece of column 8 * g + b;
//   2. per b, those 16 vectors of the groups (in the pieces of columns
//      8 * g + b) transposed as bytes: vector c holds column 8 * c + b's byte
//      of every group, its whole piece, stored into the destination.
// The scratch is the block's stack copy (transpose), or the tile's own
// (transposeThrough), when the destination rows are written directly.
// Blocks of 512 lanes of 16 bytes: each column's piece is 64 bytes. EdgeTile
// takes the regions of fewer lanes.
template <class Vector, class EdgeTile>
struct BitPlaneTile {
  static constexpr size_t kRows = 8 * Vector::kBytes;
  static constexpr size_t kBytes = 16;
  static constexpr size_t kBlockRows = 512;
  static constexpr size_t kBlockBytes = 16;
  using Edge = EdgeTile;
  static void transpose(const uint8_t* source, ptrdiff_t sourceStep, uint8_t* destination,
                        ptrdiff_t destinationStep) {
    transposeThrough(source, sourceStep, destination, destinationStep, destination,
                     destinationStep);
  }
  static void transposeThrough(const uint8_t* source, ptrdiff_t sourceStep, uint8_t* scratch,
                               ptrdiff_t scratchStep, uint8_t* destination,
                               ptrdiff_t destinationStep) {
    using Type = typename Vector::Type;
    constexpr ptrdiff_t kHalfLanes = 128;
    for (ptrdiff_t g = 0; g < 16; ++g) {
      Type lanes[8];
      RAV_UNROLL
      for (ptrdiff_t r = 0; r < 8; ++r)
        lanes[r] = Vector::loadHalves(source + (8 * g + r) * sourceStep, kHalfLanes * sourceStep);
      transposeBitPlanes<Vector>(lanes);
      RAV_UNROLL
      for (ptrdiff_t b = 0; b < 8; ++b)
        Vector::store(scratch + (8 * g + b) * scratchStep, lanes[b]);
    }
    for (ptrdiff_t b = 0; b < 8; ++b) {
      Type groups[16];
      RAV_UNROLL
      for (ptrdiff_t g = 0; g < 16; ++g)
        groups[g] = Vector::load(scratch + (8 * g + b) * scratchStep);
      transposeByteSquares<Vector>(groups);
      RAV_UNROLL
      for (ptrdiff_t c = 0; c < 16; ++c)
        Vector::store(destination + (8 * c + b) * destinationStep, groups[c]);
    }
  }
};

// The vector with its bits in reverse order.
template <class Vector>
inline typename Vector::Type reversedBits(typename Vector::Type value) {
  return Vector::reverseBitsInBytes(Vector::reverseBytes(value));
}

// The vectors of reversed rows, taken from the end of the destination range so
// that the source is read forwards, as the hardware prefetches best.
template <class Vector, bool kStream>
size_t reversePixelRun(const uint8_t* source, uint8_t* destination, size_t pixels,
                       UnitRange range) {
  constexpr size_t kWidth = Vector::kBytes;
  const size_t end = range.first + (range.last - range.first) / kWidth * kWidth;
  for (size_t chunk = end; chunk > range.first; chunk -= kWidth)
    put<Vector>(destination + chunk - kWidth,
                Vector::reverseBytes(Vector::load(source + pixels - chunk)), kStream);
  return end;
}

template <class Vector, bool kStream>
size_t reverseBitRun(const uint8_t* source, uint8_t* destination, size_t bytes, unsigned shift,
                     UnitRange range) {
  constexpr size_t kWidth = Vector::kBytes;
  const size_t end = range.first + (range.last - range.first) / kWidth * kWidth;
  if (shift == 0) {
    for (size_t chunk = end; chunk > range.first; chunk -= kWidth)
      put<Vector>(destination + chunk - kWidth,
                  reversedBits<Vector>(Vector::load(source + bytes - chunk)), kStream);
    return end;
  }
  // Each vector also reads the byte before it; the range ends before the last
  // destination byte, whose source byte has none.
  const BitShift<Vector> shifted(shift);
  for (size_t chunk = end; chunk > range.first; chunk -= kWidth) {
    const uint8_t* from = source + bytes - chunk;
    put<Vector>(destination + chunk - kWidth,
                reversedBits<Vector>(shifted.apply(Vector::load(from), Vector::load(from - 1))),
                kStream);
  }
  return end;
}

// Whole rows of 1-bit pixels without padding, each at least a vector: a row's
// last vector ends at its end, over the one before. One loop for all rows, its
// constants loaded once: at 240-byte rows a call per row cost more than a third
// of the time.
template <class Vector>
void reverseBitRows(const uint8_t* source, uint8_t* destination, size_t rowBytes, size_t rows) {
  constexpr size_t kWidth = Vector::kBytes;
  const size_t whole = rowBytes / kWidth * kWidth;
  for (size_t row = 0; row < rows; ++row) {
    const uint8_t* from = source + row * rowBytes;
    uint8_t* to = destination + row * rowBytes;
    for (size_t chunk = whole; chunk > 0; chunk -= kWidth)
      Vector::store(to + chunk - kWidth,
                    reversedBits<Vector>(Vector::load(from + rowBytes - chunk)));
    if (whole < rowBytes)
      Vector::store(to + rowBytes - kWidth, reversedBits<Vector>(Vector::load(from)));
  }
}

// The Reverse blocks of ByteRowReversal.h (8-bit pixels) and BitRowReversal.h.
template <class Vector>
struct VectorRowReverse {
  static constexpr size_t kBytes = Vector::kBytes;
  static size_t reverse(const uint8_t* source, uint8_t* destination, size_t pixels, UnitRange range,
                        bool streaming) {
    return withStreaming(streaming, [&](auto stream) {
      return reversePixelRun<Vector, stream>(source, destination, pixels, range);
    });
  }
  static size_t reverse(const uint8_t* source, uint8_t* destination, size_t bytes, unsigned shift,
                        UnitRange range, bool streaming) {
    return withStreaming(streaming, [&](auto stream) {
      return reverseBitRun<Vector, stream>(source, destination, bytes, shift, range);
    });
  }
  static void reverseRows(const uint8_t* source, uint8_t* destination, size_t rowBytes,
                          size_t rows) {
    reverseBitRows<Vector>(source, destination, rowBytes, rows);
  }
};
