// Fuzzes CImageTransform: every operation at the supported depths and at
// unsupported ones, sizes up to a few hundred pixels, buffers at any alignment.
// Each call must return the documented result, leave the source unchanged,
// write the destination exactly as the pixel-at-a-time mapping does (1-bit row
// padding kept) and leave the guard bytes around it untouched; a size query
// and an unsupported depth must touch nothing.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzCheck.h"
#include "ImageTransformCall.h"
#include "ImageTransformReference.h"

namespace {

using reference::Operation;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kMaxSide = 300;
constexpr size_t kMaxMisalignment = 63;
constexpr size_t kGuardBytes = 64;
constexpr uint32_t kUnsupportedDepths[] = {0, 2, 4, 7, 9, 16, 23, 25, 32, 0xFFFFFFFFu};

struct Case {
  Operation operation;
  uint32_t width;
  uint32_t height;
  uint32_t bitsPerPixel;
  bool sizeQuery;            // null destination
  size_t sourceOffset;       // from the start of the source's allocation
  size_t destinationOffset;  // past the leading guard
  uint32_t seed;             // of the pixel and guard contents
};

bool isSupported(uint32_t bitsPerPixel) {
  return bitsPerPixel == 1 || bitsPerPixel == 8 || bitsPerPixel == 24;
}

// The documented result, in unsigned 32-bit arithmetic.
uint32_t expectedResult(uint32_t width, uint32_t height, uint32_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1: return (width * height + 7u) / 8u;
    case 8: return width * height;
    case 24: return 3u * width * height;
    default: return 0xFFFFFFFFu;
  }
}

// Index of the first byte in [begin, end) where a and b differ, or end.
size_t firstDifference(const Bytes& a, const Bytes& b, size_t begin, size_t end) {
  for (size_t i = begin; i < end; ++i) {
    if (a[i] != b[i]) return i;
  }
  return end;
}

// A size query for any 32-bit sizes, with no buffers at all: only the result.
void checkUnboundedSizeQuery(FuzzedDataProvider& input, Operation operation,
                             uint32_t bitsPerPixel) {
  const uint32_t width = input.ConsumeIntegral<uint32_t>();
  const uint32_t height = input.ConsumeIntegral<uint32_t>();
  const uint32_t result = reference::call(operation, width, height, bitsPerPixel, nullptr, nullptr);
  fuzz::check(result == expectedResult(width, height, bitsPerPixel),
              "%s %u x %u at %u bpp, size query: result %u, expected %u",
              reference::nameOf(operation), width, height, bitsPerPixel, result,
              expectedResult(width, height, bitsPerPixel));
}

// A call on real buffers: the source ends where its allocation ends, the
// destination lies between guard bytes, all filled with random bytes.
void checkCall(const Case& c) {
  const bool writes = isSupported(c.bitsPerPixel) && !c.sizeQuery;
  // A call that may not touch the buffers gets empty ones: AddressSanitizer
  // reports any read of the source, the guards show any write.
  const size_t sourceSize = writes ? reference::sourceBytes(c.width, c.height, c.bitsPerPixel) : 0;
  const size_t destinationSize =
      writes ? reference::destinationBytes(c.operation, c.width, c.height, c.bitsPerPixel) : 0;

  Bytes source = reference::randomBytes(c.sourceOffset + sourceSize, c.seed);
  const Bytes sourceBefore = source;
  const size_t destinationBegin = kGuardBytes + c.destinationOffset;
  const size_t destinationEnd = destinationBegin + destinationSize;
  Bytes destination = reference::randomBytes(destinationEnd + kGuardBytes, ~c.seed);
  Bytes expected = destination;
  if (writes) {
    reference::transform(c.operation, c.width, c.height, c.bitsPerPixel,
                         source.data() + c.sourceOffset, expected.data() + destinationBegin);
  }

  const uint32_t result = reference::call(
      c.operation, c.width, c.height, c.bitsPerPixel, source.data() + c.sourceOffset,
      c.sizeQuery ? nullptr : destination.data() + destinationBegin);

  const char* name = reference::nameOf(c.operation);
  fuzz::check(result == expectedResult(c.width, c.height, c.bitsPerPixel),
              "%s %u x %u at %u bpp: result %u, expected %u", name, c.width, c.height,
              c.bitsPerPixel, result, expectedResult(c.width, c.height, c.bitsPerPixel));
  const size_t sourceChange = firstDifference(source, sourceBefore, 0, source.size());
  fuzz::check(
      sourceChange == source.size(),
      "%s %u x %u at %u bpp wrote byte %zu of the source's block (the source starts at %zu)", name,
      c.width, c.height, c.bitsPerPixel, sourceChange, c.sourceOffset);
  const size_t frontChange = firstDifference(destination, expected, 0, destinationBegin);
  fuzz::check(frontChange == destinationBegin,
              "%s %u x %u at %u bpp wrote the guard %zu bytes before the destination", name,
              c.width, c.height, c.bitsPerPixel, destinationBegin - frontChange);
  const size_t backChange =
      firstDifference(destination, expected, destinationEnd, destination.size());
  fuzz::check(backChange == destination.size(),
              "%s %u x %u at %u bpp wrote the guard %zu bytes after the destination", name, c.width,
              c.height, c.bitsPerPixel, backChange - destinationEnd);
  const size_t pixelChange =
      firstDifference(destination, expected, destinationBegin, destinationEnd);
  fuzz::check(pixelChange == destinationEnd,
              "%s %u x %u at %u bpp%s: destination byte %zu of %zu is %u, expected %u", name,
              c.width, c.height, c.bitsPerPixel, writes ? "" : " (must not write)",
              pixelChange - destinationBegin, destinationSize,
              pixelChange < destinationEnd ? destination[pixelChange] : 0u,
              pixelChange < destinationEnd ? expected[pixelChange] : 0u);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  Case c{};
  c.operation = input.PickValueInArray(reference::kOperations);
  c.bitsPerPixel = input.ConsumeBool() ? input.PickValueInArray(reference::kDepths)
                                       : input.PickValueInArray(kUnsupportedDepths);
  if (input.ConsumeIntegralInRange(0, 7) == 0) {
    checkUnboundedSizeQuery(input, c.operation, c.bitsPerPixel);
    return 0;
  }
  c.width = input.ConsumeIntegralInRange<uint32_t>(0, kMaxSide);
  c.height = input.ConsumeIntegralInRange<uint32_t>(0, kMaxSide);
  c.sizeQuery = input.ConsumeIntegralInRange(0, 7) == 0;
  c.sourceOffset = input.ConsumeIntegralInRange<size_t>(0, kMaxMisalignment);
  c.destinationOffset = input.ConsumeIntegralInRange<size_t>(0, kMaxMisalignment);
  c.seed = input.ConsumeIntegral<uint32_t>();
  checkCall(c);
  return 0;
}
