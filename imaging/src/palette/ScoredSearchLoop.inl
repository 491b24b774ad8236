// The scored search, written once over one set's lanes; each set's file
// includes it in its target region, within an anonymous namespace. `Lanes`
// gives the set's Vector of 32-bit lanes, kEntries (lanes per vector),
// broadcast(value), load(lanes) (aligned), add(a, b), multiplyAdd(a, b) (of
// 16-bit pairs), minimum(a, b) and lowByteOfLeast(scores).

// The scores of entries i..i + kEntries - 1 of `block` (see CandidateSet).
template <class Lanes>
typename Lanes::Vector scoresAt(const ScoredBlock& block, int i, typename Lanes::Vector redGreen,
                                typename Lanes::Vector bluePair) {
  return Lanes::add(Lanes::add(Lanes::load(block.bias + i),
                               Lanes::multiplyAdd(bluePair, Lanes::load(block.blueFactors + i))),
                    Lanes::multiplyAdd(redGreen, Lanes::load(block.redGreenFactors + i)));
}

// The lanes' least scores over the `count` blocks from `blocks`.
template <class Lanes>
RAV_ALWAYS_INLINE typename Lanes::Vector leastOver(const ScoredBlock* blocks, int count,
                                                   typename Lanes::Vector redGreen,
                                                   typename Lanes::Vector bluePair) {
  using Vector = typename Lanes::Vector;
  constexpr int kEntries = Lanes::kEntries;
  static_assert(kScoredBlock % (4 * kEntries) == 0, "blocks of whole rounds of four vectors");
  // Four running minima, so that the minima do not wait on each other.
  Vector best0 = Lanes::broadcast(INT32_MAX), best1 = best0, best2 = best0, best3 = best0;
  for (const ScoredBlock* block = blocks; block != blocks + count; ++block) {
    RAV_UNROLL
    for (int i = 0; i < kScoredBlock; i += 4 * kEntries) {
      best0 = Lanes::minimum(best0, scoresAt<Lanes>(*block, i, redGreen, bluePair));
      best1 = Lanes::minimum(best1, scoresAt<Lanes>(*block, i + kEntries, redGreen, bluePair));
      best2 = Lanes::minimum(best2, scoresAt<Lanes>(*block, i + 2 * kEntries, redGreen, bluePair));
      best3 = Lanes::minimum(best3, scoresAt<Lanes>(*block, i + 3 * kEntries, redGreen, bluePair));
    }
  }
  return Lanes::minimum(Lanes::minimum(best0, best1), Lanes::minimum(best2, best3));
}

template <class Lanes>
unsigned char nearestByScoreOver(const ScoredBlock* blocks, int count, int32_t red, int32_t green,
                                 int32_t blue) {
  using Vector = typename Lanes::Vector;
  const Vector redGreen = Lanes::broadcast(pairOf(16 * red, 16 * green));
  const Vector bluePair = Lanes::broadcast(pairOf(16 * blue, 0));
  // The counts Convert passes, as constants: their loops unrolled, the
  // minima stay in registers even with 8 of them (32-bit code).
  if (count == 1) return Lanes::lowByteOfLeast(leastOver<Lanes>(blocks, 1, redGreen, bluePair));
  if (count == 4) return Lanes::lowByteOfLeast(leastOver<Lanes>(blocks, 4, redGreen, bluePair));
  return Lanes::lowByteOfLeast(leastOver<Lanes>(blocks, count, redGreen, bluePair));
}
