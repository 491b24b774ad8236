// The bitmap library stand-in's colour-mode conversions and resizing on a
// 2000 x 1500 picture (3 megapixels) of smooth colour with detail: resizing
// at each quality to half, a quarter and twice the size, 24-bit and 8-bit grey;
// the palette reduction; the grey conversion. The source is made outside the
// timer; each result is released inside it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "BitmapLibrary.h"

namespace {

constexpr uint32_t kWidth = 2000, kHeight = 1500;

// Smooth gradients with a fine ripple, so that there are many colours and
// every filter has edges to work on.
const BitmapBuffer& picture(int32_t type) {
  static std::unique_ptr<BitmapBuffer> images[9];
  std::unique_ptr<BitmapBuffer>& image = images[type];
  if (image == nullptr) {
    image.reset(new BitmapBuffer(kWidth, kHeight, type));
    const uint32_t channels = type == kBitmapRGB ? 3 : 1;
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) {
        unsigned char* pixel = image->pixels + (std::size_t{y} * kWidth + x) * channels;
        pixel[0] = static_cast<unsigned char>(x * 255 / kWidth + (x * y % 7) * 3);
        if (channels == 3) {
          pixel[1] = static_cast<unsigned char>(y * 255 / kHeight);
          pixel[2] = static_cast<unsigned char>((x + y) % 256);
        }
      }
    }
  }
  return *image;
}

// Arguments: image type, quality, result size in eighths of the source's.
void Resize(benchmark::State& state) {
  const BitmapBuffer& source = picture(static_cast<int32_t>(state.range(0)));
  const auto quality = static_cast<bbTransformations::resizeType>(state.range(1));
  const auto width = static_cast<uint32_t>(kWidth * state.range(2) / 8);
  const auto height = static_cast<uint32_t>(kHeight * state.range(2) / 8);
  for (auto _ : state) {
    std::unique_ptr<BitmapBuffer> result(
        bbTransformations::CreateResized(&source, width, height, quality, true, nullptr, false));
    benchmark::DoNotOptimize(result.get());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{width} * height);
}
BENCHMARK(Resize)
    ->ArgNames({"type", "quality", "eighths"})
    ->ArgsProduct({{kBitmapRGB, kBitmapGray}, {0, 1, 2}, {4, 2, 16}})
    ->Unit(benchmark::kMillisecond);

template <BitmapBuffer* (*Convert)(const BitmapBuffer*, progress_callback*)>
void Conversion(benchmark::State& state) {
  const BitmapBuffer& source = picture(kBitmapRGB);
  for (auto _ : state) {
    std::unique_ptr<BitmapBuffer> result(Convert(&source, nullptr));
    benchmark::DoNotOptimize(result.get());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}
BENCHMARK_TEMPLATE(Conversion, bbTransformations::CreatePalette)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Conversion, bbTransformations::CreateGray)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
