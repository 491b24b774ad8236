// The AVX-512 row reversals (the Reverse blocks of ByteRowReversal.h and
// BitRowReversal.h): 24-bit rows by two-source permutes of 64 pixels, 8-bit
// rows by 64-byte vectors and masked vectors around them, and VerticalFlip of
// 1-bit rows shorter than a vector, several rows at once. Included inside the
// anonymous namespace of Avx512Kernels.cpp, after Avx512Vectors.inl and
// Sse41RowReversal.inl.

// Index vectors that reverse 64 three-byte pixels (192 bytes): output vector
// `out` takes its 64 bytes from the two vectors at byte tripleWindow(out) of
// the source chunk (indices 64 and up name the second). The windows lie inside
// the chunk.
constexpr int tripleWindow(int out) {
  return 64 - 32 * out;
}
constexpr std::array<std::array<int8_t, 64>, 3> makeTripleReversal64() {
  std::array<std::array<int8_t, 64>, 3> indices{};
  for (int out = 0; out < 3; ++out)
    for (int i = 0; i < 64; ++i) {
      const int byte = 64 * out + i;
      const int from = 3 * (63 - byte / 3) + byte % 3;
      indices[static_cast<size_t>(out)][static_cast<size_t>(i)] =
          static_cast<int8_t>(from - tripleWindow(out));
    }
  return indices;
}
alignas(64) constexpr auto kTripleReversal64 = makeTripleReversal64();
static_assert([] {
  for (int out = 0; out < 3; ++out)
    for (int8_t index : kTripleReversal64[static_cast<size_t>(out)])
      if (index < 0) return false;
  return true;
}());

// 64 pixels at a time by three two-source permutes, then 16 at a time (the AVX2
// run) where the range has fewer left.
template <bool kStream>
size_t reverseTripleRun64(const uint8_t* source, uint8_t* destination, size_t pixels,
                          UnitRange range) {
  __m512i indices[3];
  for (size_t out = 0; out < 3; ++out)
    indices[out] = _mm512_load_si512(kTripleReversal64[out].data());
  const size_t end = range.first + (range.last - range.first) / 64 * 64;
  for (size_t chunk = end; chunk > range.first; chunk -= 64) {
    const uint8_t* from = source + 3 * (pixels - chunk);
    RAV_UNROLL
    for (int out = 0; out < 3; ++out) {
      const uint8_t* window = from + tripleWindow(out);
      const __m512i value = _mm512_permutex2var_epi8(_mm512_loadu_si512(window), indices[out],
                                                     _mm512_loadu_si512(window + 64));
      put<Avx512Vector>(destination + 3 * (chunk - 64) + 64 * static_cast<size_t>(out), value,
                        kStream);
    }
  }
  // A streamed range is whole lines, which the 64-pixel steps fill exactly.
  if (kStream) return end;
  return reverseTripleRun<false>(source, destination, pixels, UnitRange{end, range.last});
}

struct TripleRowReverse64 {
  static size_t reverse(const uint8_t* source, uint8_t* destination, size_t pixels, UnitRange range,
                        bool streaming) {
    return withStreaming(streaming, [&](auto stream) {
      return reverseTripleRun64<stream>(source, destination, pixels, range);
    });
  }
  static size_t reversePart(const uint8_t* source, uint8_t* destination, size_t pixels,
                            size_t begin, size_t end) {
    return reverseTripleRun64<false>(source, destination, pixels, UnitRange{begin, end});
  }
};

// Reversed 8-bit rows: 64-byte vectors over the range, and masked vectors of up
// to 64 bytes for the pixels around it.
struct ByteRowReverse64 {
  static size_t reverse(const uint8_t* source, uint8_t* destination, size_t pixels, UnitRange range,
                        bool streaming) {
    return VectorRowReverse<Avx512Vector>::reverse(source, destination, pixels, range, streaming);
  }
  static size_t reversePart(const uint8_t* source, uint8_t* destination, size_t pixels,
                            size_t begin, size_t end) {
    const __m512i backwards = _mm512_load_si512(kBackwards.data());
    for (size_t chunk = begin; chunk < end; chunk += 64) {
      const size_t count = end - chunk < 64 ? end - chunk : 64;
      const __mmask64 mask = firstBytes(count);
      // Destination bytes chunk .. chunk + count - 1 are source bytes
      // pixels - 1 - chunk down to pixels - chunk - count.
      const __m512i bytes = _mm512_maskz_loadu_epi8(mask, source + pixels - chunk - count);
      // Byte k takes byte count - 1 - k: the reversed vector moved down.
      const __m512i shiftedBack =
          _mm512_sub_epi8(backwards, _mm512_set1_epi8(static_cast<char>(64 - count)));
      _mm512_mask_storeu_epi8(destination + chunk, mask,
                              _mm512_permutexvar_epi8(shiftedBack, bytes));
    }
    return end;
  }
};

// VerticalFlip of rows shorter than a vector: as many whole rows as a vector
// holds (64 / rowBytes) reversed at once. Byte k of a row takes byte
// rowBytes - 1 - k and, with padding, the byte before it (Reverse in
// BitRowReversal.h); the last byte of each row keeps its padding bits from the
// destination.
class ShortBitRowsReverse {
 public:
  explicit ShortBitRowsReverse(size_t width)
      : rowBytes_(bitRowBytes(width)),
        shift_(static_cast<unsigned>(8 * rowBytes_ - width)),
        rowsPerVector_(64 / rowBytes_) {
    alignas(64) uint8_t at[64] = {};
    alignas(64) uint8_t keep[64] = {};
    for (size_t i = 0; i < rowsPerVector_ * rowBytes_; ++i) {
      const size_t k = i % rowBytes_;
      at[i] = static_cast<uint8_t>(i - k + rowBytes_ - 1 - k);
      keep[i] = k == rowBytes_ - 1 ? leadingPixelsMask(8 - shift_) : 0xFF;
    }
    at_ = _mm512_load_si512(at);
    keep_ = _mm512_load_si512(keep);
  }

  void run(size_t height, const uint8_t* source, uint8_t* destination) const {
    const BitShift<Avx512Vector> shifted(shift_);
    // The byte before each: one index lower (the permute takes its low 6 bits).
    const __m512i before = _mm512_sub_epi8(at_, _mm512_set1_epi8(1));
    for (size_t row = 0; row < height; row += rowsPerVector_) {
      const size_t rows = height - row < rowsPerVector_ ? height - row : rowsPerVector_;
      const size_t bytes = rows * rowBytes_;
      const __mmask64 mask = firstBytes(bytes);
      const size_t offset = row * rowBytes_;
      const __m512i from = _mm512_maskz_loadu_epi8(mask, source + offset);
      __m512i bits = _mm512_permutexvar_epi8(at_, from);
      if (shift_ != 0) bits = shifted.apply(bits, _mm512_permutexvar_epi8(before, from));
      bits = Avx512Vector::reverseBitsInBytes(bits);
      if (shift_ != 0) {
        const __m512i old = _mm512_maskz_loadu_epi8(mask, destination + offset);
        bits = _mm512_ternarylogic_epi64(keep_, bits, old, 0xCA);  // keep ? bits : old
      }
      _mm512_mask_storeu_epi8(destination + offset, mask, bits);
    }
  }

 private:
  size_t rowBytes_;
  unsigned shift_;
  size_t rowsPerVector_;
  __m512i at_, keep_;
};

// VerticalFlip: rows shorter than a vector several at a time, longer ones by
// 64-byte vectors each.
void verticalFlipBitsGfni(size_t width, size_t height, const uint8_t* source,
                          uint8_t* destination) {
  if (bitRowBytes(width) < 64)
    ShortBitRowsReverse(width).run(height, source, destination);
  else
    reverseRowsBits<VectorRowReverse<Avx512Vector>, StreamingLines, false>(width, height, source,
                                                                           destination);
}
