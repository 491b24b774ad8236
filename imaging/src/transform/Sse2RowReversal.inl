// The SSE2 reversal of 24-bit rows (the Reverse block of ByteRowReversal.h).
// Included inside the anonymous namespace of Sse2Kernels.cpp, after
// Sse2Vector.inl and VectorBlocks.inl.

// Masks of the bytes at positions 3q + channel within the 48 bytes of 16
// three-byte pixels, one 16-byte mask per vector.
constexpr std::array<std::array<uint8_t, 16>, 3> channelMasks(int channel) {
  std::array<std::array<uint8_t, 16>, 3> masks{};
  for (int vector = 0; vector < 3; ++vector)
    for (int i = 0; i < 16; ++i) masks[vector][i] = (16 * vector + i) % 3 == channel ? 0xFF : 0;
  return masks;
}
alignas(16) constexpr std::array<std::array<std::array<uint8_t, 16>, 3>, 3> kChannelMasks = {
    channelMasks(0), channelMasks(1), channelMasks(2)};

// 16 three-byte pixels at a time: reversing all 48 bytes reverses the pixels but
// also the bytes within each pixel, which swapping the first and last byte of
// every pixel (two bytes ahead, two bytes behind) puts back.
template <bool kStream>
size_t reverseTripleRun(const uint8_t* source, uint8_t* destination, size_t pixels,
                        UnitRange range) {
  __m128i masks[3][3];
  for (int channel = 0; channel < 3; ++channel)
    for (int vector = 0; vector < 3; ++vector)
      masks[channel][vector] =
          _mm_load_si128(reinterpret_cast<const __m128i*>(kChannelMasks[channel][vector].data()));
  const size_t end = range.first + (range.last - range.first) / 16 * 16;
  for (size_t chunk = end; chunk > range.first; chunk -= 16) {
    const uint8_t* from = source + 3 * (pixels - chunk);
    const __m128i reversed[3] = {Sse2Vector::reverseBytes(Sse2Vector::load(from + 32)),
                                 Sse2Vector::reverseBytes(Sse2Vector::load(from + 16)),
                                 Sse2Vector::reverseBytes(Sse2Vector::load(from))};
    RAV_UNROLL
    for (int vector = 0; vector < 3; ++vector) {
      __m128i ahead = _mm_srli_si128(reversed[vector], 2);
      if (vector < 2) ahead = _mm_or_si128(ahead, _mm_slli_si128(reversed[vector + 1], 14));
      __m128i behind = _mm_slli_si128(reversed[vector], 2);
      if (vector > 0) behind = _mm_or_si128(behind, _mm_srli_si128(reversed[vector - 1], 14));
      put<Sse2Vector>(destination + 3 * (chunk - 16) + 16 * vector,
                      _mm_or_si128(_mm_or_si128(_mm_and_si128(ahead, masks[0][vector]),
                                                _mm_and_si128(reversed[vector], masks[1][vector])),
                                   _mm_and_si128(behind, masks[2][vector])),
                      kStream);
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
