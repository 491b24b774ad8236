// VerticalFlip of 8- and 24-bit rows of at least 64 bytes by the destination's
// 64-byte lines rather than row by row, so that narrow rows cost no more than
// wide ones and every line is written whole. Included inside the anonymous
// namespace of Avx512Kernels.cpp, after Avx512Vectors.inl and
// Avx512RowReversal.inl.
//
//   LineReverse: using RowReverse = ...;  the Reverse policy for narrower rows
//                static constexpr size_t kPixelBytes;
//                class Within { Within(const uint8_t* row, size_t rowBytes, size_t at);
//                               __m512i line() const; void previous(); };
//                  bytes [at, at + 64) of the reversed row (at + 64 <= rowBytes),
//                  then with previous() the 64 bytes before them, and so on
//                static constexpr AcrossRows kAcross;
//                  the line across a row's end and the next row's start

// The byte indices of a line whose first `left` bytes are the last of one
// reversed row and whose rest are the first of the next: entry m of `ending`
// is the byte of the row's first 64 that its reversed byte left - 1 - m
// (m < left) comes from; entry m of `starting`, 64 plus the byte of the next
// row's last 64 that its reversed byte 63 - m (m >= left) comes from. Both are
// picked by byte (left - 1 - i) mod 64 for line byte i, then blended.
struct AcrossRows {
  std::array<int8_t, 64> ending, starting;
  __m512i line(const uint8_t* row, size_t rowBytes, size_t left) const {
    const __m512i picks =
        _mm512_and_si512(_mm512_add_epi8(_mm512_load_si512(kBackwards.data()),
                                         _mm512_set1_epi8(static_cast<char>(left))),
                         _mm512_set1_epi8(63));
    const __m512i indices = _mm512_mask_blend_epi8(
        firstBytes(left), _mm512_permutexvar_epi8(picks, _mm512_load_si512(starting.data())),
        _mm512_permutexvar_epi8(picks, _mm512_load_si512(ending.data())));
    return _mm512_permutex2var_epi8(_mm512_loadu_si512(row), indices,
                                    _mm512_loadu_si512(row + 2 * rowBytes - 64));
  }
};

// The tables for pixels of `pixelBytes` bytes. The reversed row's byte m
// before its end (0: the last) is byte m % pixelBytes from the end of source
// pixel m / pixelBytes; the reversed next row's byte j after its start (0: the
// first) is byte j % pixelBytes of the pixel j / pixelBytes from the row's end.
constexpr AcrossRows makeAcrossRows(int pixelBytes) {
  AcrossRows across{};
  for (int m = 0; m < 64; ++m) {
    const int j = 63 - m;
    across.ending[static_cast<size_t>(m)] =
        static_cast<int8_t>(m / pixelBytes * pixelBytes + pixelBytes - 1 - m % pixelBytes);
    across.starting[static_cast<size_t>(m)] =
        static_cast<int8_t>(64 + 64 - pixelBytes * (j / pixelBytes + 1) + j % pixelBytes);
  }
  return across;
}

struct ByteLineReverse {
  using RowReverse = ByteRowReverse64;
  static constexpr size_t kPixelBytes = 1;
  class Within {
   public:
    Within(const uint8_t* row, size_t rowBytes, size_t at) : from_(row + rowBytes - at - 64) {}
    __m512i line() const {
      return _mm512_permutexvar_epi8(_mm512_load_si512(kBackwards.data()),
                                     _mm512_loadu_si512(from_));
    }
    void previous() { from_ += 64; }

   private:
    const uint8_t* from_;
  };
  alignas(64) static constexpr AcrossRows kAcross = makeAcrossRows(1);
};

// Index vectors of 64 reversed three-byte pixels by a line's byte offset
// modulo 3 (the phase). The line takes 64 of the 66 source bytes from the
// pixel of its last byte on: all but one or two of them lie in the vector
// loaded at kTripleWindow[phase], the rest in the pair of bytes broadcast from
// kTriplePair[phase] (indices 64 and up name the pair). One line-crossing load
// a line instead of two.
constexpr size_t kTripleWindow[3] = {2, 2, 0};
constexpr size_t kTriplePair[3] = {0, 0, 64};
constexpr std::array<std::array<int8_t, 64>, 3> makeTripleLines() {
  std::array<std::array<int8_t, 64>, 3> indices{};
  for (size_t phase = 0; phase < 3; ++phase)
    for (size_t i = 0; i < 64; ++i) {
      const size_t from = 3 * ((phase + 63) / 3 - (phase + i) / 3) + (phase + i) % 3;
      const size_t window = kTripleWindow[phase];
      indices[phase][i] = static_cast<int8_t>(
          from >= window && from < window + 64 ? from - window : 64 + from - kTriplePair[phase]);
    }
  return indices;
}
alignas(64) constexpr auto kTripleLines = makeTripleLines();
static_assert([] {
  for (const auto& phase : kTripleLines)
    for (int8_t index : phase)
      if (index < 0 || index > 65) return false;
  return true;
}());

struct TripleLineReverse {
  using RowReverse = TripleRowReverse64;
  static constexpr size_t kPixelBytes = 3;
  class Within {
   public:
    Within(const uint8_t* row, size_t rowBytes, size_t at)
        : from_(row + rowBytes - 3 - 3 * ((at + 63) / 3)), phase_(at % 3) {}
    __m512i line() const {
      uint16_t pair;
      std::memcpy(&pair, from_ + kTriplePair[phase_], sizeof pair);
      return _mm512_permutex2var_epi8(_mm512_loadu_si512(from_ + kTripleWindow[phase_]),
                                      _mm512_load_si512(kTripleLines[phase_].data()),
                                      _mm512_set1_epi16(static_cast<short>(pair)));
    }
    // 64 bytes before, the phase one less; the pixel of the line's last byte
    // 21 pixels on, 22 from phase 0.
    void previous() {
      from_ += phase_ == 0 ? 66 : 63;
      phase_ = phase_ == 0 ? 2 : phase_ - 1;
    }

   private:
    const uint8_t* from_;
    size_t phase_;
  };
  alignas(64) static constexpr AcrossRows kAcross = makeAcrossRows(3);
};

// A line inside one row is that row's pixels reversed, a line across two rows
// the first pixels of one row and the last of the next, by one two-source
// permute. The bytes before the first line boundary and after the last lie in
// the first and last row: masked stores of that row's first and last 64 bytes.
template <class LineReverse>
void flipRowsByLines(size_t width, size_t height, const uint8_t* source, uint8_t* destination) {
  using Within = typename LineReverse::Within;
  constexpr size_t kPixelBytes = LineReverse::kPixelBytes;
  const size_t rowBytes = width * kPixelBytes;
  if (rowBytes < 64) {
    reverseRowsBytes<kPixelBytes, typename LineReverse::RowReverse, StreamingLines, false>(
        width, height, source, destination);
    return;
  }
  const size_t total = rowBytes * height;
  const bool streaming = streams(total);
  const size_t head = unitsToBoundary<1>(destination);
  _mm512_mask_storeu_epi8(destination, firstBytes(head), Within(source, rowBytes, 0).line());
  const size_t linesEnd = head + (total - head) / 64 * 64;
  for (size_t row = 0; row < height; ++row) {
    // The lines that begin in this row, the last first: the row is read forwards.
    const size_t rowStart = row * rowBytes;
    const size_t first = rowStart <= head ? head : head + (rowStart - head + 63) / 64 * 64;
    const size_t end = rowStart + rowBytes < linesEnd ? rowStart + rowBytes : linesEnd;
    if (first >= end) continue;
    const uint8_t* from = source + rowStart;
    size_t line = first + (end - 1 - first) / 64 * 64;
    if (line + 64 > rowStart + rowBytes) {
      put<Avx512Vector>(destination + line,
                        LineReverse::kAcross.line(from, rowBytes, rowStart + rowBytes - line),
                        streaming);
      if (line == first) continue;
      line -= 64;
    }
    Within lines(from, rowBytes, line - rowStart);
    for (;; line -= 64, lines.previous()) {
      put<Avx512Vector>(destination + line, lines.line(), streaming);
      if (line == first) break;
    }
  }
  const size_t tail = total - linesEnd;
  _mm512_mask_storeu_epi8(destination + total - 64, ~firstBytes(64 - tail),
                          Within(source + total - rowBytes, rowBytes, rowBytes - 64).line());
  if (streaming) StreamingLines::fence();
}
