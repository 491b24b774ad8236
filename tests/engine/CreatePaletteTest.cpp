#include <gtest/gtest.h>
#include <rav_Transform/ImageConvertor.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "BitmapPixels.h"
#include "PaletteQuantization.h"

namespace {

BitmapPtr indexed(const BitmapBuffer& source) {
  return BitmapPtr(bbTransformations::CreatePalette(&source, nullptr));
}

std::vector<uint32_t> paletteOf(const BitmapBuffer& image) {
  std::vector<uint32_t> colors;
  for (uint32_t i = 0; i < image.paletteSize; ++i)
    colors.push_back(uint32_t{image.palette[i].red} << 16 | uint32_t{image.palette[i].green} << 8 |
                     image.palette[i].blue);
  return colors;
}

std::vector<uint32_t> indicesOf(const BitmapBuffer& image) {
  std::vector<uint32_t> indices;
  for (uint32_t y = 0; y < image.height; ++y)
    for (uint32_t x = 0; x < image.width; ++x) indices.push_back(pixelAt(image, x, y));
  return indices;
}

// A row of pixels (as setPixel takes them; 16-bit grey: the levels), and the
// palette and indices expected for it.
struct FewColorsCase {
  std::string name;
  int32_t type;
  std::vector<uint32_t> pixels;
  std::vector<uint32_t> palette;
  std::vector<uint32_t> indices;
};

TEST(CreatePalette, FewColoursKeepExactlyThoseColoursInAscendingOrder) {
  const FewColorsCase cases[] = {
      {"four colours",
       kBitmapRGB,
       {0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000, 0x102030, 0x0000FF},
       {0x0000FF, 0x00FF00, 0x102030, 0xFF0000},
       {3, 1, 0, 3, 2, 0}},
      {"alpha dropped",
       kBitmapRGBA,
       {0x10203000, 0x102030FF, 0x00000080},
       {0x000000, 0x102030},
       {1, 1, 0}},
      {"grey levels",
       kBitmapGray,
       {200, 7, 200, 255},
       {0x070707, 0xC8C8C8, 0xFFFFFF},
       {1, 0, 1, 2}},
      {"1-bit", kBitmapBW, {1, 0, 0, 1, 1}, {0x000000, 0xFFFFFF}, {1, 0, 0, 1, 1}},
      {"all white", kBitmapBW, {1, 1}, {0xFFFFFF}, {0, 0}},
      {"16-bit grey reduced",
       kBitmapGray16,
       {65535, 32768, 32767, 32896},
       {0x7F7F7F, 0x808080, 0xFFFFFF},
       {2, 1, 0, 1}},
  };
  for (const FewColorsCase& c : cases) {
    SCOPED_TRACE(c.name);
    BitmapPtr source = rowImage(c.type, c.pixels);
    source->aux = 4;
    const BitmapPtr result = indexed(*source);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->imageType, kBitmapIndexed);
    EXPECT_EQ(result->width, source->width);
    EXPECT_EQ(result->aux, 0u);
    EXPECT_EQ(paletteOf(*result), c.palette);
    EXPECT_EQ(indicesOf(*result), c.indices);
    for (uint32_t i = result->paletteSize; i < BitmapBuffer::kPaletteEntries; ++i)
      EXPECT_EQ(result->palette[i].red | result->palette[i].green | result->palette[i].blue, 0)
          << "unused entry " << i;
  }
}

// width x height colours, all different: (x * 5, y * 3, x + y) % 256.
BitmapPtr distinctColors(uint32_t width, uint32_t height) {
  BitmapPtr image(new BitmapBuffer(width, height, kBitmapRGB));
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      setPixel(*image, x, y, (x * 5 % 256) << 16 | (y * 3 % 256) << 8 | ((x + y) % 256));
  return image;
}

TEST(CreatePalette, TwoHundredFiftySixColoursAreKeptExactly) {
  const BitmapPtr source = distinctColors(16, 16);
  const BitmapPtr result = indexed(*source);
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->paletteSize, 256u);
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < 16; ++x)
      ASSERT_EQ(paletteColorAt(*result, x, y), pixelAt(*source, x, y)) << x << "," << y;
  const std::vector<uint32_t> palette = paletteOf(*result);
  EXPECT_TRUE(std::is_sorted(palette.begin(), palette.end()));
}

// A smooth field of width x height colours, all different (width and height
// at most 128): red 2x, green 2y, blue x + y.
BitmapPtr smoothField(uint32_t width, uint32_t height) {
  BitmapPtr image(new BitmapBuffer(width, height, kBitmapRGB));
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      setPixel(*image, x, y, (2 * x) << 16 | (2 * y) << 8 | (x + y));
  return image;
}

// The mean absolute difference per channel between a 24-bit image and an
// indexed image's palette colours, pixel by pixel or between the means of
// blocks of block x block pixels (which error diffusion keeps close).
double meanError(const BitmapBuffer& source, const BitmapBuffer& result, uint32_t block = 1) {
  double total = 0;
  for (uint32_t top = 0; top + block <= source.height; top += block) {
    for (uint32_t left = 0; left + block <= source.width; left += block) {
      for (int shift = 0; shift <= 16; shift += 8) {
        int difference = 0;
        for (uint32_t y = top; y < top + block; ++y)
          for (uint32_t x = left; x < left + block; ++x)
            difference += int(pixelAt(source, x, y) >> shift & 0xFF) -
                          int(paletteColorAt(result, x, y) >> shift & 0xFF);
        total += std::abs(difference) / double(block * block);
      }
    }
  }
  return total / (3.0 * (source.width / block) * (source.height / block));
}

TEST(CreatePalette, OneColourTooManyGivesTwoHundredFiftySixEntries) {
  // The 256 greys and pure red. The convertor's colour table answers for cells
  // of 8 red, 4 green and 8 blue levels, so greys within a cell share an entry
  // even when the palette has one for each of them.
  BitmapPtr source(new BitmapBuffer(257, 1, kBitmapRGB));
  for (uint32_t x = 0; x < 256; ++x) setPixel(*source, x, 0, 0x010101u * x);
  setPixel(*source, 256, 0, 0xFF0000);
  const BitmapPtr result = indexed(*source);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->paletteSize, 256u);
  EXPECT_EQ(paletteColorAt(*result, 256, 0), 0xFF0000u);
  EXPECT_LT(meanError(*source, *result), 5.0);
}

TEST(CreatePalette, ManyColoursAreReducedToTwoHundredFiftySixCloseOnes) {
  const BitmapPtr source = smoothField(128, 128);  // 16,384 colours
  const BitmapPtr result = indexed(*source);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->imageType, kBitmapIndexed);
  EXPECT_EQ(result->paletteSize, 256u);
  EXPECT_LT(meanError(*source, *result), 6.0);
  EXPECT_LT(meanError(*source, *result, 4), 3.0);
}

TEST(CreatePalette, ManyColoursAreMappedByTheEngineConvertor) {
  // The convertor seeds its random error terms with the time in seconds: a
  // second convertor started within the same second, given the palette that
  // CreatePalette chose, must make the very same indices.
  const BitmapPtr source = smoothField(96, 40);
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::time_t start = std::time(nullptr);
    const BitmapPtr result = indexed(*source);
    ASSERT_NE(result, nullptr);
    RGBQUAD palette[256];
    for (int i = 0; i < 256; ++i)
      palette[i] =
          RGBQUAD{result->palette[i].blue, result->palette[i].green, result->palette[i].red, 0};
    std::vector<unsigned char> indices(96 * 40);
    CImageConvertor convertor;
    convertor.Create(palette, 96);
    convertor.Convert(40, source->pixels, indices.data());
    if (std::time(nullptr) != start) continue;
    EXPECT_EQ(std::vector<unsigned char>(result->pixels, result->pixels + indices.size()), indices);
    return;
  }
  FAIL() << "no attempt stayed within one second";
}

TEST(CreatePalette, AnIndexedImageIsCopiedAsItIs) {
  BitmapPtr source = patternedImage(9, 5, kBitmapIndexed);
  source->aux = 8;
  const BitmapPtr result = indexed(*source);
  ASSERT_NE(result, nullptr);
  EXPECT_NE(result->pixels, source->pixels);
  EXPECT_EQ(result->aux, 0u);
  EXPECT_TRUE(samePalette(*result, *source));
  EXPECT_EQ(indicesOf(*result), indicesOf(*source));
}

TEST(PaletteQuantization, FewerColoursThanEntriesGiveEachColourItself) {
  const std::vector<ColorCount> histogram = {{0x000000, 5}, {0x0A0B0C, 1}, {0xFFFFFF, 2}};
  const std::vector<BitmapColor> palette = quantizedPalette(histogram, 8);
  ASSERT_EQ(palette.size(), 3u);
  std::vector<uint32_t> colors;
  for (const BitmapColor& c : palette)
    colors.push_back(uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue);
  std::sort(colors.begin(), colors.end());
  EXPECT_EQ(colors, (std::vector<uint32_t>{0x000000, 0x0A0B0C, 0xFFFFFF}));
  EXPECT_TRUE(quantizedPalette({}, 8).empty());
}

TEST(PaletteQuantization, CutsWhereTheLeastErrorRemainsAndGivesWeightedMeans) {
  // Red levels 0, 10, 20 and 200, one pixel each: the least-error cut parts
  // {0, 10, 20} from {200} (a cut at the median count would part 0, 10 from
  // 20, 200).
  std::vector<BitmapColor> palette =
      quantizedPalette({{0x000000, 1}, {0x0A0000, 1}, {0x140000, 1}, {0xC80000, 1}}, 2);
  ASSERT_EQ(palette.size(), 2u);
  std::vector<int> reds = {palette[0].red, palette[1].red};
  std::sort(reds.begin(), reds.end());
  EXPECT_EQ(reds, (std::vector<int>{10, 200}));

  // The mean is weighted by the pixels and rounded: (3 * 10 + 1 * 20) / 4.
  palette = quantizedPalette({{0x0A0A0A, 3}, {0x141414, 1}}, 1);
  ASSERT_EQ(palette.size(), 1u);
  EXPECT_EQ(palette[0].red, 13);
  EXPECT_EQ(palette[0].green, 13);
  EXPECT_EQ(palette[0].blue, 13);
}

TEST(PaletteQuantization, TheBoxWithTheLargestErrorIsCutFirst) {
  // A tight pair (error 2) and a wide pair (error 5,000), three entries: the
  // wide pair is the one cut.
  const std::vector<BitmapColor> palette =
      quantizedPalette({{0x000000, 1}, {0x000002, 1}, {0xFF0000, 1}, {0xFF0064, 1}}, 3);
  std::vector<uint32_t> colors;
  for (const BitmapColor& c : palette)
    colors.push_back(uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue);
  std::sort(colors.begin(), colors.end());
  EXPECT_EQ(colors, (std::vector<uint32_t>{0x000001, 0xFF0000, 0xFF0064}));
}

}  // namespace
