#include <gtest/gtest.h>

#include <string>

#include "BitmapPixels.h"
#include "PeakMemory.h"
#include "RotatedCanvas.h"

namespace {

// The raw result goes straight into a BitmapPtr, so a refused rotation shows up as a null pointer,
// which each test asserts against before it reads the image.
BitmapPtr rotated(const BitmapPtr& source, double angle) {
  return BitmapPtr(bbTransformations::CreateRotated(source.get(), angle, nullptr));
}

// A bright value of each type, and whether the type is sampled bilinearly.
struct TypeCase {
  int32_t type;
  // Must not be 0, because the tests tell covered pixels from the empty canvas by comparing with
  // 0.
  uint32_t bright;
  bool bilinear;
};
constexpr TypeCase kTypeCases[] = {{kBitmapRGB, 0xC86432, true}, {kBitmapRGBA, 0xC86432FF, true},
                                   {kBitmapGray, 200, true},     {kBitmapGray16, 0xC8A0, true},
                                   {kBitmapBW, 1, false},        {kBitmapIndexed, 200, false}};

TEST(FreeRotation, CanvasHoldsTheWholeTurnedPicture) {
  struct Size {
    uint32_t width, height;
    double angle;
    uint32_t canvasWidth, canvasHeight;
  };
  // A side is the sum of both source sides projected on it, rounded up: 20 x 10 by 30 degrees
  // gives 20 * 0.866 + 10 * 0.5 = 22.32, so 23, and 20 * 0.5 + 10 * 0.866 = 18.66, so 19.
  const Size sizes[] = {
      {10, 10, 45, 15, 15},   // 14.14
      {20, 10, 30, 23, 19},   // 22.32 x 18.66
      {20, 10, -30, 23, 19},  //
      {20, 10, 120, 19, 23},  // 18.66 x 22.32
      {20, 10, 390, 23, 19},  // as 30
      {1, 1, 45, 2, 2},       // 1.41
      {7, 3, 60, 7, 8},       // 6.1 x 7.56
  };
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " by " +
                 std::to_string(size.angle));
    const BitmapPtr result =
        rotated(patternedImage(size.width, size.height, kBitmapRGB), size.angle);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->width, size.canvasWidth);
    EXPECT_EQ(result->height, size.canvasHeight);
    EXPECT_EQ(result->imageType, kBitmapRGB);
  }
}

// The canvas is allowed up to the area the library makes, 400,000,000 pixels,
// and refused above it, whatever the angle's sign or turns.
TEST(FreeRotation, CanvasIsAllowedUpToTheResultArea) {
  struct Turn {
    uint32_t width, height;
    double angle;
    bool allowed;
    uint32_t canvasWidth, canvasHeight;  // when allowed
  };
  const Turn turns[] = {
      {19999, 19999, 0.0001, true, 20000, 20000},  // exactly the area
      {14142, 14142, 45, true, 20000, 20000},      // 19999.81
      {14142, 14142, -135, true, 20000, 20000},    //
      {40000, 8, 0.5, true, 39999, 358},           // 39998.55 x 357.06
      {20000, 19999, 0.0001, false, 0, 0},         // 20001 x 20000
      {19999, 20000, 0.0001, false, 0, 0},         // 20000 x 20001
      {14143, 14142, 45, false, 0, 0},             // 20001 x 20001
      {40000, 8, 45, false, 0, 0},                 // 28290 x 28290
      {40000, 8, -45, false, 0, 0},                //
      {40000, 8, 405, false, 0, 0},                // as 45
      {40000, 8, 30, false, 0, 0},                 // 34646 x 20007
      {400000000, 1, 0.0000001, false, 0, 0},      // 400000000 x 2
  };
  for (const Turn& turn : turns) {
    SCOPED_TRACE(std::to_string(turn.width) + "x" + std::to_string(turn.height) + " by " +
                 std::to_string(turn.angle));
    RotatedCanvas canvas{};
    ASSERT_EQ(rotatedCanvas(turn.width, turn.height, turn.angle, canvas), turn.allowed);
    if (!turn.allowed) continue;
    EXPECT_EQ(canvas.width, turn.canvasWidth);
    EXPECT_EQ(canvas.height, turn.canvasHeight);
  }
}

// A 40000 x 8 strip (a PNG file of about a kilobyte) turned by 45 degrees
// would need a canvas of 28290 x 28290 pixels, 2.4 GB as RGB: refused before
// any of it is taken. Barely turned, the strip fits the area and is made.
TEST(FreeRotation, ACanvasOverTheAreaGivesNoImageAndTakesNoMemory) {
  constexpr long kPeakAllowanceKiB = 64 * 1024;
  for (const TypeCase& t : kTypeCases) {
    SCOPED_TRACE(t.type);
    const BitmapPtr strip = uniformImage(40000, 8, t.type, t.bright);
    const long before = peakMemoryKiB();
    const long reservedBefore = peakReservedMemoryKiB();
    EXPECT_GT(before, 0);
    EXPECT_GT(reservedBefore, 0);
    for (const double angle : {45.0, -45.0, 405.0, 30.0}) {
      EXPECT_EQ(rotated(strip, angle), nullptr) << angle;
      EXPECT_LT(peakMemoryKiB(), before + kPeakAllowanceKiB) << angle;
      EXPECT_LT(peakReservedMemoryKiB(), reservedBefore + kPeakAllowanceKiB) << angle;
    }
  }
  const BitmapPtr turned = rotated(uniformImage(40000, 8, kBitmapBW, 1), 0.5);
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->width, 39999u);
  EXPECT_EQ(turned->height, 358u);
}

TEST(FreeRotation, CentreStaysAndUncoveredCornersAreZero) {
  for (const TypeCase& t : kTypeCases) {
    SCOPED_TRACE(t.type);
    // 9 x 9 at 30 degrees: a 13 x 13 canvas whose centre pixel samples the
    // source's centre pixel exactly.
    BitmapPtr source = uniformImage(9, 9, t.type, t.bright);
    // Gives the palette an entry of its own, at the index the picture uses, for samePalette to
    // compare below.
    if (source->palette != nullptr) source->palette[200] = BitmapColor{1, 2, 3};
    const BitmapPtr result = rotated(source, 30);
    ASSERT_NE(result, nullptr);
    // 9 * (0.866 + 0.5) = 12.29 rounds up to 13. Both sides are odd, so source pixel 4, 4 and
    // canvas pixel 6, 6 are exact centres.
    ASSERT_EQ(result->width, 13u);
    ASSERT_EQ(result->height, 13u);
    EXPECT_EQ(result->imageType, t.type);
    EXPECT_TRUE(samePalette(*result, *source));
    EXPECT_EQ(pixelAt(*result, 6, 6), t.bright);
    // A corner pixel lies 6 * 1.414 = 8.49 from the centre, while the source reaches at most 4.5 *
    // 1.414 = 6.36.
    for (const uint32_t corner : {0u, 12u}) {
      EXPECT_EQ(pixelAt(*result, corner, 0), 0u);
      EXPECT_EQ(pixelAt(*result, corner, 12), 0u);
    }
  }
}

TEST(FreeRotation, CoveredPixelsOfAUniformPictureKeepItsValue) {
  for (const TypeCase& t : kTypeCases) {
    SCOPED_TRACE(t.type);
    const BitmapPtr result = rotated(uniformImage(16, 10, t.type, t.bright), 17);
    ASSERT_NE(result, nullptr);
    uint32_t covered = 0;
    for (uint32_t y = 0; y < result->height; ++y) {
      for (uint32_t x = 0; x < result->width; ++x) {
        const uint32_t value = pixelAt(*result, x, y);
        // Holds for the bilinear types too: equal neighbours must interpolate to exactly the same
        // value, without losing a level to rounding, and edge pixels must not fade into the empty
        // canvas.
        ASSERT_TRUE(value == 0 || value == t.bright) << x << "," << y << ": " << value;
        covered += value == t.bright ? 1 : 0;
      }
    }
    // The turned picture covers about as many pixels as the source has.
    EXPECT_NEAR(covered, 160.0, 16.0);
  }
}

TEST(FreeRotation, BilinearTypesBlendAndNearestTypesDoNot) {
  for (const TypeCase& t : kTypeCases) {
    SCOPED_TRACE(t.type);
    // Left half 0, right half bright.
    BitmapPtr source(new BitmapBuffer(12, 12, t.type));
    // Only the right half is written, so the left one relies on a new BitmapBuffer starting out as
    // zeros.
    for (uint32_t y = 0; y < 12; ++y)
      for (uint32_t x = 6; x < 12; ++x) setPixel(*source, x, y, t.bright);
    const BitmapPtr result = rotated(source, 20);
    ASSERT_NE(result, nullptr);
    bool blended = false;
    for (uint32_t y = 0; y < result->height; ++y) {
      for (uint32_t x = 0; x < result->width; ++x) {
        const uint32_t value = pixelAt(*result, x, y);
        // One value that is neither of the two source values is enough to prove interpolation.
        blended = blended || (value != 0 && value != t.bright);
      }
    }
    // Checks both directions: for an indexed picture a blend would be wrong, since the average of
    // two palette indices names an unrelated colour.
    EXPECT_EQ(blended, t.bilinear);
  }
}

TEST(FreeRotation, TurnsCounterClockwiseWithRowZeroOnTop) {
  // A 3 x 3 marker right of the centre ends up above and right of the canvas
  // centre after 45 degrees, and below and right after -45 degrees.
  for (const double angle : {45.0, -45.0}) {
    BitmapPtr source(new BitmapBuffer(21, 21, kBitmapIndexed));
    // Indexed pixels take one byte each, so y * 21 + x addresses them directly. The type is
    // sampled without blending, which lets the search below look for exactly 9.
    for (uint32_t y = 9; y <= 11; ++y)
      for (uint32_t x = 18; x <= 20; ++x) source->pixels[y * 21 + x] = 9;
    const BitmapPtr result = rotated(source, angle);
    ASSERT_NE(result, nullptr);
    // 21 * 1.414 = 29.7 rounds up to 30, which puts the canvas centre at pixel index 14.5.
    ASSERT_EQ(result->width, 30u);
    double found = 0, sumX = 0, sumY = 0;
    for (uint32_t y = 0; y < result->height; ++y) {
      for (uint32_t x = 0; x < result->width; ++x) {
        if (pixelAt(*result, x, y) != 9) continue;
        ++found;
        sumX += x;
        sumY += y;
      }
    }
    // Keeps the averages below from dividing by zero or resting on a few stray pixels; the marker
    // has 9 pixels.
    ASSERT_GT(found, 4);
    // The marker's centre, 9 pixels right of the source's centre, lands at the
    // canvas centre plus 9 * (cos 45, -/+ sin 45), in pixel indices
    // (20.9, 8.1) or (20.9, 20.9).
    EXPECT_NEAR(sumX / found, 20.9, 0.75) << angle;
    // Rows count downwards, so a counter-clockwise turn lowers y: 14.5 - 9 * 0.707 = 8.1.
    EXPECT_NEAR(sumY / found, angle > 0 ? 8.1 : 20.9, 0.75) << angle;
  }
}

TEST(FreeRotation, ResultIsANewImageAndTheSourceIsUnchanged) {
  const BitmapPtr source = patternedImage(10, 6, kBitmapRGBA);
  // A value other than 0 shows below that the result does not inherit aux.
  source->aux = 3;
  const BitmapPtr before(new BitmapBuffer(source.get()));
  const BitmapPtr result = rotated(source, 33.3);
  ASSERT_NE(result, nullptr);
  EXPECT_NE(result->pixels, source->pixels);
  EXPECT_EQ(result->aux, 0u);
  EXPECT_EQ(std::memcmp(source->pixels, before->pixels, source->height * source->RowBytes()), 0);
}

}  // namespace
