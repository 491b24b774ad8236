// Every instruction set's palette kernels against the straightforward search:
// the colour table, on palettes chosen to break pruning and tie handling, and
// the exact searches over the colours they take.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ColorMathPalettes.h"
#include "ColorMathReference.h"
#include "palette/ColorTable.h"
#include "InstructionSetNames.h"
#include "palette/PaletteKernels.h"

using palettes::entry;
using palettes::Palette;
using rav::palette::InstructionSet;

namespace {

struct NamedPalette {
  std::string name;
  Palette palette;
};

std::vector<NamedPalette> testPalettes() {
  std::vector<NamedPalette> all;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    all.push_back({"random" + std::to_string(seed), palettes::random(seed)});
  }
  all.push_back({"uniform332", palettes::uniform332()});
  all.push_back({"cubeAndGreys", palettes::cubeAndGreys()});
  all.push_back({"allBlack", palettes::filled(entry(0, 0, 0))});
  all.push_back({"allWhite", palettes::filled(entry(255, 255, 255))});
  all.push_back({"allEqual", palettes::filled(entry(77, 130, 201))});

  // Sixteen colours, each repeated sixteen times in a scattered order.
  Palette duplicates = palettes::random(99);
  for (int i = 0; i < 256; ++i) duplicates[i] = palettes::random(99)[(i * 37) % 16];
  all.push_back({"duplicates", duplicates});

  // Entries i and 255 - i differ only in the reserved byte.
  Palette reserved = palettes::random(5);
  for (int i = 0; i < 128; ++i) {
    reserved[255 - i] = reserved[i];
    reserved[i].rgbReserved = static_cast<unsigned char>(255 - i);
  }
  all.push_back({"reservedOnly", reserved});

  // Only the values 0 and 255.
  Palette extremes;
  for (int i = 0; i < 256; ++i)
    extremes[i] = entry((i & 1) * 255, (i >> 1 & 1) * 255, (i >> 2 & 1) * 255);
  all.push_back({"extremes", extremes});

  // One entry at each cube corner, the rest black: large empty regions.
  Palette sparse = palettes::filled(entry(0, 0, 0));
  for (int i = 0; i < 8; ++i) sparse[100 + i] = extremes[i];
  all.push_back({"sparse", sparse});

  // A tight cluster: many near-equal distances in every block.
  Palette cluster;
  for (int i = 0; i < 256; ++i)
    cluster[i] = entry(120 + (i & 7), 120 + (i >> 3 & 7), 124 + (i >> 6));
  all.push_back({"cluster", cluster});

  // Greys only, which tie often at cell corners off the grey axis.
  Palette greys;
  for (int i = 0; i < 256; ++i) greys[i] = entry(i, i, i, 255 - i);
  all.push_back({"greys", greys});

  // Entries exactly on cell corners and midway between them.
  Palette grid;
  for (int i = 0; i < 256; ++i)
    grid[i] = entry(8 * (i & 15) + 3, 4 * (i >> 4) + 1, 8 * ((i * 7) & 31) + 7);
  all.push_back({"grid", grid});
  // At the corner (71, 19, 23) of the block of red cells 8..15, green 4..7 and
  // blue 2..3, entry 0 is exactly as near as entry 1 (distance^2 3,344), which
  // is the largest distance of entry 1 to that block and the smallest of entry
  // 0: pruning must keep entries at an equal bound.
  Palette boundTie = palettes::filled(entry(255, 255, 255));
  boundTie[0] = entry(15, 7, 15);
  boundTie[1] = entry(127, 31, 31);
  all.push_back({"boundTie", boundTie});
  return all;
}

using rav::cpu::kAllSets;
using rav::cpu::nameOf;

std::string setName(const testing::TestParamInfo<InstructionSet>& info) {
  return nameOf(info.param);
}

class PaletteKernelsOf : public testing::TestWithParam<InstructionSet> {
 protected:
  void SetUp() override {
    if (!rav::palette::isAvailable(GetParam()))
      GTEST_SKIP() << nameOf(GetParam()) << " is not available here";
  }
  const rav::palette::PaletteKernels& kernels() const {
    return rav::palette::paletteKernels(GetParam());
  }
};

}  // namespace

TEST_P(PaletteKernelsOf, WholeTableEqualsTheStraightforwardSearch) {
  for (const NamedPalette& p : testPalettes()) {
    const std::vector<unsigned char> expected = reference::straightforwardTable(p.palette.data());
    std::vector<unsigned char> table(65536, 0xAA);
    rav::palette::buildColorTable(p.palette.data(), table.data(), kernels().nearestInBlock);
    int mismatches = 0;
    for (size_t key = 0; key < table.size(); ++key) {
      if (table[key] != expected[key] && ++mismatches <= 5) {
        ADD_FAILURE() << p.name << " key " << key << ": " << int(table[key]) << ", expected "
                      << int(expected[key]);
      }
    }
    EXPECT_EQ(0, mismatches) << p.name;
  }
}

// A search of one set, over the colours it takes.
struct Search {
  const char* name;
  int32_t low, high;  // every component within low..high
  unsigned char (*nearest)(const rav::palette::PaletteKernels& kernels, const RGBQUAD* palette,
                           const rav::palette::CandidateSet& all, int32_t red, int32_t green,
                           int32_t blue);
};

// The exact search and, where the set has one, the scored search answer as the
// straightforward search over the colours they take, ties and the edges of
// their ranges included.
TEST_P(PaletteKernelsOf, SearchesMatchTheStraightforwardSearchOverTheirRanges) {
  std::vector<Search> searches = {
      {"exact", rav::palette::kNoWrapLow, rav::palette::kNoWrapHigh,
       [](const rav::palette::PaletteKernels& kernels, const RGBQUAD* palette,
          const rav::palette::CandidateSet&, int32_t r, int32_t g,
          int32_t b) { return kernels.nearestEntry(palette, r, g, b); }}};
  if (kernels().nearestByScore != nullptr) {
    searches.push_back({"scored", rav::palette::kScoredLow, rav::palette::kScoredHigh,
                        [](const rav::palette::PaletteKernels& kernels, const RGBQUAD*,
                           const rav::palette::CandidateSet& all, int32_t r, int32_t g,
                           int32_t b) { return kernels.nearestByScore(all, r, g, b); }});
  }
  for (const Search& search : searches) {
    std::mt19937 generator(17);
    std::uniform_int_distribution<int> wide(search.low, search.high);
    std::uniform_int_distribution<int> nearby(-40, 295);
    const int edges[] = {search.low, search.low + 1, -1, 0, 255, 256, search.high - 1, search.high};
    for (const NamedPalette& p : testPalettes()) {
      const RGBQUAD* palette = p.palette.data();
      rav::palette::CandidateSet candidates;
      rav::palette::loadCandidates(palette, candidates);
      auto expectSame = [&](int r, int g, int b) {
        ASSERT_EQ(reference::straightforwardNearest(palette, r, g, b),
                  search.nearest(kernels(), palette, candidates, r, g, b))
            << search.name << " " << p.name << " " << r << "," << g << "," << b;
      };
      for (int n = 0; n < 3000; ++n) {
        expectSame(wide(generator), wide(generator), wide(generator));
        expectSame(nearby(generator), nearby(generator), nearby(generator));
      }
      for (int r : edges) {
        for (int g : edges) {
          for (int b : edges) expectSame(r, g, b);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllSets, PaletteKernelsOf, testing::ValuesIn(kAllSets), setName);

// The scalar kernels run everywhere; x86-64 always has SSE2; the scored
// search is in the AVX2 and AVX-512 tables only; the fastest set is available.
TEST(PaletteKernels, SetsAreAvailableAsTheirProcessorsAllow) {
  EXPECT_TRUE(rav::palette::isAvailable(InstructionSet::Scalar));
#if defined(__x86_64__)
  EXPECT_TRUE(rav::palette::isAvailable(InstructionSet::Sse2));
  EXPECT_NE(rav::palette::fastestPaletteKernels().nearestInBlock,
            rav::palette::paletteKernels(InstructionSet::Scalar).nearestInBlock);
#endif
  for (const InstructionSet set : kAllSets) {
    if (!rav::palette::isAvailable(set)) continue;
    const bool scores = set == InstructionSet::Avx2 || set == InstructionSet::Avx512;
    EXPECT_EQ(rav::palette::paletteKernels(set).nearestByScore != nullptr, scores)
        << nameOf(set);
  }
}

TEST(ExactSearch, ScoredRangeLiesWithinTheNoWrapRangeAndFitsSixteenBitLanes) {
  EXPECT_GE(rav::palette::kScoredLow, rav::palette::kNoWrapLow);
  EXPECT_LE(rav::palette::kScoredHigh, rav::palette::kNoWrapHigh);
  EXPECT_EQ(INT16_MIN, 16 * rav::palette::kScoredLow);
  EXPECT_EQ(INT16_MAX - 15, 16 * rav::palette::kScoredHigh);
  EXPECT_TRUE(rav::palette::withinScoredRange(-2048, 2047, 0));
  EXPECT_FALSE(rav::palette::withinScoredRange(-2049, 0, 0));
  EXPECT_FALSE(rav::palette::withinScoredRange(0, 0, 2048));
}

TEST(ExactSearch, NoWrapRangeEndsWhereSumsCouldReachTheStartingBest) {
  const int64_t widest = rav::palette::kNoWrapHigh;
  EXPECT_LT(3 * widest * widest, 2147483647);
  EXPECT_GE(3 * (widest + 1) * (widest + 1), 2147483647);
  EXPECT_EQ(255 - widest, rav::palette::kNoWrapLow);
  EXPECT_FALSE(rav::palette::withinNoWrapRange(rav::palette::kNoWrapLow - 1, 0, 0));
  EXPECT_FALSE(rav::palette::withinNoWrapRange(0, rav::palette::kNoWrapHigh + 1, 0));
  EXPECT_FALSE(rav::palette::withinNoWrapRange(0, 0, INT32_MIN));
}
