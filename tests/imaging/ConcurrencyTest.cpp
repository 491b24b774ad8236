// The classes from many threads at once, as engine modules call them:
// CImageTransform from any number of threads on separate buffers, and separate
// CImageConvertor objects on separate threads. Built also under
// ThreadSanitizer, which reports any shared state they touch unguarded.

#include <gtest/gtest.h>
#include <rav_Transform/ImageConvertor.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ColorMathPalettes.h"
#include "ImageTransformCall.h"
#include "ImageTransformReference.h"

namespace {

using reference::Operation;

constexpr int kThreads = 16;

// Runs `work(thread)` on kThreads threads at once; the count of threads whose
// results were right.
template <typename Work>
int onManyThreads(Work work) {
  std::atomic<int> right{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      if (work(t)) ++right;
    });
  go = true;
  for (std::thread& thread : threads) thread.join();
  return right.load();
}

// Every operation at every depth, on sizes of its own per thread (some large
// enough for the streamed paths), each result against the reference.
bool transformsEverything(int thread) {
  const uint32_t t = static_cast<uint32_t>(thread);
  const uint32_t sizes[][2] = {{37 + t, 23}, {300, 201 + t}, {1024 + t, 600}};
  for (const auto& size : sizes) {
    for (uint32_t depth : reference::kDepths) {
      std::vector<uint8_t> source = reference::randomBytes(
          reference::sourceBytes(size[0], size[1], depth), 1000u * t + depth);
      for (Operation operation : reference::kOperations) {
        const size_t bytes = reference::destinationBytes(operation, size[0], size[1], depth);
        std::vector<uint8_t> made(bytes, 0), expected(bytes, 0);
        reference::call(operation, size[0], size[1], depth, source.data(), made.data());
        reference::transform(operation, size[0], size[1], depth, source.data(), expected.data());
        if (made != expected) return false;
      }
    }
  }
  return true;
}

TEST(Concurrency, ImageTransformOnManyThreadsAtOnce) {
  EXPECT_EQ(kThreads, onManyThreads(transformsEverything));
}

// Eight colours far apart: a pixel of one of them stays that colour whatever
// small errors the diffusion carries, so each convertor's output is known
// although the convertors share the C runtime's random generator.
bool convertsItsOwnImage(int thread) {
  palettes::Palette palette = palettes::filled(palettes::entry(0, 0, 0));
  for (int i = 0; i < 8; ++i)
    palette[i] = palettes::entry(i & 1 ? 255 : 0, i & 2 ? 255 : 0, i & 4 ? 255 : 0);
  const uint32_t width = 200 + static_cast<uint32_t>(thread), rows = 50;
  std::vector<uint8_t> pixels(3 * width * rows), expected(width * rows);
  for (size_t p = 0; p < expected.size(); ++p) {
    expected[p] = static_cast<uint8_t>((p * 7 + static_cast<size_t>(thread)) % 8);
    pixels[3 * p] = palette[expected[p]].rgbRed;
    pixels[3 * p + 1] = palette[expected[p]].rgbGreen;
    pixels[3 * p + 2] = palette[expected[p]].rgbBlue;
  }
  CImageConvertor convertor;
  convertor.Create(palette.data(), width);
  std::vector<uint8_t> indices(width * rows, 0xEE), colours(pixels.size(), 0xEE);
  for (int round = 0; round < 4; ++round) {
    convertor.ResetErrors();
    if (convertor.Convert(rows, pixels.data(), indices.data()) != width * rows) return false;
    if (indices != expected) return false;
    if (convertor.Convert2RGB(rows, pixels.data(), colours.data()) != width * rows) return false;
    if (colours != pixels) return false;
  }
  return true;
}

TEST(Concurrency, SeparateConvertorsOnSeparateThreads) {
  EXPECT_EQ(kThreads, onManyThreads(convertsItsOwnImage));
}

}  // namespace
