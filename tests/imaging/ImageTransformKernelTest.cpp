// The kernels of every instruction set the CPU supports, compared byte for byte
// with the straightforward mapping on many awkward sizes and alignments. Reads
// outside the source are caught by the sanitizer build; the destination is
// framed by guard bytes that must stay untouched.

#include <gtest/gtest.h>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "ImageTransformReference.h"
#include "InstructionSetNames.h"
#include "transform/Kernels.h"

namespace {

using rav::transform::InstructionSet;
using reference::Operation;

using rav::cpu::kAllSets;
using rav::cpu::nameOf;

}  // namespace

// Readable parameter values in the test names.
namespace reference {
void PrintTo(Operation operation, std::ostream* out) {
  *out << nameOf(operation);
}
}  // namespace reference

namespace {

rav::transform::Kernel kernelOf(InstructionSet set, uint32_t bitsPerPixel, Operation operation) {
  const rav::transform::KernelTable& table = rav::transform::kernelTable(set);
  const rav::transform::DepthKernels& kernels = bitsPerPixel == 1   ? table.bits
                                                : bitsPerPixel == 8 ? table.bytes
                                                                    : table.triples;
  switch (operation) {
    case Operation::Rotate90: return kernels.rotate90;
    case Operation::Rotate180: return kernels.rotate180;
    case Operation::Rotate270: return kernels.rotate270;
    case Operation::VerticalFlip: return kernels.verticalFlip;
    case Operation::HorizontalFlip: return kernels.horizontalFlip;
  }
  return nullptr;
}

struct Shape {
  size_t width;
  size_t height;
};

// Every pair of a list of lengths around the tile and block sizes (1, odd, one
// off a multiple of 8, 16 and 32), plus a few images spanning several blocks:
// at 1 bit per pixel the quarter turns' blocks of 512 lanes of 64 bytes, of
// 256 lanes of 64 bytes and of 512 lanes of 32 bytes, with strips beside them
// (destination rows of a multiple of 64 bytes start the blocks at a line;
// source rows of a multiple of 64 bytes, at least eight blocks wide, start
// them at a line of the source, with columns of blocks overlapping their
// neighbours before and after); and 1-bit rows of exactly one 32- and one
// 64-byte vector.
std::vector<Shape> shapes() {
  const size_t lengths[] = {1,  2,  3,  5,  7,  8,  9,   15,  16,  17,  23,  24,  31,
                            32, 33, 47, 63, 64, 65, 100, 127, 128, 129, 200, 257, 300};
  std::vector<Shape> result;
  for (size_t width : lengths)
    for (size_t height : lengths) result.push_back({width, height});
  for (Shape large : {Shape{600, 530}, Shape{1030, 40}, Shape{40, 1030}, Shape{777, 333},
                      Shape{333, 1031}, Shape{600, 1024}, Shape{300, 1024}, Shape{4603, 520},
                      Shape{1021, 600}, Shape{256, 40}, Shape{512, 40}})
    result.push_back(large);
  return result;
}

// Images whose destination reaches the size from which the kernels stream it
// past the caches (the byte depths) and spans many blocks: one of odd sides,
// and one whose quarter turns' destination rows are whole 64-byte lines (so
// that whole tiles and the tiles across neighbouring rows are streamed); at 8
// bits per pixel also one of odd sides past the streaming size, whose quarter
// turns stream the whole lines of rows that are not; at 24 bits per pixel also
// one of odd sides large enough to stream, whose quarter turns stream pieces
// that begin and end inside lines; at 1 bit per pixel also quarter turns into
// destination rows 4 KiB apart, whose pieces are streamed, and into rows 256
// bytes apart, which the tiles write through blocks, with smaller tiles and
// partial bytes at the edges.
std::vector<Shape> largeShapesAt(uint32_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 8: return {{2111, 2003}, {4099, 4096}, {4111, 4093}};
    case 24: return {{1201, 1167}, {2389, 2368}, {2401, 2367}};
    default: return {{6007, 5603}, {300, 32768}, {333, 2047}, {2050, 2046}};
  }
}

// An image placed `offset` bytes into its heap block, so that the kernels meet
// every alignment; the image ends where the block ends and the bytes before it
// are poisoned for the address sanitizer, so reads outside it are caught.
class PlacedImage {
 public:
  PlacedImage(std::vector<uint8_t> bytes, size_t offset) : storage_(offset + bytes.size()) {
    std::copy(bytes.begin(), bytes.end(), storage_.begin() + offset);
    offset_ = offset;
    ASAN_POISON_MEMORY_REGION(storage_.data(), offset_);
  }
  PlacedImage(const PlacedImage&) = delete;
  PlacedImage& operator=(const PlacedImage&) = delete;
  ~PlacedImage() { ASAN_UNPOISON_MEMORY_REGION(storage_.data(), offset_); }
  const uint8_t* data() const { return storage_.data() + offset_; }
  bool holds(const std::vector<uint8_t>& bytes) const {
    return std::equal(bytes.begin(), bytes.end(), storage_.begin() + offset_, storage_.end());
  }

 private:
  std::vector<uint8_t> storage_;
  size_t offset_ = 0;
};

constexpr size_t kGuardBytes = 64;
constexpr uint8_t kGuard = 0xA7;

testing::AssertionResult matchesReference(rav::transform::Kernel kernel, Operation operation,
                                          uint32_t bitsPerPixel, Shape shape, uint8_t fill,
                                          uint32_t seed) {
  const std::vector<uint8_t> pixels =
      reference::randomBytes(reference::sourceBytes(shape.width, shape.height, bitsPerPixel), seed);
  const PlacedImage source(pixels, seed * 7 % 64);
  const size_t bytes =
      reference::destinationBytes(operation, shape.width, shape.height, bitsPerPixel);
  std::vector<uint8_t> expected(bytes, fill);
  reference::transform(operation, shape.width, shape.height, bitsPerPixel, pixels.data(),
                       expected.data());

  // Guard bytes before and after the destination, which starts at varying offsets.
  const size_t before = kGuardBytes + seed * 13 % 64;
  std::vector<uint8_t> framed(before + bytes + kGuardBytes, kGuard);
  std::fill(framed.begin() + before, framed.end() - kGuardBytes, fill);
  kernel(shape.width, shape.height, source.data(), framed.data() + before);

  const std::string where = std::string(reference::nameOf(operation)) + " " +
                            std::to_string(shape.width) + "x" + std::to_string(shape.height) +
                            " at " + std::to_string(bitsPerPixel) + " bpp, destination filled " +
                            std::to_string(fill);
  for (size_t i = 0; i < before; ++i)
    if (framed[i] != kGuard)
      return testing::AssertionFailure()
             << where << ": wrote " << (before - i) << " bytes before the destination";
  for (size_t i = 0; i < kGuardBytes; ++i)
    if (framed[before + bytes + i] != kGuard)
      return testing::AssertionFailure()
             << where << ": wrote byte " << i << " after the destination";
  for (size_t i = 0; i < bytes; ++i)
    if (framed[before + i] != expected[i])
      return testing::AssertionFailure()
             << where << ": byte " << i << " of " << bytes << " is " << int(framed[before + i])
             << ", expected " << int(expected[i]);
  if (!source.holds(pixels)) return testing::AssertionFailure() << where << ": source changed";
  return testing::AssertionSuccess();
}

class KernelMatchesReference
    : public testing::TestWithParam<std::tuple<InstructionSet, uint32_t, Operation>> {};

TEST_P(KernelMatchesReference, OnManySizesWithPaddingKept) {
  const auto [set, bitsPerPixel, operation] = GetParam();
  if (!rav::transform::isAvailable(set)) GTEST_SKIP() << nameOf(set) << " is not available here";
  const rav::transform::Kernel kernel = kernelOf(set, bitsPerPixel, operation);
  uint32_t seed = 1;
  std::vector<Shape> all = shapes();
  for (Shape large : largeShapesAt(bitsPerPixel)) all.push_back(large);
  for (Shape shape : all)
    for (uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}})
      ASSERT_TRUE(matchesReference(kernel, operation, bitsPerPixel, shape, fill, seed++));
}

INSTANTIATE_TEST_SUITE_P(
    AllSetsDepthsOperations, KernelMatchesReference,
    testing::Combine(testing::ValuesIn(kAllSets), testing::ValuesIn(reference::kDepths),
                     testing::ValuesIn(reference::kOperations)),
    [](const testing::TestParamInfo<KernelMatchesReference::ParamType>& param) {
      return std::string(nameOf(std::get<0>(param.param))) + "_" +
             std::to_string(std::get<1>(param.param)) + "bpp_" +
             reference::nameOf(std::get<2>(param.param));
    });

// 1-bit quarter turns whose destination reaches the size from which the tiles'
// blocks stream their pieces past the caches (the AVX-512 path's GFNI blocks
// stream only rows 4 KiB apart): destination rows of 126 bytes with padding,
// source rows with a partial last byte; an even seed starts the destination
// at an even offset, so that some pieces start a line. One fill, and the
// quarter turns only: each image is 16 MiB.
class StreamedBitQuarterTurn
    : public testing::TestWithParam<std::tuple<InstructionSet, Operation>> {};

TEST_P(StreamedBitQuarterTurn, MatchesReference) {
  const auto [set, operation] = GetParam();
  if (!rav::transform::isAvailable(set)) GTEST_SKIP() << nameOf(set) << " is not available here";
  EXPECT_TRUE(
      matchesReference(kernelOf(set, 1, operation), operation, 1, {133155, 1001}, 0xFF, 12));
}

INSTANTIATE_TEST_SUITE_P(
    AllSets, StreamedBitQuarterTurn,
    testing::Combine(testing::ValuesIn(kAllSets),
                     testing::Values(Operation::Rotate90, Operation::Rotate270)),
    [](const testing::TestParamInfo<StreamedBitQuarterTurn::ParamType>& param) {
      return std::string(nameOf(std::get<0>(param.param))) + "_" +
             reference::nameOf(std::get<1>(param.param));
    });

TEST(KernelDispatch, FastestSetIsAvailableAndScalarAlwaysIs) {
  EXPECT_TRUE(rav::transform::isAvailable(InstructionSet::Scalar));
  EXPECT_TRUE(rav::transform::isAvailable(rav::transform::fastestInstructionSet()));
#if defined(__x86_64__) || defined(_M_X64)
  EXPECT_TRUE(rav::transform::isAvailable(InstructionSet::Sse2));
  EXPECT_NE(InstructionSet::Scalar, rav::transform::fastestInstructionSet());
#endif
}

}  // namespace
