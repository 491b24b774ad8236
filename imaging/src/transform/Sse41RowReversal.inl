// The reversal of 24-bit rows by SSSE3's byte shuffle (the Reverse block of
// ByteRowReversal.h), for SSE4.1 and the sets that contain it (AVX2, AVX-512).
// Included inside the anonymous namespace of the table files that compile it,
// after Sse2Vector.inl and VectorBlocks.inl.

// Shuffle masks that reverse 16 three-byte pixels held in three vectors: mask
// [out][in] picks from input vector `in` the bytes of output vector `out`.
constexpr std::array<std::array<std::array<int8_t, 16>, 3>, 3> makeTripleReversal() {
  std::array<std::array<std::array<int8_t, 16>, 3>, 3> masks{};
  for (int out = 0; out < 3; ++out)
    for (int in = 0; in < 3; ++in)
      for (int i = 0; i < 16; ++i) {
        const int byte = 16 * out + i;
        const int from = 3 * (15 - byte / 3) + byte % 3;
        masks[out][in][i] = static_cast<int8_t>(from / 16 == in ? from % 16 : -1);
      }
  return masks;
}
alignas(16) constexpr auto kTripleReversal = makeTripleReversal();

// 16 three-byte pixels at a time, in three 16-byte vectors.
template <bool kStream>
size_t reverseTripleRun(const uint8_t* source, uint8_t* destination, size_t pixels,
                        UnitRange range) {
  __m128i masks[3][3];
  for (int out = 0; out < 3; ++out)
    for (int in = 0; in < 3; ++in)
      masks[out][in] =
          _mm_load_si128(reinterpret_cast<const __m128i*>(kTripleReversal[out][in].data()));
  const size_t end = range.first + (range.last - range.first) / 16 * 16;
  for (size_t chunk = end; chunk > range.first; chunk -= 16) {
    const uint8_t* from = source + 3 * (pixels - chunk);
    const __m128i in[3] = {Sse2Vector::load(from), Sse2Vector::load(from + 16),
                           Sse2Vector::load(from + 32)};
    RAV_UNROLL
    for (int out = 0; out < 3; ++out) {
      const __m128i value = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(in[0], masks[out][0]),
                                                      _mm_shuffle_epi8(in[1], masks[out][1])),
                                         _mm_shuffle_epi8(in[2], masks[out][2]));
      put<Sse2Vector>(destination + 3 * (chunk - 16) + 16 * out, value, kStream);
    }
  }
  return end;
}

// Five pixels (15 bytes) at a time by one shuffle of the 16 bytes that start
// with their source, stored as 16 bytes whose first one the next store
// rewrites, from the end of the range backwards so that the source is read
// forwards; the first 16 pixels last by reverseTripleRun, which also rewrites
// the last group's extra byte. A shuffle a store instead of three: for rows
// that stay in the caches (streamed lines take whole vectors). Ranges of fewer
// than 16 pixels are left to the caller.
size_t reverseTriplesByFives(const uint8_t* source, uint8_t* destination, size_t pixels,
                             UnitRange range) {
  if (range.last - range.first < 16) return range.first;
  // Byte 1 + i of a store is byte i % 3 of the group's source pixel 4 - i / 3.
  const __m128i fivePixels = _mm_setr_epi8(-1, 12, 13, 14, 9, 10, 11, 6, 7, 8, 3, 4, 5, 0, 1, 2);
  const size_t head = range.first + 16;
  for (size_t group = range.last; group > head;) {
    group -= 5;
    Sse2Vector::store(
        destination + 3 * group - 1,
        _mm_shuffle_epi8(Sse2Vector::load(source + 3 * (pixels - 5 - group)), fivePixels));
  }
  reverseTripleRun<false>(source, destination, pixels, UnitRange{range.first, head});
  return range.last;
}

struct TripleRowReverse {
  static size_t reverse(const uint8_t* source, uint8_t* destination, size_t pixels, UnitRange range,
                        bool streaming) {
    if (streaming) return reverseTripleRun<true>(source, destination, pixels, range);
    return reverseTriplesByFives(source, destination, pixels, range);
  }
};
