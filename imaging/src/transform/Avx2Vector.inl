// The vector policy of VectorBlocks.inl on 256-bit AVX2 vectors. Included
// inside the anonymous namespace of the table files that compile it for AVX2
// or for a set that contains it (AVX-512), after <immintrin.h> and
// Sse2Vector.inl, whose 128-bit vectors are the halves of these.

// Two 16-byte rows, `low` in the lower half.
inline __m256i loadPair(const uint8_t* low, const uint8_t* high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(Sse2Vector::load(low)),
                                 Sse2Vector::load(high), 1);
}

struct Avx2Vector {
  using Type = __m256i;
  static constexpr size_t kBytes = 32;
  static Type load(const uint8_t* from) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
  }
  static Type loadHalves(const uint8_t* from, ptrdiff_t step) {
    return loadPair(from, from + step);
  }
  static void store(uint8_t* to, Type value) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), value);
  }
  static void stream(uint8_t* to, Type value) {
    _mm256_stream_si256(reinterpret_cast<__m256i*>(to), value);
  }
  static Type reverseBytes(Type value) {
    const __m256i backwards =
        _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11,
                         10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(value, backwards), _MM_SHUFFLE(1, 0, 3, 2));
  }
  // Each nibble looks up its reversal, moved to the other half of the byte.
  static Type reverseBitsInBytes(Type value) {
    const __m256i toLow = _mm256_setr_epi8(0x0, 0x8, 0x4, 0xC, 0x2, 0xA, 0x6, 0xE, 0x1, 0x9, 0x5,
                                           0xD, 0x3, 0xB, 0x7, 0xF, 0x0, 0x8, 0x4, 0xC, 0x2, 0xA,
                                           0x6, 0xE, 0x1, 0x9, 0x5, 0xD, 0x3, 0xB, 0x7, 0xF);
    // Values below 16, so the 16-bit shift keeps each within its byte.
    const __m256i toHigh = _mm256_slli_epi16(toLow, 4);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    return _mm256_or_si256(
        _mm256_shuffle_epi8(toHigh, _mm256_and_si256(value, nibble)),
        _mm256_shuffle_epi8(toLow, _mm256_and_si256(_mm256_srli_epi16(value, 4), nibble)));
  }
  // The row pairs of Sse2Vector::loadRowPairs at `from` and 16 rows further on.
  static Type loadRowPairs(const uint8_t* from, ptrdiff_t step) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(Sse2Vector::loadRowPairs(from, step)),
                                   Sse2Vector::loadRowPairs(from + 16 * step, step), 1);
  }
  static Type interleaveLow(Type a, Type b) { return _mm256_unpacklo_epi8(a, b); }
  static Type interleaveHigh(Type a, Type b) { return _mm256_unpackhi_epi8(a, b); }
  static Type broadcast(uint8_t byte) { return _mm256_set1_epi8(static_cast<char>(byte)); }
  static Type bitAnd(Type a, Type b) { return _mm256_and_si256(a, b); }
  static Type bitOr(Type a, Type b) { return _mm256_or_si256(a, b); }
  static Type bitXor(Type a, Type b) { return _mm256_xor_si256(a, b); }
  static Type shiftWordsRight(Type value, __m128i bits) { return _mm256_srl_epi16(value, bits); }
  static Type shiftWordsLeft(Type value, __m128i bits) { return _mm256_sll_epi16(value, bits); }
};
