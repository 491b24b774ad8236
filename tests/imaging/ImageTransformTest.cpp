// The exported interface of CImageTransform: results and sizes, the frame's
// refusals, where pixels land, and the identities between the operations.

#include <gtest/gtest.h>
#include <rav_Transform/ImageTransform.h>

#include <string>
#include <type_traits>
#include <vector>

#include "ImageTransformCall.h"
#include "ImageTransformReference.h"

namespace {

using reference::call;
using reference::Operation;

// An image with its dimensions; operations return a new one of the right shape,
// zero-filled before the call.
struct Image {
  uint32_t width;
  uint32_t height;
  uint32_t bitsPerPixel;
  // Rows follow one another without gaps, each rowBytes long.
  std::vector<uint8_t> bytes;
};

Image applied(Operation operation, const Image& image) {
  Image result{reference::turnsQuarter(operation) ? image.height : image.width,
               reference::turnsQuarter(operation) ? image.width : image.height,
               image.bitsPerPixel,
               {}};
  // The zero fill matters at 1 bit: the operations leave padding bits alone, so the result's
  // padding is known to be zero and whole bytes can be compared.
  result.bytes.assign(
      reference::destinationBytes(operation, image.width, image.height, image.bitsPerPixel), 0);
  call(operation, image.width, image.height, image.bitsPerPixel, image.bytes.data(),
       result.bytes.data());
  return result;
}

bool operator==(const Image& a, const Image& b) {
  // Bytes are compared whole, so 1-bit images are equal only if their padding bits agree too.
  // Depth takes no part; applied carries it over unchanged.
  return a.width == b.width && a.height == b.height && a.bytes == b.bytes;
}

// EXPECT_TRUE on a comparison prints neither image, so the identity tests add this text to tell
// which shape and depth failed.
std::string describe(const Image& image) {
  return std::to_string(image.width) + "x" + std::to_string(image.height) + " at " +
         std::to_string(image.bitsPerPixel) + " bpp";
}

// --- Results and the frame -------------------------------------------------

struct SizeCase {
  uint32_t width;
  uint32_t height;
  uint32_t bitsPerPixel;
  uint32_t expected;
};

TEST(ImageTransformResult, IsTheSizeModulo2To32ForEveryOperationAndNullDestination) {
  // Products are reduced modulo 2^32 before the 1-bit rounding. 70000 * 70000 is 4900000000, which
  // wraps to 605032704; at 1 bit the result is (605032704 + 7) / 8 = 75629088.
  const SizeCase cases[] = {
      {5, 3, 8, 15},
      {5, 3, 24, 45},
      {5, 3, 1, 2},  // (15 + 7) / 8, although the padded rows take 3 bytes
      {7, 2, 1, 2},
      {10, 3, 1, 4},
      {8, 8, 1, 8},
      {1, 1, 1, 1},
      {1, 1, 24, 3},
      {65536, 65536, 8, 0},
      {65536, 65537, 8, 65536},
      {65536, 21846, 24, 131072},
      {70000, 70000, 8, 605032704},
      {70000, 70000, 24, 1815098112},
      {70000, 70000, 1, 75629088},
      {65536, 65536, 1, 0},
      {0xFFFFFFFFu, 1, 1, 0},  // W * H + 7 wraps to 6
  };
  // With both pointers null the call can only report the size, which is why shapes of several
  // gigabytes need no buffers here.
  for (const SizeCase& c : cases)
    for (Operation operation : reference::kOperations)
      EXPECT_EQ(c.expected, call(operation, c.width, c.height, c.bitsPerPixel, nullptr, nullptr))
          << reference::nameOf(operation) << " " << c.width << "x" << c.height << " at "
          << c.bitsPerPixel << " bpp";
}

TEST(ImageTransformResult, UnsupportedDepthReturnsAllBitsSetAndTouchesNothing) {
  // 25 is in the list because 25 / 8 gives 3, the same byte count as 24 bits; a check on whole
  // bytes alone would let it through.
  for (uint32_t depth : {0u, 2u, 4u, 16u, 32u, 25u, 0xFFFFFFFFu}) {
    for (Operation operation : reference::kOperations) {
      // 64 bytes hold 4 x 4 pixels at up to 32 bits, so a stray write at such a depth would land
      // in the buffer and show up as a changed 0x3C.
      std::vector<uint8_t> destination(64, 0x3C);
      // The source is not read: null would crash if it were.
      EXPECT_EQ(0xFFFFFFFFu, call(operation, 4, 4, depth, nullptr, destination.data()))
          << reference::nameOf(operation) << " at " << depth << " bpp";
      EXPECT_EQ(std::vector<uint8_t>(64, 0x3C), destination);
      EXPECT_EQ(0xFFFFFFFFu, call(operation, 4, 4, depth, nullptr, nullptr));
    }
  }
}

// An empty image is not an error: it returns 0, distinct from the all-bits-set result of an
// unsupported depth. The null source shows that nothing is read, and the 0x3C fill that nothing is
// written.
TEST(ImageTransformResult, ZeroWidthOrHeightReturnsZeroAndTouchesNothing) {
  for (uint32_t depth : reference::kDepths) {
    for (Operation operation : reference::kOperations) {
      for (const auto& [width, height] : {std::pair{0u, 5u}, {5u, 0u}, {0u, 0u}}) {
        std::vector<uint8_t> destination(64, 0x3C);
        EXPECT_EQ(0u, call(operation, width, height, depth, nullptr, destination.data()))
            << reference::nameOf(operation) << " " << width << "x" << height << " at " << depth;
        EXPECT_EQ(std::vector<uint8_t>(64, 0x3C), destination);
      }
    }
  }
}

// --- Where pixels land -----------------------------------------------------

// The 2 x 3 example, one letter per pixel:
//   source a b / c d / e f
const char kSource[] = "abcdef";
struct Expected {
  Operation operation;
  const char* pixels;  // destination pixels, row after row
};
// Quarter turns have rows of three, so "bdface" reads b d f / a c e; the others keep rows of two,
// so "fedcba" reads f e / d c / b a. The strings are literals rather than results of sourceOf, so
// a mistake in that mapping cannot hide here.
const Expected kWorkedExample[] = {
    {Operation::Rotate90, "bdface"},       {Operation::Rotate270, "ecafdb"},
    {Operation::Rotate180, "fedcba"},      {Operation::VerticalFlip, "badcfe"},
    {Operation::HorizontalFlip, "efcdab"},
};

TEST(ImageTransformWorkedExample, HoldsAt8Bits) {
  for (const Expected& e : kWorkedExample) {
    std::vector<uint8_t> destination(6, 0);
    EXPECT_EQ(6u, call(e.operation, 2, 3, 8, reinterpret_cast<const uint8_t*>(kSource),
                       destination.data()));
    EXPECT_EQ(std::string(e.pixels), std::string(destination.begin(), destination.end()))
        << reference::nameOf(e.operation);
  }
}

TEST(ImageTransformWorkedExample, HoldsAt24BitsWithChannelOrderKept) {
  // Letter x is stored as the bytes x, x + 100, x + 200 (e.g. 11, 12, 13 kept as such).
  std::vector<uint8_t> source;
  // The cast wraps the third channel: 'a' gives 97, 197 and 297 - 256 = 41. All eighteen bytes of
  // the image differ, so any swapped channel or misplaced pixel changes the result.
  for (char letter : std::string(kSource))
    for (int channel = 0; channel < 3; ++channel)
      source.push_back(static_cast<uint8_t>(letter + 100 * channel));
  for (const Expected& e : kWorkedExample) {
    std::vector<uint8_t> destination(18, 0);
    EXPECT_EQ(18u, call(e.operation, 2, 3, 24, source.data(), destination.data()));
    std::vector<uint8_t> expected;
    for (const char* letter = e.pixels; *letter != '\0'; ++letter)
      for (int channel = 0; channel < 3; ++channel)
        expected.push_back(static_cast<uint8_t>(*letter + 100 * channel));
    EXPECT_EQ(expected, destination) << reference::nameOf(e.operation);
  }
}

TEST(ImageTransformWorkedExample, HoldsAt1BitWithPaddingKept) {
  // One source pixel set at a time; it must land on its letter's place, and the
  // destination's padding bits (low 6 or 5 bits of each byte) keep their values.
  for (const Expected& e : kWorkedExample) {
    const bool quarter = reference::turnsQuarter(e.operation);
    // Shape of the destination; at two or three pixels per row, each row is one byte.
    const size_t columns = quarter ? 3 : 2;
    const size_t rows = quarter ? 2 : 3;
    for (int letter = 0; letter < 6; ++letter) {
      for (uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}}) {
        std::vector<uint8_t> source(3, 0);
        // The source has two pixels per one-byte row: d is letter 3, so it becomes bit 0x40 of
        // byte 1.
        source[letter / 2] = static_cast<uint8_t>(0x80u >> (letter % 2));
        std::vector<uint8_t> destination(rows, fill);
        EXPECT_EQ(1u, call(e.operation, 2, 3, 1, source.data(), destination.data()));
        // Index of the letter in the destination, counted row after row. For Rotate90, d is at
        // place 1 of "bdface", hence byte 0, bit 0x40.
        const size_t place = std::string(e.pixels).find(kSource[letter]);
        // Keeps the fill only in the padding: with three columns the mask is 0xFF >> 3 = 0x1F.
        // Under the 0xFF fill this demands that unset pixels are really cleared, and under 0x00
        // that the set one is really written.
        std::vector<uint8_t> expected(rows, static_cast<uint8_t>(fill & (0xFFu >> columns)));
        expected[place / columns] |= static_cast<uint8_t>(0x80u >> (place % columns));
        EXPECT_EQ(expected, destination) << reference::nameOf(e.operation) << " pixel "
                                         << kSource[letter] << " fill " << int(fill);
      }
    }
  }
}

TEST(ImageTransformWorkedExample, SinglePixelIsCopiedByEveryOperation) {
  for (Operation operation : reference::kOperations) {
    const uint8_t pixel24[] = {11, 12, 13};
    std::vector<uint8_t> destination24(3, 0);
    call(operation, 1, 1, 24, pixel24, destination24.data());
    EXPECT_EQ((std::vector<uint8_t>{11, 12, 13}), destination24);
    const uint8_t pixel8 = 0x5B;
    uint8_t destination8 = 0;
    call(operation, 1, 1, 8, &pixel8, &destination8);
    EXPECT_EQ(0x5B, destination8);
    // 0x2A and 0x15 have no bit in common, so a leaked source padding bit would show. The result
    // has the top bit from the source and the low seven from the destination: 0x95.
    const uint8_t pixel1 = 0x80 | 0x2A;  // the pixel set, padding bits that must not leak
    uint8_t destination1 = 0x15;
    call(operation, 1, 1, 1, &pixel1, &destination1);
    EXPECT_EQ(0x80 | 0x15, destination1) << reference::nameOf(operation);
  }
}

TEST(ImageTransformRotate90, OneBit10x3FillsTheTopThreeBitsOfTenRowBytes) {
  // Destination pixel j of row i is bit 7 - j of byte i; it comes from source
  // row j, column 9 - i. The five low bits of every byte keep their values.
  for (uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x6D}}) {
    for (size_t row = 0; row < 3; ++row) {
      for (size_t column = 0; column < 10; ++column) {
        std::vector<uint8_t> source(6, 0);
        // A 10-pixel row takes two bytes, so columns 8 and 9 are the top two bits of the row's
        // second byte and the other six, 0x3F, are padding.
        source[row * 2 + column / 8] = static_cast<uint8_t>(0x80u >> (column % 8));
        source[1] |= 0x3F;  // padding of row 0
        source[5] |= 0x3F;  // padding of row 2
        std::vector<uint8_t> destination(10, fill);
        // The returned size is (10 * 3 + 7) / 8 = 4, less than the 10 bytes the padded destination
        // rows occupy, so it cannot serve to size the buffer.
        EXPECT_EQ(4u, CImageTransform::Rotate90(10, 3, 1, source.data(), destination.data()));
        std::vector<uint8_t> expected(10, static_cast<uint8_t>(fill & 0x1F));
        // Inverts column = 9 - i: source pixel (2, 9) lands in byte 0 as bit 0x20.
        expected[9 - column] |= static_cast<uint8_t>(0x80u >> row);
        EXPECT_EQ(expected, destination) << "source pixel " << row << "," << column;
      }
    }
  }
}

// --- Identities --------------------------------------------------------------

std::vector<Image> awkwardImages() {
  std::vector<Image> images;
  // The widths and heights fall on and beside multiples of 8, such as 64, 33, 129 and 31, so 1-bit
  // rows occur with and without padding, both before and after a quarter turn.
  const std::pair<uint32_t, uint32_t> shapes[] = {{1, 1},   {1, 37},  {37, 1},    {13, 7},
                                                  {64, 33}, {200, 9}, {129, 130}, {31, 300}};
  // Each image gets its own seed, and the count restarts on every call, so both identity tests see
  // the same images.
  uint32_t seed = 100;
  for (uint32_t depth : reference::kDepths) {
    for (const auto& [width, height] : shapes) {
      Image image{width, height, depth,
                  reference::randomBytes(reference::sourceBytes(width, height, depth), seed++)};
      // Results from applied have zero padding. Random padding left in the source would never come
      // back, and the 1-bit comparisons would fail although every pixel is right.
      if (depth == 1) reference::clearPadding(image.bytes, width, height);
      images.push_back(image);
    }
  }
  return images;
}

TEST(ImageTransformIdentities, OperationsThatUndoEachOtherRestoreTheSource) {
  using O = Operation;
  for (const Image& image : awkwardImages()) {
    // For images that are not square, the intermediate results alternate between the two shapes;
    // the comparison also checks that width and height end up as they began.
    EXPECT_TRUE(image ==
                applied(O::Rotate90,
                        applied(O::Rotate90, applied(O::Rotate90, applied(O::Rotate90, image)))))
        << "four Rotate90, " << describe(image);
    EXPECT_TRUE(image == applied(O::Rotate270, applied(O::Rotate90, image)))
        << "Rotate90 then Rotate270, " << describe(image);
    EXPECT_TRUE(image == applied(O::Rotate90, applied(O::Rotate270, image)))
        << "Rotate270 then Rotate90, " << describe(image);
    EXPECT_TRUE(image == applied(O::Rotate180, applied(O::Rotate180, image)))
        << "two Rotate180, " << describe(image);
    EXPECT_TRUE(image == applied(O::VerticalFlip, applied(O::VerticalFlip, image)))
        << "two VerticalFlip, " << describe(image);
    EXPECT_TRUE(image == applied(O::HorizontalFlip, applied(O::HorizontalFlip, image)))
        << "two HorizontalFlip, " << describe(image);
  }
}

TEST(ImageTransformIdentities, CompositionsEqualRotate180) {
  using O = Operation;
  for (const Image& image : awkwardImages()) {
    // A half turn reverses both rows and columns. Each flip reverses one of them and a quarter
    // turn applied twice reverses both, so every composition below must give these same bytes.
    const Image halfTurn = applied(O::Rotate180, image);
    EXPECT_TRUE(halfTurn == applied(O::Rotate90, applied(O::Rotate90, image)))
        << "two Rotate90, " << describe(image);
    EXPECT_TRUE(halfTurn == applied(O::HorizontalFlip, applied(O::VerticalFlip, image)))
        << "VerticalFlip then HorizontalFlip, " << describe(image);
  }
}

// --- The class -------------------------------------------------------------

TEST(ImageTransformClass, HasTrivialConstructionCopyAndAssignmentAndVirtualDestructor) {
  static_assert(std::has_virtual_destructor_v<CImageTransform>);
  CImageTransform first;
  const CImageTransform second(first);
  // Assignment must return the object assigned to, not a copy, hence the comparison of addresses.
  EXPECT_EQ(&first, &(first = second));
  CImageTransform* heap = new CImageTransform(second);
  delete heap;
}

}  // namespace
