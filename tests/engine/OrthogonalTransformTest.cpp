/*
 * Checks turns by multiples of 90 degrees and the two flips, for each image type and a range of
 * sizes, against the CImageTransform kernels. A kernel is run once on a 24-bit map whose pixels
 * hold their own index, which tells for each destination pixel where it came from. The same
 * mapping must then hold for the bbTransformations result, whatever the pixel format. Small
 * pictures with written-out results fix the actual directions, which a comparison with the kernels
 * alone would not, and the last tests cover empty, null and non-finite input.
 */
#include <gtest/gtest.h>
#include <rav_Transform/ImageTransform.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "BitmapPixels.h"

namespace {

using Kernel = uint32_t (*)(uint32_t, uint32_t, uint32_t, unsigned char*, unsigned char*);
using Transformation = std::function<BitmapBuffer*(const BitmapBuffer*)>;

struct Case {
  std::string name;
  Transformation transform;
  Kernel kernel;  // null: the image is copied unchanged
  // True for quarter turns, where the result is as wide as the source is high.
  bool swapsSides;
};

Transformation rotatedBy(double angle) {
  // Captures the angle by value, because the function is called long after rotatedBy has returned.
  return [angle](const BitmapBuffer* source) {
    return bbTransformations::CreateRotated(source, angle, nullptr);
  };
}

std::vector<Case> cases() {
  const auto flipV = [](const BitmapBuffer* s) {
    return bbTransformations::CreateFlipV(s, nullptr);
  };
  const auto flipH = [](const BitmapBuffer* s) {
    return bbTransformations::CreateFlipH(s, nullptr);
  };
  // Angles are reduced to one turn first: -90 is 270, 450 is 90, and 900 is two turns and 180. 1e6
  // * 90 is exactly 250000 turns, so 270 remains. Whole turns, and zero of either sign, have no
  // kernel and expect a plain copy.
  return {
      {"Rotate 90", rotatedBy(90), &CImageTransform::Rotate90, true},
      {"Rotate 180", rotatedBy(180), &CImageTransform::Rotate180, false},
      {"Rotate 270", rotatedBy(270), &CImageTransform::Rotate270, true},
      {"Rotate -90", rotatedBy(-90), &CImageTransform::Rotate270, true},
      {"Rotate -180", rotatedBy(-180), &CImageTransform::Rotate180, false},
      {"Rotate -270", rotatedBy(-270), &CImageTransform::Rotate90, true},
      {"Rotate 450", rotatedBy(450), &CImageTransform::Rotate90, true},
      {"Rotate -450", rotatedBy(-450), &CImageTransform::Rotate270, true},
      {"Rotate 900", rotatedBy(900), &CImageTransform::Rotate180, false},
      {"Rotate 1e6 * 90 + 270", rotatedBy(1e6 * 90 + 270), &CImageTransform::Rotate270, true},
      {"Rotate 0", rotatedBy(0), nullptr, false},
      {"Rotate -0", rotatedBy(-0.0), nullptr, false},
      {"Rotate 360", rotatedBy(360), nullptr, false},
      {"Rotate -720", rotatedBy(-720), nullptr, false},
      {"VerticalFlip", flipV, &CImageTransform::VerticalFlip, false},
      {"HorizontalFlip", flipH, &CImageTransform::HorizontalFlip, false},
  };
}

// Where each destination pixel comes from, as the kernel maps it: a 24-bit map
// whose pixels hold their own index, moved by the kernel.
std::vector<uint32_t> sourceIndices(Kernel kernel, uint32_t width, uint32_t height) {
  const std::size_t count = std::size_t{width} * height;
  std::vector<unsigned char> map(3 * count), moved(3 * count);
  for (std::size_t i = 0; i < count; ++i) {
    // The index is split over the three bytes with the highest first, and put together in the same
    // order below. This leaves room for 2^24 pixels, far more than the sizes tested.
    map[3 * i] = static_cast<unsigned char>(i >> 16);
    map[3 * i + 1] = static_cast<unsigned char>(i >> 8);
    map[3 * i + 2] = static_cast<unsigned char>(i);
  }
  // Without a kernel each pixel is its own source.
  if (kernel != nullptr)
    kernel(width, height, 24, map.data(), moved.data());
  else
    moved = map;
  std::vector<uint32_t> indices(count);
  for (std::size_t i = 0; i < count; ++i)
    indices[i] = uint32_t{moved[3 * i]} << 16 | uint32_t{moved[3 * i + 1]} << 8 | moved[3 * i + 2];
  return indices;
}

TEST(OrthogonalTransform, EveryTypeAndSizeMovesPixelsAsTheKernelDoes) {
  // Widths below, above and at a multiple of 8 give 1-bit rows that end within a byte as well as
  // on its edge, before and after the sides are swapped.
  const uint32_t sizes[][2] = {{1, 1}, {1, 6}, {6, 1}, {9, 4}, {13, 7}, {16, 3}};
  for (const Case& c : cases()) {
    for (const int32_t type : kAllTypes) {
      for (const auto& size : sizes) {
        SCOPED_TRACE(c.name + ", type " + std::to_string(type) + ", " + std::to_string(size[0]) +
                     "x" + std::to_string(size[1]));
        const BitmapPtr source = patternedImage(size[0], size[1], type);
        // Set so that the check for 0 below shows that aux is not carried over.
        source->aux = 5;
        const BitmapPtr before(new BitmapBuffer(source.get()));
        const BitmapPtr result(c.transform(source.get()));
        ASSERT_NE(result, nullptr);
        // Even a turn by 0 or 360 degrees must give a new image, as source and result are each
        // owned by a BitmapPtr of their own.
        ASSERT_NE(result.get(), source.get());
        EXPECT_EQ(result->imageType, type);
        EXPECT_EQ(result->width, c.swapsSides ? size[1] : size[0]);
        EXPECT_EQ(result->height, c.swapsSides ? size[0] : size[1]);
        EXPECT_EQ(result->aux, 0u);
        EXPECT_TRUE(samePalette(*result, *source));
        const std::vector<uint32_t> from = sourceIndices(c.kernel, size[0], size[1]);
        for (uint32_t y = 0; y < result->height; ++y) {
          for (uint32_t x = 0; x < result->width; ++x) {
            // The map has the result's layout, but the index it holds counts pixels in the source,
            // so the source's width splits it: in a 13 x 7 source, index 30 is column 4 of row 2.
            const uint32_t index = from[std::size_t{y} * result->width + x];
            ASSERT_EQ(pixelAt(*result, x, y), pixelAt(*source, index % size[0], index / size[0]))
                << "at " << x << "," << y;
          }
        }
        // 1-bit rows end in padding bits, which stay clear.
        if (type == kBitmapBW && result->width % 8 != 0) {
          // At a width of 13 the last byte holds 5 pixels, and 0xFF >> 5 = 0x07 picks the 3 bits
          // left over. Widths that are multiples of 8 are left out above, since the mask would
          // then cover real pixels.
          for (uint32_t y = 0; y < result->height; ++y)
            EXPECT_EQ(
                result->pixels[(y + 1) * result->RowBytes() - 1] & (0xFFu >> (result->width % 8)),
                0u);
        }
        EXPECT_EQ(std::memcmp(source->pixels, before->pixels, source->height * source->RowBytes()),
                  0);
      }
    }
  }
}

TEST(OrthogonalTransform, QuarterTurnIsCounterClockwiseWithRowZeroOnTop) {
  // 3 x 2 grey:  1 2 3      turned a quarter counter-clockwise:  3 6
  //              4 5 6                                            2 5
  //                                                               1 4
  BitmapPtr source(new BitmapBuffer(3, 2, kBitmapGray));
  for (uint32_t i = 0; i < 6; ++i) source->pixels[i] = static_cast<unsigned char>(i + 1);
  const BitmapPtr turned(bbTransformations::CreateRotated(source.get(), 90, nullptr));
  ASSERT_NE(turned, nullptr);
  // Listed row by row for a result 2 wide and 3 high.
  const std::vector<unsigned char> expected = {3, 6, 2, 5, 1, 4};
  EXPECT_EQ(std::vector<unsigned char>(turned->pixels, turned->pixels + 6), expected);

  // FlipV reverses each row, swapping left and right.
  const BitmapPtr mirrored(bbTransformations::CreateFlipV(source.get(), nullptr));
  EXPECT_EQ(std::vector<unsigned char>(mirrored->pixels, mirrored->pixels + 6),
            (std::vector<unsigned char>{3, 2, 1, 6, 5, 4}));
  // FlipH reverses the order of the rows and leaves each row as it is.
  const BitmapPtr upsideDown(bbTransformations::CreateFlipH(source.get(), nullptr));
  EXPECT_EQ(std::vector<unsigned char>(upsideDown->pixels, upsideDown->pixels + 6),
            (std::vector<unsigned char>{4, 5, 6, 1, 2, 3}));
}

TEST(OrthogonalTransform, EmptyImagesTurnIntoEmptyImages) {
  // There are no pixels to move, but the sides must still be swapped and the result must not be
  // null.
  const BitmapPtr source(new BitmapBuffer(0, 5, kBitmapRGBA));
  const BitmapPtr turned(bbTransformations::CreateRotated(source.get(), 90, nullptr));
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->width, 5u);
  EXPECT_EQ(turned->height, 0u);
}

TEST(Transformations, NothingInGivesNothingOut) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // A null source is tried with a quarter turn and with a free angle, so both kinds of rotation
  // have to cope with it.
  EXPECT_EQ(bbTransformations::CreateRotated(nullptr, 90, nullptr), nullptr);
  EXPECT_EQ(bbTransformations::CreateRotated(nullptr, 30, nullptr), nullptr);
  EXPECT_EQ(bbTransformations::CreateFlipV(nullptr, nullptr), nullptr);
  EXPECT_EQ(bbTransformations::CreateFlipH(nullptr, nullptr), nullptr);
  // A valid source, so the angle alone is the reason for getting null.
  const BitmapPtr source = patternedImage(4, 4, kBitmapRGB);
  for (const double angle : {nan, inf, -inf})
    EXPECT_EQ(bbTransformations::CreateRotated(source.get(), angle, nullptr), nullptr) << angle;
}

}  // namespace
