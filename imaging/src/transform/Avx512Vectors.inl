// The vector policy of VectorBlocks.inl on 512-bit AVX-512 vectors, with the
// byte permutes of VBMI and the bit matrices of GFNI, and the AVX-512 building
// blocks of its families: byte masks, and the rounds of the transposes.
// Included inside the anonymous namespace of Avx512Kernels.cpp, after
// <immintrin.h> and <array>.

// The bytes of a vector in reverse order, for VBMI's permute.
constexpr std::array<int8_t, 64> makeBackwards() {
  std::array<int8_t, 64> indices{};
  for (int i = 0; i < 64; ++i) indices[static_cast<size_t>(i)] = static_cast<int8_t>(63 - i);
  return indices;
}
alignas(64) constexpr auto kBackwards = makeBackwards();

// GFNI bit matrices (one per 64-bit lane, row 7 - i in byte i): each byte's
// bits reversed; and the columns of an 8 x 8 bit matrix, byte k selecting
// column k (the bit 7 - k of every row).
constexpr uint64_t kReverseBitsMatrix = 0x8040201008040201ull;
constexpr uint64_t kColumnSelectors = 0x0102040810204080ull;

struct Avx512Vector {
  using Type = __m512i;
  static constexpr size_t kBytes = 64;
  static Type load(const uint8_t* from) { return _mm512_loadu_si512(from); }
  static void store(uint8_t* to, Type value) { _mm512_storeu_si512(to, value); }
  static void stream(uint8_t* to, Type value) {
    _mm512_stream_si512(reinterpret_cast<__m512i*>(to), value);
  }
  static Type reverseBytes(Type value) {
    return _mm512_permutexvar_epi8(_mm512_load_si512(kBackwards.data()), value);
  }
  static Type reverseBitsInBytes(Type value) {
    return _mm512_gf2p8affine_epi64_epi8(
        value, _mm512_set1_epi64(static_cast<long long>(kReverseBitsMatrix)), 0);
  }
  static Type interleaveLow(Type a, Type b) { return _mm512_unpacklo_epi8(a, b); }
  static Type interleaveHigh(Type a, Type b) { return _mm512_unpackhi_epi8(a, b); }
  static Type broadcast(uint8_t byte) { return _mm512_set1_epi8(static_cast<char>(byte)); }
  static Type bitAnd(Type a, Type b) { return _mm512_and_si512(a, b); }
  static Type bitOr(Type a, Type b) { return _mm512_or_si512(a, b); }
  static Type bitXor(Type a, Type b) { return _mm512_xor_si512(a, b); }
  static Type shiftWordsRight(Type value, __m128i bits) { return _mm512_srl_epi16(value, bits); }
  static Type shiftWordsLeft(Type value, __m128i bits) { return _mm512_sll_epi16(value, bits); }
};

// Bytes [0, count) of a vector, as a load or store mask.
constexpr __mmask64 firstBytes(size_t count) {
  return count >= 64 ? ~__mmask64{0} : (__mmask64{1} << count) - 1;
}

// Eight rows of 64 bytes into 64 columns of 8 bytes, in three rounds of
// interleaving: afterwards 64-bit lane e of 128-bit lane L of rows[4 * x1 +
// 2 * x2 + x3] holds byte 16 * L + 8 * x1 + 4 * x2 + 2 * x3 + e of rows 0..7,
// row m in its byte m.
inline void transposeEightRows(__m512i (&rows)[8]) {
  __m512i pairs[8], quads[8];
  RAV_UNROLL
  for (int h = 0; h < 4; ++h) {
    pairs[2 * h] = _mm512_unpacklo_epi8(rows[2 * h], rows[2 * h + 1]);
    pairs[2 * h + 1] = _mm512_unpackhi_epi8(rows[2 * h], rows[2 * h + 1]);
  }
  RAV_UNROLL
  for (int k = 0; k < 2; ++k) RAV_UNROLL
  for (int x1 = 0; x1 < 2; ++x1) {
    quads[4 * k + 2 * x1] = _mm512_unpacklo_epi16(pairs[4 * k + x1], pairs[4 * k + 2 + x1]);
    quads[4 * k + 2 * x1 + 1] = _mm512_unpackhi_epi16(pairs[4 * k + x1], pairs[4 * k + 2 + x1]);
  }
  RAV_UNROLL
  for (int x = 0; x < 4; ++x) {
    rows[2 * x] = _mm512_unpacklo_epi32(quads[x], quads[4 + x]);
    rows[2 * x + 1] = _mm512_unpackhi_epi32(quads[x], quads[4 + x]);
  }
}

// The byte of a 64-byte row that transposeEightRows puts into 64-bit lane
// `lane` (2 * L + e) of rows[index].
constexpr size_t transposedByte(size_t index, size_t lane) {
  return 16 * (lane / 2) + 2 * index + lane % 2;
}

// The rounds of transposes of 64-bit lanes: each exchanges bit kBit of the
// lane index with the place in the pair (a, b). `low` takes the lanes of a and
// b whose bit kBit is 0, `high` those whose bit is 1, each lane of a where
// that bit is now 0 and of b where it is 1. Bit 0 by unpacks, bit 1 by
// two-source permutes of lane pairs, bit 2 by shuffles of 256-bit halves.
struct VectorPair {
  __m512i low, high;
};
template <int kBit>
inline VectorPair exchangeLaneBit(__m512i a, __m512i b) {
  static_assert(kBit >= 0 && kBit < 3);
  if constexpr (kBit == 0) {
    return {_mm512_unpacklo_epi64(a, b), _mm512_unpackhi_epi64(a, b)};
  } else if constexpr (kBit == 1) {
    return {_mm512_permutex2var_epi64(a, _mm512_setr_epi64(0, 1, 8, 9, 4, 5, 12, 13), b),
            _mm512_permutex2var_epi64(a, _mm512_setr_epi64(2, 3, 10, 11, 6, 7, 14, 15), b)};
  } else {
    return {_mm512_shuffle_i64x2(a, b, 0x44), _mm512_shuffle_i64x2(a, b, 0xEE)};
  }
}
