// Every instruction set's palette kernels against the straightforward search:
// the colour table, on palettes chosen to break pruning and tie handling, and
// the exact searches over the colours they take.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ColorMathPalettes.h"
#include "ColorMathReference.h"
#include "InstructionSetNames.h"
#include "palette/ColorTable.h"
#include "palette/OutOfRangeSearch.h"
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

// Calls `check` with every colour whose three components are among `values`.
template <size_t N, class Check>
void forEveryColourOf(const int (&values)[N], const Check& check) {
  for (int r : values) {
    for (int g : values) {
      for (int b : values) check(r, g, b);
    }
  }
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
                           const rav::palette::ScoredBlock* all, int32_t red, int32_t green,
                           int32_t blue);
};

// All entries of `palette` in index order, for the scored searches.
struct ScoredEntries {
  rav::palette::ScoredBlock blocks[256 / rav::palette::kScoredBlock];
  explicit ScoredEntries(const RGBQUAD* palette) {
    for (int i = 0; i < 256; ++i) rav::palette::setScoredEntry(blocks, i, palette, i);
  }
};

// The exact search and, where the set has one, the scored search answer as the
// straightforward search over the colours they take, ties and the edges of
// their ranges included.
TEST_P(PaletteKernelsOf, SearchesMatchTheStraightforwardSearchOverTheirRanges) {
  std::vector<Search> searches = {
      {"exact", rav::palette::kNoWrapLow, rav::palette::kNoWrapHigh,
       [](const rav::palette::PaletteKernels& kernels, const RGBQUAD* palette,
          const rav::palette::ScoredBlock*, int32_t r, int32_t g,
          int32_t b) { return kernels.nearestEntry(palette, r, g, b); }}};
  if (kernels().nearestByScore != nullptr) {
    searches.push_back({"scored", rav::palette::kScoredLow, rav::palette::kScoredHigh,
                        [](const rav::palette::PaletteKernels& kernels, const RGBQUAD*,
                           const rav::palette::ScoredBlock* all, int32_t r, int32_t g,
                           int32_t b) { return kernels.nearestByScore(all, 4, r, g, b); }});
  }
  for (const Search& search : searches) {
    std::mt19937 generator(17);
    std::uniform_int_distribution<int> wide(search.low, search.high);
    std::uniform_int_distribution<int> nearby(-40, 295);
    const int edges[] = {search.low, search.low + 1, -1, 0, 255, 256, search.high - 1, search.high};
    for (const NamedPalette& p : testPalettes()) {
      const RGBQUAD* palette = p.palette.data();
      const ScoredEntries entries(palette);
      auto expectSame = [&](int r, int g, int b) {
        ASSERT_EQ(reference::straightforwardNearest(palette, r, g, b),
                  search.nearest(kernels(), palette, entries.blocks, r, g, b))
            << search.name << " " << p.name << " " << r << "," << g << "," << b;
      };
      for (int n = 0; n < 3000; ++n) {
        expectSame(wide(generator), wide(generator), wide(generator));
        expectSame(nearby(generator), nearby(generator), nearby(generator));
      }
      forEveryColourOf(edges, expectSame);
    }
  }
}

// A scored search over some blocks of the entries, ordered by one channel,
// finds the nearest entry whenever they hold it: its block alone, with the
// blocks before or after it, any run of blocks around it.
TEST_P(PaletteKernelsOf, ScoredSearchOfEntriesThatHoldTheNearestFindsIt) {
  if (kernels().nearestByScore == nullptr) GTEST_SKIP() << "no scored search";
  std::mt19937 generator(23);
  std::uniform_int_distribution<int> component(-60, 315);
  for (const NamedPalette& p : testPalettes()) {
    for (int channel = 0; channel < 3; ++channel) {
      const auto valueOf = [&](int i) {
        const RGBQUAD& e = p.palette[i];
        return channel == 0 ? e.rgbRed : channel == 1 ? e.rgbGreen : e.rgbBlue;
      };
      int order[256];
      std::iota(std::begin(order), std::end(order), 0);
      std::stable_sort(std::begin(order), std::end(order),
                       [&](int a, int b) { return valueOf(a) < valueOf(b); });
      rav::palette::ScoredBlock sorted[256 / rav::palette::kScoredBlock];
      for (int i = 0; i < 256; ++i)
        rav::palette::setScoredEntry(sorted, i, p.palette.data(), order[i]);
      for (int n = 0; n < 300; ++n) {
        const int r = component(generator), g = component(generator), b = component(generator);
        const unsigned char expected = reference::straightforwardNearest(p.palette.data(), r, g, b);
        const int block =
            int(std::find(order, order + 256, expected) - order) / rav::palette::kScoredBlock;
        const int blocks = int(std::size(sorted));
        std::uniform_int_distribution<int> before(0, block), after(block + 1, blocks);
        const std::pair<int, int> ranges[] = {{block, block + 1},
                                              {0, block + 1},
                                              {block, blocks},
                                              {before(generator), after(generator)}};
        for (const auto& [first, last] : ranges) {
          ASSERT_EQ(expected, kernels().nearestByScore(sorted + first, last - first, r, g, b))
              << p.name << " channel " << channel << " " << r << "," << g << "," << b << " blocks "
              << first << ".." << last;
        }
      }
    }
  }
}

// Palettes whose nearest entry, for colours far out in one channel, lies
// just past the block of entries at that end of the channel's order: one step
// inward from the end value, or at the end value among ties that the order's
// block leaves out (two equal, so the lower index must win).
struct EndOfOrderPalette {
  NamedPalette named;
  int channel;
  bool high;  // the end of 255, else of 0
};

constexpr int kNearValue = 128;

std::vector<EndOfOrderPalette> endOfOrderPalettes() {
  std::vector<EndOfOrderPalette> all;
  const char* const channels[] = {"red", "green", "blue"};
  for (int channel = 0; channel < 3; ++channel) {
    for (const bool high : {false, true}) {
      const int end = high ? 255 : 0, inward = high ? -1 : 1;
      // An entry of `value` in the channel, `a` and `b` in the next two.
      auto at = [channel](int value, int a, int b) {
        int c[3];
        c[channel] = value;
        c[(channel + 1) % 3] = a;
        c[(channel + 2) % 3] = b;
        return entry(c[0], c[1], c[2]);
      };
      Palette rest = palettes::random(40 + 2 * channel + high);
      for (RGBQUAD& e : rest) {
        e = at(100 + (e.rgbRed + e.rgbGreen + e.rgbBlue) % 56, e.rgbGreen, e.rgbBlue);
      }
      // A block of far entries at the end, the near one a step inward.
      Palette pastEnd = rest;
      for (int i = 0; i < rav::palette::kScoredBlock; ++i) pastEnd[i] = at(end, 255 - end, 0);
      pastEnd[200] = at(end + inward, kNearValue, kNearValue);
      all.push_back(
          {{std::string("pastEnd_") + channels[channel] + (high ? "_high" : "_low"), pastEnd},
           channel,
           high});
      // 70 entries at the end value; the order's block of 64 takes the
      // lowest indices at 0 and the highest at 255, the near ones lie past it.
      Palette ties = rest;
      for (int i = 0; i < 70; ++i) ties[i] = at(end, 255 - end, end);
      const int nearFirst = high ? 0 : rav::palette::kScoredBlock;
      for (int i = nearFirst; i < nearFirst + 6; ++i) ties[i] = at(end, kNearValue + 5, kNearValue);
      ties[nearFirst + 1] = ties[nearFirst + 3] = at(end, kNearValue, kNearValue);
      all.push_back(
          {{std::string("tiesAtEnd_") + channels[channel] + (high ? "_high" : "_low"), ties},
           channel,
           high});
    }
  }
  return all;
}

// Convert's search outside 0..255 answers as the straightforward search over
// the whole scored range, whichever entry it is given as the guess (one near
// enough for the few entries nearest in one channel to hold the answer, or
// one too far for that), narrowed or not.
TEST_P(PaletteKernelsOf, OutOfRangeSearchMatchesTheStraightforwardSearchWhateverTheGuess) {
  if (kernels().nearestByScore == nullptr) GTEST_SKIP() << "no scored search";
  std::mt19937 generator(29);
  std::uniform_int_distribution<int> wide(rav::palette::kScoredLow, rav::palette::kScoredHigh);
  std::uniform_int_distribution<int> nearby(-80, 335);
  std::uniform_int_distribution<int> index(0, 255);
  const int edges[] = {rav::palette::kScoredLow, -1, 0, 255, 256, rav::palette::kScoredHigh};
  for (const bool narrowed : {false, true}) {
    rav::palette::PaletteKernels variant = kernels();
    variant.narrowsScoredSearch = narrowed;
    // Calls `colours` with a check of one colour against the search.
    auto checkColoursOf = [&](const NamedPalette& p, const auto& colours) {
      const RGBQUAD* palette = p.palette.data();
      rav::palette::OutOfRangeSearch search(palette, variant);
      colours([&](int r, int g, int b) {
        ASSERT_TRUE(search.covers(r, g, b));
        const unsigned char expected = reference::straightforwardNearest(palette, r, g, b);
        const int guesses[] = {expected, 0, 255, index(generator)};
        for (int guess : guesses) {
          ASSERT_EQ(expected, search.nearest(r, g, b, static_cast<unsigned char>(guess)))
              << p.name << (narrowed ? " narrowed " : " ") << r << "," << g << "," << b << " guess "
              << guess;
        }
      });
    };
    for (const NamedPalette& p : testPalettes()) {
      checkColoursOf(p, [&](const auto& expectSame) {
        for (int n = 0; n < 1000; ++n) {
          expectSame(wide(generator), wide(generator), wide(generator));
          expectSame(nearby(generator), nearby(generator), nearby(generator));
        }
        forEveryColourOf(edges, expectSame);
      });
    }
    for (const EndOfOrderPalette& p : endOfOrderPalettes()) {
      const int lows[] = {rav::palette::kScoredLow, -300, -40, -1};
      const int highs[] = {256, 295, 555, rav::palette::kScoredHigh};
      checkColoursOf(p.named, [&](const auto& expectSame) {
        for (const int out : p.high ? highs : lows) {
          for (const int a : {kNearValue - 3, kNearValue, kNearValue + 3}) {
            for (const int b : {kNearValue - 3, kNearValue, kNearValue + 3}) {
              int c[3];
              c[p.channel] = out;
              c[(p.channel + 1) % 3] = a;
              c[(p.channel + 2) % 3] = b;
              expectSame(c[0], c[1], c[2]);
            }
          }
        }
      });
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllSets, PaletteKernelsOf, testing::ValuesIn(kAllSets), setName);

// The scalar kernels run everywhere; x86-64 always has SSE2; every vector
// table has a scored search; the fastest set is available.
TEST(PaletteKernels, SetsAreAvailableAsTheirProcessorsAllow) {
  EXPECT_TRUE(rav::palette::isAvailable(InstructionSet::Scalar));
#if defined(__x86_64__)
  EXPECT_TRUE(rav::palette::isAvailable(InstructionSet::Sse2));
  EXPECT_NE(rav::palette::fastestPaletteKernels().nearestInBlock,
            rav::palette::paletteKernels(InstructionSet::Scalar).nearestInBlock);
#endif
  for (const InstructionSet set : kAllSets) {
    if (!rav::palette::isAvailable(set)) continue;
    const bool scores = set != InstructionSet::Scalar;
    EXPECT_EQ(rav::palette::paletteKernels(set).nearestByScore != nullptr, scores) << nameOf(set);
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
