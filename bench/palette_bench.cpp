// CColorMath::SetPalette on three palettes and CImageConvertor's Convert and
// Convert2RGB on a 4096 x 4096 smooth gradient with mild noise, each beside the
// straightforward version of the same work measured in the same run: the
// straightforward search for every table entry, and a plain per-pixel loop of
// the same diffusion. A closing table gives each speed-up and its target.
//
// A second table gives Convert's pixel rate against Pillow's Floyd-Steinberg
// quantize of the same image to the same palette, timed through /usr/bin/python3
// where python3-pil is installed: 4096 x 4096 gradients with noise of +-16 in
// 32..223 and the uniform 3-3-2 palette, and uniform noise with a random
// palette (whose errors drift outside 0..255, so the exact search runs often),
// each of 5 rounds from fresh starting errors, Convert's and Pillow's rounds
// alternating, the median taken. Convert runs there on each instruction set's
// palette kernels (--isa scalar|sse2|avx2|avx512|all, through the internal
// tables as the tests reach them; by default the fastest; the palette has no
// sse41 table), one row per set:
// the colour table built by the set's block kernel, the pixels outside 0..255
// searched by its exact and scored searches. Convert2RGB reads the table
// alone, the same table on every set: it is timed once, through the class.

#include <benchmark/benchmark.h>
#include <rav_Transform/ColorMath.h>
#include <rav_Transform/ImageConvertor.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ColorMathPalettes.h"
#include "ColorMathReference.h"
#include "ImageConvertorReference.h"
#include "InstructionSetChoice.h"
#include "PillowQuantizer.h"
#include "convertor/ErrorDiffusion.h"
#include "convertor/IndexedLookup.h"
#include "palette/ColorTable.h"
#include "palette/ColorTableKey.h"
#include "palette/PaletteKernels.h"

namespace {

using palettes::Palette;
using Output = reference::Output;
using bench::NamedSet;
using rav::palette::InstructionSet;

// The name becomes part of the benchmark names, by which the closing table finds its times again.
struct NamedPalette {
  const char* name;
  Palette palette;
};

const std::vector<NamedPalette>& benchPalettes() {
  // Static, because registerAll hands out pointers to these palettes that are followed only later,
  // when the benchmarks run.
  static const std::vector<NamedPalette> all = {{"random", palettes::random(1)},
                                                {"uniform332", palettes::uniform332()},
                                                {"cube6+grey40", palettes::cubeAndGreys()}};
  return all;
}

constexpr uint32_t kSide = 4096;
// The reporter keeps the fastest of these repetitions, whereas the Pillow table takes medians over
// kRounds.
constexpr int kRepetitions = 5;

// Red across, green down, blue along the diagonal, plus noise of +-3; all
// values within 32..223.
const std::vector<unsigned char>& gradientImage() {
  // Built on the first call and kept; the fixed seed gives the same pixels in each run of the
  // program. The benchmarks fetch it before their timed loops.
  static const std::vector<unsigned char> image = [] {
    std::vector<unsigned char> pixels(3 * size_t{kSide} * kSide);
    std::mt19937 generator(2024);
    std::uniform_int_distribution<int> noise(-3, 3);
    // Scales 0..span to 0..191, shifts it by 32 and clamps after adding the noise. Position 2048
    // of span 4095 gives 95, so 127 before noise.
    const auto value = [&](uint32_t position, uint32_t span) {
      return std::clamp(32 + static_cast<int>(position * 191 / span) + noise(generator), 32, 223);
    };
    for (uint32_t y = 0; y < kSide; ++y) {
      for (uint32_t x = 0; x < kSide; ++x) {
        unsigned char* pixel = &pixels[3 * (size_t{y} * kSide + x)];
        pixel[0] = static_cast<unsigned char>(value(x, kSide - 1));
        pixel[1] = static_cast<unsigned char>(value(y, kSide - 1));
        // x + y reaches 2 * (kSide - 1), so the span is doubled to keep blue within the same
        // range.
        pixel[2] = static_cast<unsigned char>(value(x + y, 2 * (kSide - 1)));
      }
    }
    return pixels;
  }();
  return image;
}

// The two images of the comparison with Pillow.
std::vector<unsigned char> noisyGradient() {
  std::vector<unsigned char> pixels(3 * size_t{kSide} * kSide);
  std::mt19937 generator(7);
  std::uniform_int_distribution<int> noise(-16, 16);
  for (uint32_t y = 0; y < kSide; ++y)
    for (uint32_t x = 0; x < kSide; ++x) {
      // The noiseless ramps, 0..191 each; the offset of 32 and a separate noise draw for each
      // channel follow below.
      const int values[3] = {static_cast<int>(x * 191 / (kSide - 1)),
                             static_cast<int>(y * 191 / (kSide - 1)),
                             static_cast<int>((x + y) * 191 / (2 * (kSide - 1)))};
      for (int c = 0; c < 3; ++c)
        pixels[3 * (size_t{y} * kSide + x) + c] =
            static_cast<unsigned char>(std::clamp(32 + values[c] + noise(generator), 32, 223));
    }
  return pixels;
}
std::vector<unsigned char> uniformNoise() {
  std::vector<unsigned char> pixels(3 * size_t{kSide} * kSide);
  std::mt19937 generator(11);
  // The top 8 of the generator's 32 bits, so each channel takes values over the whole of 0..255.
  for (unsigned char& value : pixels) value = static_cast<unsigned char>(generator() >> 24);
  return pixels;
}

// Sorts its own copy, so the caller's rounds stay in order. The list must not be empty; with an
// even count the upper of the two middle values is returned.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Odd, so that the median is a figure really measured: the third of five.
constexpr int kRounds = 5;

// Seconds of one Convert (or Convert2RGB) of the whole image from fresh
// starting errors.
double timeOneConvert(CImageConvertor& convertor, std::vector<unsigned char>& source,
                      std::vector<unsigned char>& destination, Output output) {
  // Done before the clock starts, so the reset costs nothing in the figure and each round does the
  // same work.
  convertor.ResetErrors();
  const auto start = std::chrono::steady_clock::now();
  if (output == Output::Index)
    benchmark::DoNotOptimize(convertor.Convert(kSide, source.data(), destination.data()));
  else
    benchmark::DoNotOptimize(convertor.Convert2RGB(kSide, source.data(), destination.data()));
  // Makes the compiler treat the destination as read, so the writes cannot be dropped or moved
  // past the second clock reading.
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Starting errors for the straightforward convertor, each a whole number in -10..10. Every row has
// two entries more than the image has pixels across.
reference::ErrorRows randomErrors(uint32_t width) {
  reference::ErrorRows errors;
  errors.rowEntries = size_t{width} + 2;
  for (auto& row : errors.channel) {
    row.resize(errors.rowEntries);
    // The draw is 0..32767, and the integer division maps it to 0..20: 0 gives -10, 16384 gives 0,
    // and only 32767 gives 10.
    for (int32_t& e : row) e = (20 * (std::rand() % 32768)) / 32767 - 10;
  }
  return errors;
}

// Convert of one image through one instruction set's palette kernels, as
// CImageConvertor runs it on the fastest set: the colour table built by the
// set's block kernel, fresh random starting errors for every conversion.
class SetConverter {
 public:
  SetConverter(const rav::palette::PaletteKernels& kernels, const Palette& palette)
      : kernels_(kernels), palette_(palette), table_(rav::palette::kColorTableSize) {
    rav::palette::buildColorTable(palette_.data(), table_.data(), kernels_.nearestInBlock);
  }

  // Seconds of one Convert of the whole image.
  double timeOne(const std::vector<unsigned char>& source, std::vector<unsigned char>& indices) {
    reference::ErrorRows errors = randomErrors(kSide);
    const rav::convertor::ErrorRows rows = {
        {errors.channel[0].data() + 1, errors.channel[1].data() + 1, errors.channel[2].data() + 1}};
    const auto start = std::chrono::steady_clock::now();
    rav::palette::OutOfRangeSearch outOfRange(palette_.data(), kernels_);
    rav::convertor::diffuseRows<1>(
        rows, kSide, 0, kSide, source.data(), indices.data(), palette_.data(),
        rav::convertor::indexedLookup(table_.data(), palette_.data(), kernels_, outOfRange));
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  const rav::palette::PaletteKernels& kernels_;
  Palette palette_;
  std::vector<unsigned char> table_;
};

// The image has 16.78 million pixels, so 0.2 seconds give about 83.9.
double megapixelsPerSecond(double seconds) {
  return kSide * double{kSide} / seconds / 1e6;
}

// Convert on each set, Convert2RGB and Pillow alternate round by round, so
// that the ratios compare them in the same minutes: the machine's speed may
// change between rounds, and a ratio of rates measured minutes apart would
// show that instead. The targets: with AVX2, 1.5 on the gradient and 1.25 on
// the noise; without, 1.25 and 1.0; the portable kernels, which no x86
// processor with SSE2 runs, have none.
void printPillowTable(const std::vector<NamedSet>& sets) {
  struct Case {
    const char* name;
    std::vector<unsigned char> image;
    Palette palette;
    double wideTarget, narrowTarget;
  };
  const Case cases[] = {{"gradient, 3-3-2", noisyGradient(), palettes::uniform332(), 1.5, 1.25},
                        {"noise, random palette", uniformNoise(), palettes::random(3), 1.25, 1.0}};
  std::printf(
      "\nConvert against Pillow's Floyd-Steinberg quantize (Mpixel/s, median of %d rounds in\n"
      "which they alternate; the ratio is the median of the rounds' ratios):\n",
      kRounds);
  std::printf("%-24s %-7s %10s %12s %10s %8s %10s\n", "image", "set", "Convert", "Convert2RGB",
              "Pillow", "ratio", "target");
  for (const Case& c : cases) {
    Palette palette = c.palette;
    CImageConvertor convertor;
    convertor.Create(palette.data(), kSide);
    std::vector<unsigned char> source = c.image;
    std::vector<unsigned char> indices(size_t{kSide} * kSide), colors(3 * size_t{kSide} * kSide);
    PillowQuantizer pillow(c.image, kSide, c.palette);
    std::vector<SetConverter> converters;
    for (const NamedSet& named : sets)
      converters.emplace_back(rav::palette::paletteKernels(named.set), c.palette);
    std::vector<std::vector<double>> convert(sets.size()), ratios(sets.size());
    std::vector<double> toRgb, quantize;
    for (int round = 0; round < kRounds; ++round) {
      for (size_t k = 0; k < sets.size(); ++k)
        convert[k].push_back(converters[k].timeOne(source, indices));
      toRgb.push_back(timeOneConvert(convertor, source, colors, Output::Rgb));
      const double seconds = pillow.timeOneRound();
      if (seconds <= 0) continue;
      quantize.push_back(seconds);
      for (size_t k = 0; k < sets.size(); ++k) ratios[k].push_back(seconds / convert[k].back());
    }
    const double rgbRate = megapixelsPerSecond(median(toRgb));
    for (size_t k = 0; k < sets.size(); ++k) {
      const double rate = megapixelsPerSecond(median(convert[k]));
      if (quantize.size() != static_cast<size_t>(kRounds)) {
        std::printf("%-24s %-7s %10.1f %12.1f %10s\n", c.name, sets[k].name, rate, rgbRate,
                    "(no PIL)");
        continue;
      }
      const bool wide = sets[k].set == InstructionSet::Avx2 || sets[k].set == InstructionSet::Avx512;
      const double target = wide ? c.wideTarget : c.narrowTarget;
      const double ratio = median(ratios[k]);
      char verdict[32] = "";
      if (sets[k].set != InstructionSet::Scalar)
        std::snprintf(verdict, sizeof verdict, "%s%g", ratio >= target ? ">=" : "MISSED ", target);
      std::printf("%-24s %-7s %10.1f %12.1f %10.1f %7.2fx %s\n", c.name, sets[k].name, rate,
                  rgbRate, megapixelsPerSecond(median(quantize)), ratio, verdict);
    }
  }
}

// Call it after the timed loop, when the iteration count is final. The counter holds the
// megapixels of all iterations, and kIsRate has the library divide them by the measured time.
void setPixelRate(benchmark::State& state) {
  state.counters["Mpixel/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kSide * kSide / 1e6, benchmark::Counter::kIsRate);
}

// Serves both as the registered name and as the key of the lookup in main, so the two cannot drift
// apart.
const char* outputName(Output output) {
  return output == Output::Index ? "Convert" : "Convert2RGB";
}

// Registers each fast version with its plain counterpart under a "Straightforward" name. main
// rebuilds these names to pair the times, so a name changed here must change there too, or its row
// silently disappears.
void registerAll() {
  for (const NamedPalette& named : benchPalettes()) {
    const Palette* palette = &named.palette;
    benchmark::RegisterBenchmark(("SetPalette/" + std::string(named.name)).c_str(),
                                 [palette](benchmark::State& state) {
                                   Palette copy = *palette;
                                   // Made once outside the loop, so only SetPalette is timed,
                                   // called again and again on the same object.
                                   CColorMath matcher;
                                   for (auto _ : state) {
                                     matcher.SetPalette(copy.data());
                                     benchmark::ClobberMemory();
                                   }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(kRepetitions);
    benchmark::RegisterBenchmark(("StraightforwardTable/" + std::string(named.name)).c_str(),
                                 [palette](benchmark::State& state) {
                                   for (auto _ : state) {
                                     // The table is allocated and released within the timed loop,
                                     // so that cost counts towards the plain version.
                                     std::vector<unsigned char> table =
                                         reference::straightforwardTable(palette->data());
                                     benchmark::DoNotOptimize(table.data());
                                   }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(kRepetitions);
  }

  for (Output output : {Output::Index, Output::Rgb}) {
    const size_t outputBytes = output == Output::Index ? 1 : 3;
    benchmark::RegisterBenchmark(
        outputName(output),
        [output, outputBytes](benchmark::State& state) {
          Palette palette = palettes::cubeAndGreys();
          std::vector<unsigned char> source = gradientImage();
          std::vector<unsigned char> destination(outputBytes * kSide * kSide);
          CImageConvertor convertor;
          convertor.Create(palette.data(), kSide);
          // No ResetErrors between iterations, unlike in timeOneConvert: each call starts from
          // whatever state the one before left in the convertor.
          for (auto _ : state) {
            benchmark::DoNotOptimize(
                output == Output::Index
                    ? convertor.Convert(kSide, source.data(), destination.data())
                    : convertor.Convert2RGB(kSide, source.data(), destination.data()));
            benchmark::ClobberMemory();
          }
          setPixelRate(state);
        })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(kRepetitions);
    benchmark::RegisterBenchmark(
        ("Straightforward" + std::string(outputName(output))).c_str(),
        [output, outputBytes](benchmark::State& state) {
          Palette palette = palettes::cubeAndGreys();
          const std::vector<unsigned char>& source = gradientImage();
          std::vector<unsigned char> destination(outputBytes * kSide * kSide);
          // Built before the loop, so drawing the random errors is not timed.
          reference::StraightforwardConvertor convertor(palette.data(), kSide, randomErrors(kSide));
          for (auto _ : state) {
            convertor.convert(kSide, source.data(), destination.data(), output);
            benchmark::ClobberMemory();
          }
          setPixelRate(state);
        })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(kRepetitions);
  }
}

// The console output as usual; keeps each benchmark's fastest repetition for
// the table, the figure least disturbed by other load on the machine.
class TimeKeepingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions the library also reports aggregates such as mean and standard deviation;
      // only real runs may enter the minimum, since a small deviation would otherwise pass for the
      // fastest time.
      if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
        // Given in the benchmark's own unit, which is milliseconds for all those registered here.
        const double time = run.GetAdjustedRealTime();
        auto [entry, inserted] = times_.emplace(run.run_name.function_name, time);
        // emplace leaves an existing entry alone, so later repetitions only lower it: 12.1, 11.8
        // and 12.5 leave 11.8.
        if (!inserted) entry->second = std::min(entry->second, time);
      }
    }
  }

  // Milliseconds, or a negative value when the benchmark did not run.
  double fastest(const std::string& name) const {
    // A name is missing when, say, a command-line filter excluded it or all its runs failed.
    const auto found = times_.find(name);
    return found == times_.end() ? -1.0 : found->second;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string isa = bench::takeIsaOption(argc, argv);
  std::vector<NamedSet> sets;
  if (!bench::chooseSets(isa, rav::palette::isAvailable, sets)) return 2;
  registerAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TimeKeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n%-24s %10s %12s %9s %9s\n", "", "time", "plain", "speed-up", "target");
  const auto printRow = [&reporter](const std::string& fast, const std::string& plain,
                                    double target, const char* extra) {
    const double time = reporter.fastest(fast), plainTime = reporter.fastest(plain);
    if (time <= 0 || plainTime <= 0) return;
    const double ratio = plainTime / time;
    std::printf("%-24s %7.2f ms %9.2f ms %8.2fx %8.2fx%s %s\n", fast.c_str(), time, plainTime,
                ratio, target, ratio >= target ? "" : " MISSED", extra);
  };
  for (const NamedPalette& named : benchPalettes()) {
    printRow("SetPalette/" + std::string(named.name),
             "StraightforwardTable/" + std::string(named.name), 10.0, "");
  }
  for (Output output : {Output::Index, Output::Rgb}) {
    const std::string name = outputName(output);
    const double time = reporter.fastest(name),
                 plainTime = reporter.fastest("Straightforward" + name);
    char rates[96] = "";
    if (time > 0 && plainTime > 0) {
      std::snprintf(rates, sizeof rates, "(%.1f against %.1f Mpixel/s; target 70)",
                    kSide * double{kSide} / time / 1e3, kSide * double{kSide} / plainTime / 1e3);
    }
    printRow(name, "Straightforward" + name, 1.75, rates);
  }
  printPillowTable(sets);
  benchmark::Shutdown();
  return 0;
}
