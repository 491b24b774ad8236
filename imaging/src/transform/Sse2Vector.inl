// The vector policy of VectorBlocks.inl on 128-bit SSE2 vectors, also the
// 128-bit halves of the AVX2 kernels. Included inside the anonymous namespace
// of the table files that compile it, after <emmintrin.h>.

// Swaps the bit groups selected by `mask` with those kShift bits above them, in
// every byte.
template <int kShift>
inline __m128i swapBitGroups(__m128i value, __m128i mask) {
  return _mm_or_si128(_mm_and_si128(_mm_srli_epi16(value, kShift), mask),
                      _mm_slli_epi16(_mm_and_si128(value, mask), kShift));
}

struct Sse2Vector {
  using Type = __m128i;
  static constexpr size_t kBytes = 16;
  static Type load(const uint8_t* from) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  }
  static Type loadHalves(const uint8_t* from, ptrdiff_t) { return load(from); }
  static void store(uint8_t* to, Type value) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), value);
  }
  static void stream(uint8_t* to, Type value) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(to), value);
  }
  static Type reverseBytes(Type value) {
    value = _mm_shuffle_epi32(value, _MM_SHUFFLE(0, 1, 2, 3));
    value = _mm_shufflelo_epi16(value, _MM_SHUFFLE(2, 3, 0, 1));
    value = _mm_shufflehi_epi16(value, _MM_SHUFFLE(2, 3, 0, 1));
    return _mm_or_si128(_mm_slli_epi16(value, 8), _mm_srli_epi16(value, 8));
  }
  static Type reverseBitsInBytes(Type value) {
    value = swapBitGroups<4>(value, _mm_set1_epi8(0x0F));
    value = swapBitGroups<2>(value, _mm_set1_epi8(0x33));
    return swapBitGroups<1>(value, _mm_set1_epi8(0x55));
  }
  // The first 8 bytes of the rows at `from` and from + step, one in each half.
  static Type loadRowPairs(const uint8_t* from, ptrdiff_t step) {
    const __m128d low = _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from)));
    return _mm_castpd_si128(_mm_loadh_pd(low, reinterpret_cast<const double*>(from + step)));
  }
  static Type interleaveLow(Type a, Type b) { return _mm_unpacklo_epi8(a, b); }
  static Type interleaveHigh(Type a, Type b) { return _mm_unpackhi_epi8(a, b); }
  static Type broadcast(uint8_t byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
  static Type bitAnd(Type a, Type b) { return _mm_and_si128(a, b); }
  static Type bitOr(Type a, Type b) { return _mm_or_si128(a, b); }
  static Type bitXor(Type a, Type b) { return _mm_xor_si128(a, b); }
  static Type shiftWordsRight(Type value, __m128i bits) { return _mm_srl_epi16(value, bits); }
  static Type shiftWordsLeft(Type value, __m128i bits) { return _mm_sll_epi16(value, bits); }
};
