// The regrouping of 24-bit pixels of TripleTile (Sse2Tiles.inl) by SSSE3's
// byte shuffle. Included inside the anonymous namespace of Sse41Kernels.cpp,
// after Sse2Tiles.inl.

// Lane p of vector v moves to lane v of vector p, for four vectors of 32-bit lanes.
inline void transposeLanes(__m128i (&v)[4]) {
  const __m128i t0 = _mm_unpacklo_epi32(v[0], v[1]);
  const __m128i t1 = _mm_unpackhi_epi32(v[0], v[1]);
  const __m128i t2 = _mm_unpacklo_epi32(v[2], v[3]);
  const __m128i t3 = _mm_unpackhi_epi32(v[2], v[3]);
  v[0] = _mm_unpacklo_epi64(t0, t2);
  v[1] = _mm_unpackhi_epi64(t0, t2);
  v[2] = _mm_unpacklo_epi64(t1, t3);
  v[3] = _mm_unpackhi_epi64(t1, t3);
}

struct TripleShuffles {
  // Each row's four pixels (12 bytes, read as the 16 that end with them for
  // the tile's second half) widened to 32-bit lanes, then transposed.
  template <int kFirst>
  static void gather(const uint8_t* source, ptrdiff_t step, __m128i (&columns)[4]) {
    constexpr int kOffset = kFirst == 0 ? 0 : 4;
    const __m128i widen = _mm_setr_epi8(
        kOffset, kOffset + 1, kOffset + 2, -1, kOffset + 3, kOffset + 4, kOffset + 5, -1,
        kOffset + 6, kOffset + 7, kOffset + 8, -1, kOffset + 9, kOffset + 10, kOffset + 11, -1);
    RAV_UNROLL
    for (ptrdiff_t l = 0; l < 4; ++l)
      columns[l] =
          _mm_shuffle_epi8(Sse2Vector::load(source + l * step + 3 * kFirst - kOffset), widen);
    transposeLanes(columns);
  }
  static __m128i narrow(__m128i lanes) {
    return _mm_shuffle_epi8(lanes,
                            _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
  }
};
