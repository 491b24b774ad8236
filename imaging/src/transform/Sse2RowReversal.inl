// The SSE2 reversal of 24-bit rows (the Reverse block of ByteRowReversal.h).
// Included inside the anonymous namespace of Sse2Kernels.cpp, after
// Sse2Vector.inl and VectorBlocks.inl.

// Reversing the 48 bytes of 16 three-byte pixels reverses the pixels but also
// the bytes within each pixel. So each output vector is the reversal of a
// vector that takes every byte from the load at its own place, two bytes
// behind or two bytes ahead, by its channel: masks of those bytes, per channel
// and output vector (the bytes in reversed order, byte m of the vector to
// reverse being output byte 15 - m).
constexpr std::array<std::array<uint8_t, 16>, 3> channelMasks(int channel) {
  std::array<std::array<uint8_t, 16>, 3> masks{};
  for (int vector = 0; vector < 3; ++vector)
    for (int m = 0; m < 16; ++m)
      masks[vector][m] = (16 * vector + 15 - m) % 3 == channel ? 0xFF : 0;
  return masks;
}
alignas(16) constexpr std::array<std::array<std::array<uint8_t, 16>, 3>, 3> kChannelMasks = {
    channelMasks(0), channelMasks(1), channelMasks(2)};

// 16 pixels at a time: output vector v reverses bytes 32 - 16v (+ 2c - 2 for
// channel c) of the source chunk, whose first and last loads shift instead,
// inside the chunk (the bytes they shift in are masked off).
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
    const __m128i first = Sse2Vector::load(from);
    const __m128i last = Sse2Vector::load(from + 32);
    const __m128i behind[3] = {Sse2Vector::load(from + 30), Sse2Vector::load(from + 14),
                               _mm_slli_si128(first, 2)};
    const __m128i at[3] = {last, Sse2Vector::load(from + 16), first};
    const __m128i ahead[3] = {_mm_srli_si128(last, 2), Sse2Vector::load(from + 18),
                              Sse2Vector::load(from + 2)};
    RAV_UNROLL
    for (int vector = 0; vector < 3; ++vector)
      put<Sse2Vector>(destination + 3 * (chunk - 16) + 16 * vector,
                      Sse2Vector::reverseBytes(
                          _mm_or_si128(_mm_or_si128(_mm_and_si128(behind[vector], masks[0][vector]),
                                                    _mm_and_si128(at[vector], masks[1][vector])),
                                       _mm_and_si128(ahead[vector], masks[2][vector]))),
                      kStream);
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
