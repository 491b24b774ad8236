// The AVX2 reversal of 24-bit rows (the Reverse block of ByteRowReversal.h).
// Included inside the anonymous namespace of the table files that compile it
// for AVX2 or AVX-512, after Avx2Vector.inl and VectorBlocks.inl.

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

struct TripleRowReverse {
  static size_t reverse(const uint8_t* source, uint8_t* destination, size_t pixels, UnitRange range,
                        bool streaming) {
    return withStreaming(streaming, [&](auto stream) {
      return reverseTripleRun<stream>(source, destination, pixels, range);
    });
  }
};
