#include <gtest/gtest.h>
#include <rav_Transform/ColorMath.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "ColorMathPalettes.h"
#include "ColorMathReference.h"

using palettes::entry;
using palettes::Palette;

namespace {

// Entry 0 black, all others red 8, green 4, blue 8.
Palette blackAndNearBlack() {
  Palette p = palettes::filled(entry(8, 4, 8));
  p[0] = entry(0, 0, 0);
  return p;
}

// Every colour of every cell answers what the exact search gives for the
// cell's corner; checked at the corner and at the cell's lowest colour.
void expectTableMatchesStraightforward(CColorMath& matcher, const Palette& palette) {
  const std::vector<unsigned char> expected = reference::straightforwardTable(palette.data());
  for (int blue = 0; blue < 256; blue += 8) {
    for (int green = 0; green < 256; green += 4) {
      for (int red = 0; red < 256; red += 8) {
        const unsigned char want = expected[reference::tableKey(red, green, blue)];
        ASSERT_EQ(want, matcher.GetNearestColor(red, green, blue))
            << red << "," << green << "," << blue;
        ASSERT_EQ(want, matcher.GetNearestColorUI(red + 7, green + 3, blue + 7));
      }
    }
  }
}

}  // namespace

TEST(ColorMath, TableAnswersForTheCellCornerWhileTheSearchAnswersForTheColour) {
  Palette p = blackAndNearBlack();
  CColorMath matcher;
  matcher.SetPalette(p.data());
  EXPECT_EQ(1, matcher.GetNearestColor(0, 0, 0));     // table: corner (7, 3, 7)
  EXPECT_EQ(0, matcher.GetNearestColor(-1, 0, 0));    // exact search
  EXPECT_EQ(1, matcher.GetNearestColorUI(-1, 0, 0));  // clamped to black, table
}

TEST(ColorMath, SearchStartsJustOutsideTheByteRange) {
  // At (255, 255, 255) entries 0 and 1 are equally near, entry 0 wins; at 256
  // entry 1 is nearer.
  Palette p = palettes::filled(entry(0, 0, 0));
  p[0] = entry(254, 255, 255);
  p[1] = entry(255, 255, 254);
  CColorMath matcher;
  matcher.SetPalette(p.data());
  EXPECT_EQ(0, matcher.GetNearestColor(255, 255, 255));
  EXPECT_EQ(1, matcher.GetNearestColor(256, 255, 255));
  EXPECT_EQ(0, matcher.GetNearestColorUI(256, 255, 255));
  EXPECT_EQ(0, matcher.GetNearestColorUI(100000, 100000, 100000));
}

TEST(ColorMath, TiesGoToTheLowestIndexWhateverTheReservedByte) {
  Palette p = palettes::filled(entry(255, 0, 255));
  p[3] = entry(100, 100, 100, 255);
  p[7] = entry(100, 100, 100, 0);
  p[9] = entry(100, 100, 100, 17);
  CColorMath matcher;
  matcher.SetPalette(p.data());
  EXPECT_EQ(3, matcher.GetNearestColor(103, 99, 103));
  EXPECT_EQ(3, matcher.GetNearestColor(100, -20, 100));
  // The reserved byte never decides: only it differs between 3 and 7 here.
  p[3] = entry(100, 100, 100, 0);
  p[7] = entry(100, 100, 100, 255);
  matcher.SetPalette(p.data());
  EXPECT_EQ(3, matcher.GetNearestColor(100, -20, 100));
}

TEST(ColorMath, TableStaysStaleUntilSetPaletteRebuildsIt) {
  Palette p = blackAndNearBlack();
  CColorMath matcher;
  matcher.SetPalette(p.data());
  matcher.GetPalette()[5] = entry(200, 100, 50, 9);

  const RGBQUAD seen = matcher[5];
  EXPECT_EQ(200, seen.rgbRed);
  EXPECT_EQ(100, seen.rgbGreen);
  EXPECT_EQ(50, seen.rgbBlue);
  EXPECT_EQ(9, seen.rgbReserved);
  EXPECT_EQ(1, matcher.GetNearestColor(207, 103, 55));   // the old table
  EXPECT_EQ(5, matcher.GetNearestColor(207, 103, 256));  // the search sees the entry
  EXPECT_EQ(1, matcher.GetNearestColorUI(207, 103, 256));

  matcher.SetPalette(nullptr);
  EXPECT_EQ(5, matcher.GetNearestColor(207, 103, 55));
  EXPECT_EQ(5, matcher.GetNearestColorUI(207, 103, 256));
  EXPECT_EQ(200, matcher[5].rgbRed);
}

TEST(ColorMath, SetPaletteCopiesAllFourBytesAndAcceptsItsOwnPalette) {
  Palette p = palettes::random(7);
  CColorMath matcher;
  matcher.SetPalette(p.data());
  p[0] = entry(1, 2, 3, 4);  // the object keeps its own copy
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD e = matcher[i];
    const RGBQUAD want = palettes::random(7)[i];
    ASSERT_EQ(0, std::memcmp(&want, &e, sizeof e)) << i;
  }
  matcher.SetPalette(matcher.GetPalette());
  expectTableMatchesStraightforward(matcher, palettes::random(7));
}

TEST(ColorMath, EntryOutsideThePaletteReadsAsZero) {
  Palette p = palettes::filled(entry(9, 9, 9, 9));
  CColorMath matcher;
  matcher.SetPalette(p.data());
  for (int index : {-1, 256, INT32_MIN, INT32_MAX}) {
    const RGBQUAD e = matcher[index];
    EXPECT_EQ(0, e.rgbRed + e.rgbGreen + e.rgbBlue + e.rgbReserved) << index;
  }
  EXPECT_EQ(9, matcher[255].rgbReserved);
}

// Until a palette is given, the palette is black and the table answers 0; a
// heap block of the table's size, dirtied and freed first, is what a
// non-zeroing allocation would hand back.
TEST(ColorMath, StartsWithABlackPaletteAndATableOfZeros) {
  { std::vector<unsigned char> dirty(65536, 0xAB); }
  CColorMath matcher;
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD e = matcher[i];
    ASSERT_EQ(0, e.rgbRed + e.rgbGreen + e.rgbBlue + e.rgbReserved) << i;
  }
  for (int colour = 0; colour < 65536; colour += 7)
    ASSERT_EQ(0, matcher.GetNearestColorUI(colour & 255, colour >> 8, colour & 63)) << colour;
  matcher.SetPalette(nullptr);
  expectTableMatchesStraightforward(matcher, palettes::filled(entry(0, 0, 0)));
}

TEST(ColorMath, EveryCellMatchesTheStraightforwardSearch) {
  CColorMath matcher;
  for (const Palette& p : {palettes::random(1), palettes::random(2), palettes::uniform332(),
                           palettes::cubeAndGreys(), blackAndNearBlack()}) {
    Palette copy = p;
    matcher.SetPalette(copy.data());
    expectTableMatchesStraightforward(matcher, p);
  }
}

// Far outside 0..255 the unsigned sums wrap and the early exits decide; the
// answer must be the straightforward search's to the bit.
TEST(ColorMath, SearchOutsideTheByteRangeMatchesTheStraightforwardSearch) {
  std::mt19937 generator(42);
  std::uniform_int_distribution<int> wide(-30000, 30000);
  std::uniform_int_distribution<int> nearby(-300, 560);
  const std::vector<int> extremes = {-30000, -26754,    -26499,    -256,  -1,    256,    26754,
                                     30000,  INT32_MIN, INT32_MAX, 65535, 65536, -65536, 46341};
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    Palette p = seed == 4 ? palettes::uniform332() : palettes::random(seed);
    CColorMath matcher;
    matcher.SetPalette(p.data());
    auto expectSame = [&](int r, int g, int b) {
      if (r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255) return;
      ASSERT_EQ(reference::straightforwardNearest(p.data(), r, g, b),
                matcher.GetNearestColor(r, g, b))
          << r << "," << g << "," << b;
    };
    for (int n = 0; n < 20000; ++n) {
      expectSame(wide(generator), wide(generator), wide(generator));
      expectSame(nearby(generator), nearby(generator), nearby(generator));
      expectSame(wide(generator), nearby(generator) / 4, nearby(generator));
    }
    for (int r : extremes) {
      for (int g : extremes) {
        for (int b : {-30000, -1, 0, 128, 255, 256, 30000, INT32_MIN, INT32_MAX})
          expectSame(r, g, b);
      }
    }
  }
}

// Within +-26,754 of every entry no sum wraps: the search then finds the
// lowest-index entry at the smallest true distance.
TEST(ColorMath, SearchFindsTheTrueNearestWhileSumsDoNotWrap) {
  Palette p = palettes::random(11);
  CColorMath matcher;
  matcher.SetPalette(p.data());
  std::mt19937 generator(5);
  std::uniform_int_distribution<int> range(-26499, 26754);
  for (int n = 0; n < 20000; ++n) {
    const int r = range(generator), g = range(generator), b = -1 - n % 3000;
    int64_t best = INT64_MAX;
    int bestIndex = 0;
    for (int i = 0; i < 256; ++i) {
      const int64_t dr = r - p[i].rgbRed, dg = g - p[i].rgbGreen, db = b - p[i].rgbBlue;
      const int64_t d = dr * dr + dg * dg + db * db;
      if (d < best) {
        best = d;
        bestIndex = i;
      }
    }
    ASSERT_EQ(bestIndex, matcher.GetNearestColor(r, g, b)) << r << "," << g << "," << b;
  }
}
