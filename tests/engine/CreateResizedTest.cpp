/*
 * Checks what CreateResized returns for every pixel type: the size, type and palette of the
 * result, its pixel values at each quality, and the inputs for which it returns null. Most tests
 * call it through resized(), which fixes antialiasing on and the exact size asked for; tests of
 * the other two flags call the library directly. Sources are small synthetic images whose results
 * can be worked out by hand, and pixels are read back one at a time through pixelAt. Tests share
 * constants and helpers but no images, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BitmapPixels.h"
#include "PeakMemory.h"

namespace {

using bbTransformations::resizeType;
constexpr resizeType kNearest = bbTransformations::resizeNearest;
constexpr resizeType kBilinear = bbTransformations::resizeBilinear;
constexpr resizeType kHighQuality = bbTransformations::resizeHighQuality;
constexpr resizeType kQualities[] = {kNearest, kBilinear, kHighQuality};

// As Resize calls it: antialiased, exactly width x height.
BitmapPtr resized(const BitmapBuffer* source, uint32_t width, uint32_t height, resizeType type) {
  // CreateResized hands back a raw pointer, null when there is no image. BitmapPtr takes it over,
  // so a test compares it with nullptr before using it and never frees it by hand.
  return BitmapPtr(
      bbTransformations::CreateResized(source, width, height, type, true, nullptr, false));
}

// Type and size are compared first, so the loops only ask for coordinates that both images have.
// Palettes are not compared; samePalette does that.
bool samePixels(const BitmapBuffer& a, const BitmapBuffer& b) {
  if (a.imageType != b.imageType || a.width != b.width || a.height != b.height) return false;
  for (uint32_t y = 0; y < a.height; ++y)
    for (uint32_t x = 0; x < a.width; ++x)
      if (pixelAt(a, x, y) != pixelAt(b, x, y)) return false;
  return true;
}

// The values of a one-row grey image.
std::vector<uint32_t> rowOf(const BitmapBuffer& image) {
  std::vector<uint32_t> row;
  for (uint32_t x = 0; x < image.width; ++x)
    row.push_back(image.imageType == kBitmapGray16 ? level16At(image, x, 0) : pixelAt(image, x, 0));
  return row;
}

TEST(CreateResized, KeepsTheTypeAndPaletteAndSetsAuxToZero) {
  // From a 13 x 7 source these enlarge both sides, reduce both sides, keep the width while
  // reducing to one row, and reduce to one column while enlarging the height.
  const uint32_t sizes[][2] = {{29, 15}, {5, 3}, {13, 1}, {1, 20}};
  for (const int32_t type : kAllTypes) {
    for (const resizeType quality : kQualities) {
      for (const auto& size : sizes) {
        SCOPED_TRACE("type " + std::to_string(type) + ", quality " + std::to_string(quality) +
                     ", " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
        BitmapPtr source = patternedImage(13, 7, type);
        // A value other than 0, so that a result which copied the source's aux would fail the
        // check below.
        source->aux = 6;
        const BitmapPtr before(new BitmapBuffer(source.get()));
        const BitmapPtr result = resized(source.get(), size[0], size[1], quality);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->imageType, type);
        EXPECT_EQ(result->width, size[0]);
        EXPECT_EQ(result->height, size[1]);
        EXPECT_EQ(result->aux, 0u);
        EXPECT_TRUE(samePalette(*result, *source));
        // Whole rows are compared, 7 of RowBytes() each, so a change to padding bits or bytes of
        // the source would show as well.
        EXPECT_EQ(std::memcmp(source->pixels, before->pixels, 7 * source->RowBytes()), 0);
      }
    }
  }
}

TEST(CreateResized, NearestIsExactOnWholeFactors) {
  // Enlarging repeats each pixel factor x factor times; reducing takes the
  // pixel under each result pixel's centre, factor * i + factor / 2.
  for (const int32_t type : kAllTypes) {
    // One even and one odd factor. With 3 the centre of a result pixel lies inside a source pixel:
    // for i = 1 at 4.5, so pixel 4. With 2 it lies on the border between two: for i = 1 at 3.0,
    // and the later one, pixel 3, is expected.
    for (const uint32_t factor : {2u, 3u}) {
      SCOPED_TRACE("type " + std::to_string(type) + ", factor " + std::to_string(factor));
      const BitmapPtr small = patternedImage(5, 3, type);
      const BitmapPtr large = resized(small.get(), 5 * factor, 3 * factor, kNearest);
      ASSERT_NE(large, nullptr);
      // The integer division undoes the enlargement: with factor 3, result columns 6, 7 and 8 all
      // map to source column 2.
      for (uint32_t y = 0; y < large->height; ++y)
        for (uint32_t x = 0; x < large->width; ++x)
          ASSERT_EQ(pixelAt(*large, x, y), pixelAt(*small, x / factor, y / factor))
              << x << "," << y;

      const BitmapPtr big = patternedImage(5 * factor, 3 * factor, type);
      const BitmapPtr reduced = resized(big.get(), 5, 3, kNearest);
      ASSERT_NE(reduced, nullptr);
      for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 5; ++x)
          ASSERT_EQ(pixelAt(*reduced, x, y),
                    pixelAt(*big, factor * x + factor / 2, factor * y + factor / 2))
              << x << "," << y;
    }
  }
}

TEST(CreateResized, OneBitRowsOfTheResultLeaveThePaddingClear) {
  const BitmapPtr source = uniformImage(6, 2, kBitmapBW, 1);
  const BitmapPtr result = resized(source.get(), 11, 3, kNearest);
  ASSERT_NE(result, nullptr);
  for (uint32_t y = 0; y < 3; ++y) {
    // Eleven pixels take two bytes a row. The first byte holds eight set pixels; the second holds
    // the last three in its high bits, 1110 0000, and its five low bits are padding that must stay
    // 0.
    EXPECT_EQ(result->pixels[2 * y], 0xFF);
    EXPECT_EQ(result->pixels[2 * y + 1], 0xE0);
  }
}

TEST(CreateResized, InterpolatingQualitiesKeepAConstantImageConstant) {
  struct Constant {
    int32_t type;
    uint32_t value;
  };
  // The colour channels differ from each other, so swapped channels would fail too. The RGBA value
  // is partly transparent: weighting its colours by alpha and dividing the weight out again must
  // give back exactly the same bytes.
  const Constant constants[] = {{kBitmapRGB, 0xC86432},
                                {kBitmapRGBA, 0xC8643280},
                                {kBitmapGray, 201},
                                {kBitmapGray16, 0x9C1F}};
  // Source and result sizes; 51 x 34 to 71 x 22 and 7 x 7 to 5 x 5 are
  // reductions whose triangle weights the resampler must normalise.
  const uint32_t sizes[][4] = {{10, 10, 23, 7}, {10, 10, 3, 17},  {10, 10, 40, 40},
                               {10, 10, 1, 1},  {51, 34, 71, 22}, {7, 7, 5, 5}};
  for (const Constant& constant : constants) {
    for (const resizeType quality : {kBilinear, kHighQuality}) {
      for (const auto& size : sizes) {
        SCOPED_TRACE("type " + std::to_string(constant.type) + ", quality " +
                     std::to_string(quality) + ", " + std::to_string(size[0]) + "x" +
                     std::to_string(size[1]) + " to " + std::to_string(size[2]) + "x" +
                     std::to_string(size[3]));
        const BitmapPtr source = uniformImage(size[0], size[1], constant.type, constant.value);
        const BitmapPtr result = resized(source.get(), size[2], size[3], quality);
        ASSERT_NE(result, nullptr);
        // The comparison is exact: weights that add up to slightly more or less than one, or a
        // rounding step that loses a level, would shift the constant.
        for (uint32_t y = 0; y < result->height; ++y)
          for (uint32_t x = 0; x < result->width; ++x)
            ASSERT_EQ(pixelAt(*result, x, y), constant.value) << x << "," << y;
      }
    }
  }
}

TEST(CreateResized, BilinearInterpolatesBetweenPixelCentres) {
  // Result centres at source positions -0.25, 0.25, 0.75, 1.25; the edge
  // pixels extend outwards.
  BitmapPtr result = resized(rowImage(kBitmapGray, {0, 200}).get(), 4, 1, kBilinear);
  ASSERT_NE(result, nullptr);
  // At 0.25 the value is 0.75 * 0 + 0.25 * 200 = 50, at 0.75 it is 150. The two outer centres lie
  // beyond the source's pixel centres and take the edge values 0 and 200.
  EXPECT_EQ(rowOf(*result), (std::vector<uint32_t>{0, 50, 150, 200}));
  // The same weights on 16-bit levels. 40000 fits neither in 8 bits nor in a signed 16-bit number,
  // so a narrower intermediate value would show.
  result = resized(rowImage(kBitmapGray16, {0, 40000}).get(), 4, 1, kBilinear);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(rowOf(*result), (std::vector<uint32_t>{0, 10000, 30000, 40000}));
}

TEST(CreateResized, HighQualityIsTheCatmullRomBicubic) {
  // Enlarged three times, result pixels 4 and 7 lie on source pixels 1 and 2;
  // between them the Catmull-Rom curve through 0, 0, 100, 100 gives 29.6 and
  // 70.4 where a straight line gives 33.3 and 66.7.
  const BitmapPtr source = rowImage(kBitmapGray, {0, 0, 100, 100});
  const BitmapPtr bicubic = resized(source.get(), 12, 1, kHighQuality);
  const BitmapPtr bilinear = resized(source.get(), 12, 1, kBilinear);
  ASSERT_NE(bicubic, nullptr);
  ASSERT_NE(bilinear, nullptr);
  const std::vector<uint32_t> cubicRow = rowOf(*bicubic), linearRow = rowOf(*bilinear);
  // Result pixel 5 has its centre at 5.5 / 3 - 0.5 = 1.33 in source pixels. A third of the way
  // along, the Catmull-Rom weights of the last two source pixels are 1/3 and -1/27, which gives
  // 33.3 - 3.7 = 29.6. The negative outer weight is what tells this curve from the straight line.
  EXPECT_EQ(std::vector<uint32_t>(cubicRow.begin() + 4, cubicRow.begin() + 8),
            (std::vector<uint32_t>{0, 30, 70, 100}));
  EXPECT_EQ(std::vector<uint32_t>(linearRow.begin() + 4, linearRow.begin() + 8),
            (std::vector<uint32_t>{0, 33, 67, 100}));
}

TEST(CreateResized, ReducingACheckerboardFiltersItToEvenGrey) {
  // Pixels of 0 and 255 alternate. Filtered over the whole source area of
  // each result pixel, the board becomes an even mid-grey (by 2 exactly half
  // of the weight falls on bright pixels); point sampling would keep 0 and
  // 255.
  for (const int32_t type : {kBitmapGray, kBitmapRGB}) {
    // In RGB all three channels are equal, so the checks below need to look only at the lowest
    // one.
    const uint32_t bright = type == kBitmapGray ? 0xFF : 0xFFFFFF;
    BitmapPtr board(new BitmapBuffer(24, 24, type));
    for (uint32_t y = 0; y < 24; ++y)
      for (uint32_t x = 0; x < 24; ++x) setPixel(*board, x, y, (x + y) % 2 == 0 ? bright : 0);
    // Both factors divide 24, giving results of 12 x 12 and 8 x 8 pixels.
    for (const uint32_t factor : {2u, 3u}) {
      for (const resizeType quality : {kBilinear, kHighQuality}) {
        SCOPED_TRACE("type " + std::to_string(type) + ", factor " + std::to_string(factor) +
                     ", quality " + std::to_string(quality));
        // By 2 the tolerance only leaves room for rounding 127.5 to 127 or 128. By 3 the weights
        // cannot split evenly: triangle weights 1, 2, 3, 2, 1 in both directions put 41 of 81
        // parts on one colour, about 129 or 126, hence the tolerance of 3.
        const BitmapPtr result = resized(board.get(), 24 / factor, 24 / factor, quality);
        ASSERT_NE(result, nullptr);
        // (Two pixels in from the edge, where the extended edge pixels tip the
        // balance.)
        for (uint32_t y = 2; y + 2 < result->height; ++y)
          for (uint32_t x = 2; x + 2 < result->width; ++x)
            ASSERT_NEAR(double(pixelAt(*result, x, y) & 0xFF), 127.5, factor == 2 ? 0.5 : 3)
                << x << "," << y;
      }
      const BitmapPtr sampled = resized(board.get(), 24 / factor, 24 / factor, kNearest);
      ASSERT_NE(sampled, nullptr);
      for (uint32_t x = 0; x < sampled->width; ++x) {
        const uint32_t level = pixelAt(*sampled, x, 3) & 0xFF;
        EXPECT_TRUE(level == 0 || level == 0xFF) << level;
      }
    }
  }
}

TEST(CreateResized, ColoursAreWeightedByTheirAlpha) {
  // Opaque red beside transparent green: the transparent green does not tint
  // the half-transparent result.
  BitmapPtr source(new BitmapBuffer(2, 1, kBitmapRGBA));
  // Pixels are written as red, green, blue, alpha from the highest byte down.
  setPixel(*source, 0, 0, 0xFF0000FF);
  setPixel(*source, 1, 0, 0x00FF0000);
  for (const resizeType quality : {kBilinear, kHighQuality}) {
    const BitmapPtr result = resized(source.get(), 1, 1, quality);
    ASSERT_NE(result, nullptr);
    // The alpha is the plain mean of 255 and 0. The colour is divided by the summed alpha, so red
    // stays near 255; a plain mean of each channel would give about 127 for both red and green.
    const uint32_t pixel = pixelAt(*result, 0, 0);
    EXPECT_GE(pixel >> 24, 250u) << quality;
    EXPECT_LE(pixel >> 16 & 0xFF, 5u) << quality;
    EXPECT_NEAR(double(pixel & 0xFF), 127.5, 1) << quality;
  }
}

// A palette index is a name, not a quantity: blending indices 10 and 20 would give 15, an
// unrelated colour. One-bit pixels have no level between 0 and 1. So the quality asked for must
// make no difference, whether enlarging or reducing.
TEST(CreateResized, OneBitAndIndexedImagesAlwaysTakeTheNearestPixel) {
  for (const int32_t type : {kBitmapBW, kBitmapIndexed}) {
    const BitmapPtr source = patternedImage(17, 11, type);
    for (const auto& size : {std::pair<uint32_t, uint32_t>{40, 25}, {6, 4}}) {
      const BitmapPtr nearest = resized(source.get(), size.first, size.second, kNearest);
      for (const resizeType quality : {kBilinear, kHighQuality}) {
        const BitmapPtr result = resized(source.get(), size.first, size.second, quality);
        ASSERT_NE(result, nullptr);
        EXPECT_TRUE(samePixels(*result, *nearest)) << type << ", quality " << quality;
      }
    }
  }
}

TEST(CreateResized, KeepingTheAspectRatioFitsTheResultInside) {
  struct Fit {
    uint32_t sourceWidth, sourceHeight, width, height, fittedWidth, fittedHeight;
  };
  // The smaller of the two ratios scales both sides: 40 x 20 into 10 x 10 has ratios 0.25 and 0.5,
  // so 10 x 5. The same rule enlarges, as 400 x 200 shows. A side that would round to 0 becomes 1:
  // 3 x 1000 into 8 x 8 is 0.024 wide.
  const Fit fits[] = {
      {40, 20, 10, 10, 10, 5},      {40, 20, 100, 10, 20, 10}, {40, 20, 40, 20, 40, 20},
      {40, 20, 400, 300, 400, 200}, {30, 20, 10, 10, 10, 7},  // 6.67 rounds to 7
      {3, 1000, 8, 8, 1, 8},        {1000, 3, 8, 8, 8, 1},
  };
  for (const Fit& fit : fits) {
    SCOPED_TRACE(std::to_string(fit.sourceWidth) + "x" + std::to_string(fit.sourceHeight) +
                 " into " + std::to_string(fit.width) + "x" + std::to_string(fit.height));
    const BitmapPtr source = patternedImage(fit.sourceWidth, fit.sourceHeight, kBitmapGray);
    const BitmapPtr result(bbTransformations::CreateResized(source.get(), fit.width, fit.height,
                                                            kHighQuality, true, nullptr, true));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->width, fit.fittedWidth);
    EXPECT_EQ(result->height, fit.fittedHeight);
  }
}

TEST(CreateResized, WithoutAntialiasingAReductionTakesTheNearestPixel) {
  const BitmapPtr source = patternedImage(20, 12, kBitmapRGB);
  // Like resized(), but with antialiasing off.
  const auto unfiltered = [&](uint32_t width, uint32_t height, resizeType type) {
    return BitmapPtr(
        bbTransformations::CreateResized(source.get(), width, height, type, false, nullptr, false));
  };
  for (const resizeType quality : {kBilinear, kHighQuality}) {
    SCOPED_TRACE(quality);
    // Smaller in either direction: point sampling.
    for (const auto& size : {std::pair<uint32_t, uint32_t>{7, 5}, {40, 6}}) {
      const BitmapPtr result = unfiltered(size.first, size.second, quality);
      ASSERT_NE(result, nullptr);
      EXPECT_TRUE(samePixels(*result, *resized(source.get(), size.first, size.second, kNearest)));
    }
    // Larger: filtered as with antialiasing.
    const BitmapPtr larger = unfiltered(50, 30, quality);
    ASSERT_NE(larger, nullptr);
    EXPECT_TRUE(samePixels(*larger, *resized(source.get(), 50, 30, quality)));
    // Without this the comparison above could also hold if neither call filtered at all.
    EXPECT_FALSE(samePixels(*larger, *resized(source.get(), 50, 30, kNearest)));
  }
}

TEST(CreateResized, NoImageWhenNoneCanBeMade) {
  const BitmapPtr source = patternedImage(8, 8, kBitmapRGB);
  for (const resizeType quality : kQualities) {
    SCOPED_TRACE(quality);
    EXPECT_EQ(resized(nullptr, 8, 8, quality), nullptr);
    EXPECT_EQ(resized(source.get(), 0, 8, quality), nullptr);
    EXPECT_EQ(resized(source.get(), 8, 0, quality), nullptr);
    // Beyond the address space.
    EXPECT_EQ(resized(source.get(), 0xFFFFFFFFu, 0xFFFFFFFFu, quality), nullptr);
    // As RGB this is 4,831,838,208 bytes. Counted in 32 bits it would wrap to 536,870,912, a
    // buffer far too small for the row, so the size must be refused and not wrapped.
    EXPECT_EQ(resized(source.get(), 0x60000000u, 1, quality), nullptr);
    // A source without columns has no pixel to sample, even for a result of a valid size.
    const BitmapPtr empty(new BitmapBuffer(0, 4, kBitmapRGB));
    EXPECT_EQ(resized(empty.get(), 8, 8, quality), nullptr);
  }
  BitmapPtr unknown = patternedImage(8, 8, kBitmapGray);
  // The type is changed on a finished image, so the source is sound in all but its type.
  unknown->imageType = 9;
  EXPECT_EQ(resized(unknown.get(), 16, 16, kNearest), nullptr);
}

// A result of more than the 400,000,000 pixels the library makes is refused
// before any memory is taken for it. With the proportions kept, the fitted
// result counts, not the size asked for.
TEST(CreateResized, ResultsOverTheAreaGiveNoImageAndTakeNoMemory) {
  struct Size {
    uint32_t width, height;
    bool keepAspectRatio;
    uint32_t madeWidth, madeHeight;  // 0: no image
  };
  // The 2 x 1 source makes fitted results twice as wide as high. 80 x 100000000 is far over the
  // area as asked but is made as 80 x 40, while 40000 x 40000 still comes to 800,000,000 pixels
  // when fitted. 400000001 x 1 is over by a single pixel.
  const Size sizes[] = {
      {20001, 20000, false, 0, 0},   {20000, 20001, false, 0, 0},
      {40000, 10001, false, 0, 0},   {400000001, 1, false, 0, 0},
      {1, 400000001, false, 0, 0},   {40000, 40000, true, 0, 0},  // fitted 40000 x 20000
      {80, 100000000, true, 80, 40}, {0xFFFFFFFFu, 2, true, 4, 2},
  };
  // Well below the cost of a wrongly made result: just over the area, a grey image alone takes
  // about 390,000 KiB.
  constexpr long kPeakAllowanceKiB = 64 * 1024;
  const BitmapPtr source = patternedImage(2, 1, kBitmapGray);
  // Read after the source exists and before the first call, so every check in the loop is measured
  // from the same base.
  const long before = peakMemoryKiB();
  const long reservedBefore = peakReservedMemoryKiB();
  EXPECT_GT(before, 0);
  EXPECT_GT(reservedBefore, 0);
  for (const resizeType quality : kQualities) {
    for (const Size& size : sizes) {
      SCOPED_TRACE("quality " + std::to_string(quality) + ", " + std::to_string(size.width) + "x" +
                   std::to_string(size.height));
      const BitmapPtr result(bbTransformations::CreateResized(
          source.get(), size.width, size.height, quality, true, nullptr, size.keepAspectRatio));
      // Checked before the result is looked at, so refused and made sizes are held to the same
      // limit.
      EXPECT_LT(peakMemoryKiB(), before + kPeakAllowanceKiB);
      EXPECT_LT(peakReservedMemoryKiB(), reservedBefore + kPeakAllowanceKiB);
      if (size.madeWidth == 0) {
        EXPECT_EQ(result, nullptr);
        continue;
      }
      ASSERT_NE(result, nullptr);
      EXPECT_EQ(result->width, size.madeWidth);
      EXPECT_EQ(result->height, size.madeHeight);
    }
  }
}

TEST(CreateResized, FilteringRefusesWhatItsResamplerCannotAddress) {
  // A 100,000-row column reduced to 8 rows of 40,000 pixels: each result row
  // would gather 12,500 source rows, more working memory than the filter can
  // count. Taking the nearest pixel needs none of it.
  const BitmapPtr column(new BitmapBuffer(1, 100000, kBitmapGray));
  // The result has only 320,000 pixels, far below the area limit, so the refusal comes from the
  // filter's needs and not from the result's size. The nearest-pixel call below makes the same
  // size.
  EXPECT_EQ(resized(column.get(), 40000, 8, kHighQuality), nullptr);
  EXPECT_EQ(resized(column.get(), 40000, 8, kBilinear), nullptr);
  const BitmapPtr sampled = resized(column.get(), 40000, 8, kNearest);
  ASSERT_NE(sampled, nullptr);
  EXPECT_EQ(sampled->width, 40000u);
}

}  // namespace
