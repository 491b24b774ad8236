/*
 * Pins down how BitmapBuffer lays out, fills, refuses and copies images. Impossible sizes and
 * types are tried both through the constructor, which throws, and through Create, which gives
 * null. Images under test are held by BitmapPtr, while the raw blocks of the allocation test are
 * given back by hand. The sanitizer option below lets an oversized request fail as an ordinary
 * allocation would, so that these tests can observe the failure.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <stdexcept>

#include "BitmapPixels.h"

// Huge requests must come back as failures, also under the address sanitizer.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
  return "allocator_may_return_null=1";
}

namespace {

struct Layout {
  int32_t type;
  uint32_t width;
  uint32_t rowBytes;
};

TEST(BitmapBuffer, NewImagesAreZeroFilledWithTheirTypesRowSize) {
  // Rows carry no padding: 5 RGB pixels take 15 bytes, not 16. One-bit rows round up to whole
  // bytes, so 9 pixels need 2 and 8 pixels need 1.
  const Layout layouts[] = {{kBitmapRGB, 5, 15},   {kBitmapRGBA, 5, 20}, {kBitmapGray, 5, 5},
                            {kBitmapBW, 9, 2},     {kBitmapBW, 8, 1},    {kBitmapGray16, 5, 10},
                            {kBitmapIndexed, 5, 5}};
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.type);
    const BitmapPtr image(new BitmapBuffer(layout.width, 3, layout.type));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, layout.width);
    EXPECT_EQ(image->height, 3u);
    EXPECT_EQ(image->imageType, layout.type);
    EXPECT_EQ(image->aux, 0u);
    EXPECT_EQ(image->RowBytes(), layout.rowBytes);
    for (uint32_t i = 0; i < 3 * layout.rowBytes; ++i) ASSERT_EQ(image->pixels[i], 0) << i;
    if (layout.type == kBitmapIndexed) {
      ASSERT_NE(image->palette, nullptr);
      EXPECT_EQ(image->paletteSize, 256u);
      // A new indexed image starts with a grey ramp: entry i is (i, i, i).
      for (uint32_t i = 0; i < 256; ++i) {
        EXPECT_EQ(image->palette[i].red, i);
        EXPECT_EQ(image->palette[i].green, i);
        EXPECT_EQ(image->palette[i].blue, i);
      }
    } else {
      EXPECT_EQ(image->palette, nullptr);
      EXPECT_EQ(image->paletteSize, 0u);
    }
  }
}

TEST(BitmapBuffer, FieldsTheEngineReadsComeFirstInOrder) {
  const BitmapPtr image(new BitmapBuffer(7, 9, kBitmapGray));
  // Four distinct values, so that two swapped fields would show.
  image->aux = 0xA5A5A5A5u;
  uint32_t words[4];
  // Copies the object's first 16 bytes as raw memory, because the order of the fields matters here
  // and access by name would hide a change to it.
  std::memcpy(words, image.get(), sizeof words);
  EXPECT_EQ(words[0], 7u);
  EXPECT_EQ(words[1], 9u);
  EXPECT_EQ(words[2], static_cast<uint32_t>(kBitmapGray));
  EXPECT_EQ(words[3], 0xA5A5A5A5u);
}

TEST(BitmapBuffer, ClassAllocationGivesZeroFilledBlocks) {
  // Dirty the heap first, so that a non-zeroing allocator would show.
  for (int round = 0; round < 8; ++round) {
    // The global operator new, not the class's own: the block is filled with 0xCD and freed just
    // before the class allocates the same size, which makes its reuse likely.
    void* dirty = ::operator new(sizeof(BitmapBuffer));
    std::memset(dirty, 0xCD, sizeof(BitmapBuffer));
    ::operator delete(dirty);
    void* block = BitmapBuffer::operator new(sizeof(BitmapBuffer));
    ASSERT_NE(block, nullptr);
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < sizeof(BitmapBuffer); ++i) ASSERT_EQ(bytes[i], 0) << i;
    BitmapBuffer::operator delete(block);
  }
}

TEST(BitmapBuffer, ConstructorsThatCannotHavePixelsThrowAndReturnTheirBlock) {
  // A row that does not fit 32 bits, an image beyond the address space, an
  // unknown type; the sanitizer build shows that the class's block is returned.
  EXPECT_THROW(new BitmapBuffer(0x40000000u, 1, kBitmapRGBA), std::bad_alloc);
  // A row of 0x3FFFFFFF * 4 = 0xFFFFFFFC bytes still fits 32 bits, so only the total, just under
  // 2^64, is too large. The width in the case above, 0x40000000, already makes a row of 2^32
  // bytes.
  EXPECT_THROW(new BitmapBuffer(0x3FFFFFFFu, 0xFFFFFFFFu, kBitmapRGBA), std::bad_alloc);
  EXPECT_THROW(new BitmapBuffer(4, 4, 9), std::invalid_argument);
  EXPECT_THROW(new BitmapBuffer(4, 4, 2), std::invalid_argument);
}

TEST(BitmapBuffer, CreateAnswersNullWhereTheConstructorWouldThrow) {
  // noexcept: a failed class allocation makes the new-expression yield null
  // instead of running the constructor.
  static_assert(noexcept(BitmapBuffer::operator new(sizeof(BitmapBuffer))));
  // The operand of noexcept is not evaluated, so no image is made here; the check happens at
  // compile time.
  static_assert(noexcept(BitmapBuffer::Create(1, 1, kBitmapRGB)));
  EXPECT_EQ(BitmapBuffer::Create(0x40000000u, 1, kBitmapRGBA), nullptr);
  EXPECT_EQ(BitmapBuffer::Create(0x3FFFFFFFu, 0xFFFFFFFFu, kBitmapRGBA), nullptr);
  EXPECT_EQ(BitmapBuffer::Create(4, 4, 9), nullptr);
  const BitmapPtr made(BitmapBuffer::Create(4, 2, kBitmapGray16));
  ASSERT_NE(made, nullptr);
  // Two bytes per 16-bit grey pixel: 4 * 2 = 8.
  EXPECT_EQ(made->RowBytes(), 8u);
}

TEST(BitmapBuffer, EmptyImagesStillHavePixels) {
  const BitmapPtr image(new BitmapBuffer(0, 5, kBitmapRGB));
  // Width 0 means zero bytes of pixels, yet the pointer must not be null, so a null pointer never
  // stands for an empty image.
  EXPECT_NE(image->pixels, nullptr);
  EXPECT_EQ(image->RowBytes(), 0u);
}

TEST(BitmapBuffer, CopyIsDeepAndKeepsEverything) {
  for (const int32_t type : kAllTypes) {
    SCOPED_TRACE(type);
    BitmapPtr original = patternedImage(11, 4, type);
    // Other than the 0 of a new image, so a copy that forgot the field would fail.
    original->aux = 77;
    const BitmapPtr copy(new BitmapBuffer(original.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->width, 11u);
    EXPECT_EQ(copy->height, 4u);
    EXPECT_EQ(copy->imageType, type);
    EXPECT_EQ(copy->aux, 77u);
    EXPECT_NE(copy->pixels, original->pixels);
    // Covers all 4 rows, since RowBytes is the size of one.
    EXPECT_EQ(std::memcmp(copy->pixels, original->pixels, 4 * original->RowBytes()), 0);
    EXPECT_TRUE(samePalette(*copy, *original));
    if (original->palette != nullptr) {
      EXPECT_NE(copy->palette, original->palette);
    }

    // Flipping every bit surely changes the byte. The two were equal until now, so they can only
    // still match if the copy shares its pixels; the palette is tried the same way.
    original->pixels[0] ^= 0xFF;
    EXPECT_NE(copy->pixels[0], original->pixels[0]);
    if (original->palette != nullptr) {
      original->palette[3].red ^= 0xFF;
      EXPECT_NE(copy->palette[3].red, original->palette[3].red);
    }
  }
}

TEST(BitmapBuffer, CopyOfNothingThrows) {
  // The cast selects the copying constructor by its pointer type. The conversion commands do not
  // get this far with a null source, as convert returns null before it copies.
  EXPECT_THROW(new BitmapBuffer(static_cast<const BitmapBuffer*>(nullptr)), std::invalid_argument);
}

}  // namespace
