/*
 * Checks the colour-mode conversions pixel by pixel against values worked out by hand, then their
 * edge cases. A table of one-row sources is crossed with a table of target modes, and a member
 * pointer in each target picks the expected row from the source's entry. The later tests build
 * their own images for copies of the same type, 1-bit packing, agreement between grey and 1-bit,
 * empty images and refusals. A result comes back as a raw pointer, which the tests wrap in a
 * BitmapPtr at once, or compare with null where a refusal is expected.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BitmapPixels.h"

namespace {

using Conversion = BitmapBuffer* (*)(const BitmapBuffer*, progress_callback*);

// One row of source pixels (as setPixel takes them; 16-bit grey: the levels)
// and what each conversion makes of them: colours as 0xRRGGBB, grey levels,
// 1-bit values.
struct SourceCase {
  std::string name;
  int32_t type;
  std::vector<uint32_t> pixels;
  // The three expected rows need one entry for each source pixel, since whole vectors are compared
  // and a missing entry fails like a wrong one.
  std::vector<uint32_t> rgb;
  std::vector<uint32_t> gray;
  std::vector<uint32_t> bw;
};

// Entries 1 and 2 have luma 127.5 and 127.499, so an indexed source also tests both sides of the
// black and white threshold.
const std::vector<BitmapColor> kPalette = {{255, 0, 0}, {0, 204, 68}, {2, 209, 37}, {9, 9, 9}};

std::vector<SourceCase> sourceCases() {
  // The halves are exact by design: 0x0000FA gives 0.114 * 250 = 28.5, expected as 29, and
  // 0x00CC44 gives 0.587 * 204 + 0.114 * 68 = 127.5, expected as 128 and so white. A sum that
  // falls slightly short of the half through floating-point error would give 28 and 127, and turn
  // the second pixel black.
  return {
      // Luma 76.245, 149.685, 29.07, 255, 28.5 (half rounds up), 5.5, 127.5
      // (rounds to 128: white), 127.499 (127: black), 0.
      {"RGB",
       kBitmapRGB,
       {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x0000FA, 0x02002B, 0x00CC44, 0x02D125, 0x000000},
       {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x0000FA, 0x02002B, 0x00CC44, 0x02D125, 0x000000},
       {76, 150, 29, 255, 29, 6, 128, 127, 0},
       {0, 1, 0, 1, 0, 0, 1, 0, 0}},
      // Alpha plays no part.
      {"RGBA",
       kBitmapRGBA,
       {0xFF000000, 0x00CC44FF, 0x02D12580, 0x0A141E00},
       {0xFF0000, 0x00CC44, 0x02D125, 0x0A141E},
       {76, 128, 127, 18},
       {0, 1, 0, 0}},
      {"grey",
       kBitmapGray,
       {0, 1, 127, 128, 254, 255},
       {0x000000, 0x010101, 0x7F7F7F, 0x808080, 0xFEFEFE, 0xFFFFFF},
       {0, 1, 127, 128, 254, 255},
       {0, 0, 0, 1, 1, 1}},
      {"1-bit",
       kBitmapBW,
       {0, 1, 1, 0},
       {0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000},
       {0, 255, 255, 0},
       {0, 1, 1, 0}},
      // level / 257 rounded: 128 is still 0, 129 is 1, 32768 the first 128.
      {"16-bit grey",
       kBitmapGray16,
       {0, 128, 129, 32767, 32768, 65535},
       {0x000000, 0x000000, 0x010101, 0x7F7F7F, 0x808080, 0xFFFFFF},
       {0, 0, 1, 127, 128, 255},
       {0, 0, 0, 0, 1, 1}},
      // Through the palette kPalette.
      {"indexed",
       kBitmapIndexed,
       {3, 0, 1, 2, 0},
       {0x090909, 0xFF0000, 0x00CC44, 0x02D125, 0xFF0000},
       {9, 76, 128, 127, 76},
       {0, 0, 1, 0, 0}},
  };
}

// Only the first four palette entries are set, so an indexed case may use the indices 0 to 3. The
// non-zero auxiliary word gives the check that results have 0 there something to catch.
BitmapPtr sourceImage(const SourceCase& c) {
  BitmapPtr image = rowImage(c.type, c.pixels);
  if (c.type == kBitmapIndexed) {
    for (std::size_t i = 0; i < kPalette.size(); ++i) image->palette[i] = kPalette[i];
    image->paletteSize = static_cast<uint32_t>(kPalette.size());
  }
  image->aux = 9;
  return image;
}

// Reads row 0 only, which is the whole image for the one-row sources.
std::vector<uint32_t> rowOf(const BitmapBuffer& image) {
  std::vector<uint32_t> row;
  for (uint32_t x = 0; x < image.width; ++x) row.push_back(pixelAt(image, x, 0));
  return row;
}

// A target listed in the table must give an image without a palette, as the exact-pixel test
// expects of each result.
struct Target {
  const char* name;
  Conversion convert;
  int32_t type;
  std::vector<uint32_t> SourceCase::*expected;
};
const Target kTargets[] = {
    {"CreateRGB", &bbTransformations::CreateRGB, kBitmapRGB, &SourceCase::rgb},
    {"CreateGray", &bbTransformations::CreateGray, kBitmapGray, &SourceCase::gray},
    {"CreateBW", &bbTransformations::CreateBW, kBitmapBW, &SourceCase::bw},
};

TEST(CreateColorModes, EverySourceTypeGivesTheExactPixels) {
  for (const SourceCase& c : sourceCases()) {
    for (const Target& target : kTargets) {
      SCOPED_TRACE(std::string(target.name) + " of " + c.name);
      const BitmapPtr source = sourceImage(c);
      // A second buffer made from the source ahead of the conversion, compared at the end to show
      // that the source's pixels were not written to.
      const BitmapPtr before(new BitmapBuffer(source.get()));
      const BitmapPtr result(target.convert(source.get(), nullptr));
      ASSERT_NE(result, nullptr);
      EXPECT_NE(result.get(), source.get());
      EXPECT_EQ(result->imageType, target.type);
      EXPECT_EQ(result->width, source->width);
      EXPECT_EQ(result->height, 1u);
      EXPECT_EQ(result->aux, 0u);
      EXPECT_EQ(result->palette, nullptr);
      EXPECT_EQ(rowOf(*result), c.*target.expected);
      EXPECT_EQ(std::memcmp(source->pixels, before->pixels, source->RowBytes()), 0);
    }
  }
}

TEST(CreateColorModes, AnImageOfTheTargetTypeIsCopiedSeparately) {
  for (const Target& target : kTargets) {
    SCOPED_TRACE(target.name);
    const BitmapPtr source = patternedImage(13, 5, target.type);
    source->aux = 31;
    const BitmapPtr copy(target.convert(source.get(), nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->pixels, source->pixels);
    EXPECT_EQ(copy->imageType, target.type);
    EXPECT_EQ(copy->aux, 0u);
    EXPECT_EQ(std::memcmp(copy->pixels, source->pixels, 5 * source->RowBytes()), 0);
    // The first bytes were equal until here, so flipping the copy's byte must make them differ;
    // with shared storage both would change and stay equal.
    copy->pixels[0] ^= 0xFF;
    EXPECT_NE(copy->pixels[0], source->pixels[0]);
  }
}

TEST(CreateColorModes, OneBitRowsPackFromTheHighBitAndLeaveThePaddingClear) {
  // 11 x 2 grey, alternating dark and light from a different phase per row.
  BitmapPtr source(new BitmapBuffer(11, 2, kBitmapGray));
  for (uint32_t y = 0; y < 2; ++y)
    for (uint32_t x = 0; x < 11; ++x) setPixel(*source, x, y, (x + y) % 2 == 0 ? 200 : 50);
  const BitmapPtr result(bbTransformations::CreateBW(source.get(), nullptr));
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->RowBytes(), 2u);
  const std::vector<unsigned char> bytes(result->pixels, result->pixels + 4);
  // 200 becomes 1 and 50 becomes 0. Row 0 is 10101010 101, giving 0xAA and 0xA0, and row 1 is
  // 01010101 010, giving 0x55 and 0x40; the low five bits of each second byte are padding.
  EXPECT_EQ(bytes, (std::vector<unsigned char>{0xAA, 0xA0, 0x55, 0x40}));
}

// The threshold has to apply to the rounded grey: luma 127.5 is grey 128 and white, but compared
// unrounded with 128 it would come out black.
TEST(CreateColorModes, OneBitOfAnyImageIsOneBitOfItsGrey) {
  for (const int32_t type : kAllTypes) {
    SCOPED_TRACE(type);
    const BitmapPtr source = patternedImage(17, 9, type);
    const BitmapPtr direct(bbTransformations::CreateBW(source.get(), nullptr));
    const BitmapPtr grey(bbTransformations::CreateGray(source.get(), nullptr));
    const BitmapPtr viaGrey(bbTransformations::CreateBW(grey.get(), nullptr));
    ASSERT_NE(direct, nullptr);
    // Also covers a failed grey conversion, because CreateBW gives null for a null source.
    ASSERT_NE(viaGrey, nullptr);
    EXPECT_EQ(std::memcmp(direct->pixels, viaGrey->pixels, 9 * direct->RowBytes()), 0);
  }
}

// A width of 0 is a valid image, not a failure: the result is non-null and keeps the height of 3.
TEST(CreateColorModes, EmptyImagesConvertToEmptyImages) {
  const BitmapPtr source(new BitmapBuffer(0, 3, kBitmapRGBA));
  for (const Target& target : kTargets) {
    const BitmapPtr result(target.convert(source.get(), nullptr));
    ASSERT_NE(result, nullptr) << target.name;
    EXPECT_EQ(result->width, 0u);
    EXPECT_EQ(result->height, 3u);
    EXPECT_EQ(result->imageType, target.type);
  }
}

// Every colour-mode conversion, CreatePalette included.
const Conversion kAllConversions[] = {&bbTransformations::CreateRGB, &bbTransformations::CreateGray,
                                      &bbTransformations::CreateBW,
                                      &bbTransformations::CreatePalette};

TEST(CreateColorModes, NoImageFromNothingOrFromWhatCannotBeRead) {
  for (const Conversion convert : kAllConversions) EXPECT_EQ(convert(nullptr, nullptr), nullptr);

  BitmapPtr unknown = patternedImage(4, 4, kBitmapGray);
  BitmapPtr withoutPalette = patternedImage(4, 4, kBitmapIndexed);
  // Keeps the pointer while the image's own is null, so that it can be put back before the image
  // is destroyed.
  BitmapColor* palette = withoutPalette->palette;
  for (const int32_t type : {2, 9, -1}) {
    unknown->imageType = type;
    for (const Conversion convert : kAllConversions)
      EXPECT_EQ(convert(unknown.get(), nullptr), nullptr) << type;
  }
  withoutPalette->palette = nullptr;
  for (const Conversion convert : kAllConversions)
    EXPECT_EQ(convert(withoutPalette.get(), nullptr), nullptr);
  withoutPalette->palette = palette;
}

TEST(CreateColorModes, NoImageWhenTheResultCannotBeHad) {
  // A source that claims 2^31 x 2^31 pixels: every result is refused before a
  // single source pixel is read.
  BitmapPtr source(new BitmapBuffer(1, 1, kBitmapGray));
  // The buffer still holds one pixel, so a conversion that began reading would run past it. The
  // area is 2^62, which wraps to 0 in 32 bits, so a size check made in 32-bit arithmetic would let
  // it through.
  source->width = source->height = 0x80000000u;
  for (const Conversion convert : kAllConversions)
    EXPECT_EQ(convert(source.get(), nullptr), nullptr);
  // Restores the true size before the image is destroyed.
  source->width = source->height = 1;
}

}  // namespace
