// The convertor with the C runtime's own generator, as every build ships it
// (32-bit and 64-bit, Linux and Windows): the same seed gives the same
// starting errors, so convertors created within the same second, which both
// seed from time(), convert alike.

#include <gtest/gtest.h>
#include <rav_Transform/ImageConvertor.h>

#include <ctime>
#include <vector>

#include "ColorMathPalettes.h"

namespace {

TEST(ImageConvertorSeed, ConvertorsSeededInTheSameSecondConvertAlike) {
  palettes::Palette palette = palettes::random(5);
  const uint32_t width = 64, rows = 8;
  std::vector<unsigned char> pixels(3 * width * rows);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(96 + i % 64);
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::time_t before = std::time(nullptr);
    CImageConvertor first, second;
    first.Create(palette.data(), width);
    second.Create(palette.data(), width);
    if (std::time(nullptr) != before) continue;  // a second began between them
    std::vector<unsigned char> a(width * rows), b(width * rows);
    ASSERT_EQ(first.Convert(rows, pixels.data(), a.data()), width * rows);
    ASSERT_EQ(second.Convert(rows, pixels.data(), b.data()), width * rows);
    EXPECT_EQ(a, b);
    return;
  }
  FAIL() << "every attempt straddled a second";
}

}  // namespace
