// The vector policy of VectorBlocks.inl on 128-bit vectors with SSSE3's byte
// shuffle: the SSE2 policy with its reversals done by table lookups. Included
// inside the anonymous namespace of Sse41Kernels.cpp, after Sse2Vector.inl.

struct Sse41Vector : Sse2Vector {
  static Type reverseBytes(Type value) {
    return _mm_shuffle_epi8(value,
                            _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0));
  }
  // Each nibble looks up its reversal, moved to the other half of the byte.
  static Type reverseBitsInBytes(Type value) {
    const __m128i toLow = _mm_setr_epi8(0x0, 0x8, 0x4, 0xC, 0x2, 0xA, 0x6, 0xE, 0x1, 0x9, 0x5, 0xD,
                                        0x3, 0xB, 0x7, 0xF);
    // Values below 16, so the 16-bit shift keeps each within its byte.
    const __m128i toHigh = _mm_slli_epi16(toLow, 4);
    const __m128i nibble = _mm_set1_epi8(0x0F);
    return _mm_or_si128(_mm_shuffle_epi8(toHigh, _mm_and_si128(value, nibble)),
                        _mm_shuffle_epi8(toLow, _mm_and_si128(_mm_srli_epi16(value, 4), nibble)));
  }
};
