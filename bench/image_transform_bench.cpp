// Every CImageTransform operation at 1, 8 and 24 bits per pixel, each as a
// multiple of memcpy of the same bytes between the same two buffers, on each
// instruction set's kernels (through the internal tables, as the kernel tests
// reach them): --isa scalar|sse2|sse41|avx2|avx512|all, by default the fastest the
// processor runs. Sets the processor cannot run are left out with a line.
//
// The table at the end is the figure the targets speak of, one block per set:
// single thread, both buffers touched before timing, the operations and memcpy
// interleaved round by round, the median of 5 rounds. Shapes: 8192 x 8192 and
// 6000 x 4000 (a 24-megapixel photograph), beyond the caches; 1920 x 1080 (a
// screen, which lives in the last-level cache, so memcpy runs from it there);
// the extreme strips 65536 x 256 and 256 x 65536 (where blocking can fail);
// and 1024 x 1024 (reported, no target). With OpenCV's development package
// installed, cv::rotate and cv::flip are timed in the same rounds. Other work
// on the machine slows memcpy more than the kernels and makes the ratios look
// better: measure on a quiet machine.
//
// The usual Google Benchmark output (each operation on its own) comes first;
// --table-only skips it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "InstructionSetChoice.h"
#include "transform/Kernels.h"

#if RAV_BENCH_OPENCV
#include <opencv2/core.hpp>
#endif

namespace {

using bench::NamedSet;
using rav::transform::DepthKernels;
using rav::transform::InstructionSet;
using rav::transform::Kernel;

enum class Kind { kQuarterTurn, kWithinRows, kRowOrder };

struct NamedOperation {
  const char* name;
  Kernel DepthKernels::*slot;
  Kind kind;
};

const NamedOperation kOperations[] = {
    {"Rotate90", &DepthKernels::rotate90, Kind::kQuarterTurn},
    {"Rotate270", &DepthKernels::rotate270, Kind::kQuarterTurn},
    {"Rotate180", &DepthKernels::rotate180, Kind::kWithinRows},
    {"VerticalFlip", &DepthKernels::verticalFlip, Kind::kWithinRows},
    {"HorizontalFlip", &DepthKernels::horizontalFlip, Kind::kRowOrder},
};
const uint32_t kDepths[] = {1, 8, 24};

// Where the image lies against the caches, which sets its targets.
enum class Fit { kBeyondTheCaches, kScreen, kStrip, kReportedOnly };

struct Shape {
  uint32_t width, height;
  Fit fit;
};
const Shape kShapes[] = {{8192, 8192, Fit::kBeyondTheCaches}, {6000, 4000, Fit::kBeyondTheCaches},
                         {1920, 1080, Fit::kScreen},          {65536, 256, Fit::kStrip},
                         {256, 65536, Fit::kStrip},           {1024, 1024, Fit::kReportedOnly}};

// The kernel of one operation at one depth in a set's table.
Kernel kernelOf(InstructionSet set, const NamedOperation& named, uint32_t depth) {
  const rav::transform::KernelTable& table = rav::transform::kernelTable(set);
  const DepthKernels& kernels =
      depth == 1 ? table.bits : depth == 8 ? table.bytes : table.triples;
  return kernels.*named.slot;
}

// The target of an operation on a set's kernels as a multiple of memcpy, or 0
// for none: one row of targets for the sets with AVX2, one for those without;
// the portable kernels have none, and the strips have targets on the AVX-512
// path only.
double targetOf(InstructionSet set, const Shape& shape, const NamedOperation& named,
                uint32_t depth) {
  if (set == InstructionSet::Scalar || shape.fit == Fit::kReportedOnly) return 0;
  const bool wide = set == InstructionSet::Avx2 || set == InstructionSet::Avx512;
  if (shape.fit == Fit::kStrip) {
    if (set != InstructionSet::Avx512) return 0;
    if (named.kind == Kind::kQuarterTurn) return depth == 1 ? 6 : 3;
    return 2;
  }
  const bool screen = shape.fit == Fit::kScreen;
  if (named.kind != Kind::kQuarterTurn) return wide ? (screen ? 1.5 : 1.25) : (screen ? 2 : 1.5);
  struct Turns {
    double bits, bytes, triples;
  };
  const Turns turns = wide ? (screen ? Turns{6, 3, 3} : Turns{4, 2, 2.5})
                           : (screen ? Turns{10, 4, 5} : Turns{6, 3, 3.5});
  return depth == 1 ? turns.bits : depth == 8 ? turns.bytes : turns.triples;
}

size_t bytesOf(const Shape& shape, uint32_t depth) {
  const size_t rowBytes =
      depth == 1 ? (size_t{shape.width} + 7) / 8 : size_t{shape.width} * depth / 8;
  return rowBytes * shape.height;
}

// Source and destination of one shape and depth, both written before timing
// (every shape's sides are multiples of 8, so every operation's destination has
// the source's byte count).
struct Buffers {
  Buffers(const Shape& shape, uint32_t depth)
      : source(bytesOf(shape, depth)), destination(source.size(), 1) {
    std::mt19937 generator(shape.width + shape.height + depth);
    for (unsigned char& byte : source) byte = static_cast<unsigned char>(generator() >> 24);
  }
  std::vector<unsigned char> source;
  std::vector<unsigned char> destination;
};

std::string shapeName(const Shape& shape) {
  return std::to_string(shape.width) + "x" + std::to_string(shape.height);
}

std::string nameOf(const char* operation, const Shape& shape, uint32_t depth) {
  return std::string(operation) + "/" + std::to_string(depth) + "bpp/" + shapeName(shape);
}

void registerAll(const std::vector<NamedSet>& sets) {
  for (const Shape& shape : kShapes) {
    for (uint32_t depth : kDepths) {
      const auto copy = [shape, depth](benchmark::State& state) {
        Buffers buffers(shape, depth);
        for (auto _ : state) {
          std::memcpy(buffers.destination.data(), buffers.source.data(), buffers.source.size());
          benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffers.source.size()));
      };
      benchmark::RegisterBenchmark(nameOf("memcpy", shape, depth).c_str(), copy)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      for (const NamedSet& named : sets) {
        for (const NamedOperation& operation : kOperations) {
          const auto transform = [shape, depth, kernel = kernelOf(named.set, operation, depth)](
                                     benchmark::State& state) {
            Buffers buffers(shape, depth);
            for (auto _ : state) {
              kernel(shape.width, shape.height, buffers.source.data(), buffers.destination.data());
              benchmark::ClobberMemory();
            }
            state.SetBytesProcessed(
                static_cast<int64_t>(state.iterations() * buffers.source.size()));
          };
          const std::string name = std::string(named.name) + "/" + operation.name;
          benchmark::RegisterBenchmark(nameOf(name.c_str(), shape, depth).c_str(), transform)
              ->Unit(benchmark::kMillisecond)
              ->UseRealTime();
        }
      }
    }
  }
}

// One contender of a round: memcpy, an operation, or an OpenCV call.
struct Contender {
  std::string name;
  double target;                // 0: none
  std::vector<double> seconds;  // one per round
  void (*run)(const Contender&, const Shape&, uint32_t, Buffers&);
  Kernel kernel;
  int openCvCode;
};

void runMemcpy(const Contender&, const Shape&, uint32_t, Buffers& buffers) {
  std::memcpy(buffers.destination.data(), buffers.source.data(), buffers.source.size());
}
void runKernel(const Contender& contender, const Shape& shape, uint32_t, Buffers& buffers) {
  contender.kernel(shape.width, shape.height, buffers.source.data(), buffers.destination.data());
}

#if RAV_BENCH_OPENCV
// Codes: 0..2 cv::rotate's codes, 10 + flipCode for cv::flip.
void runOpenCv(const Contender& contender, const Shape& shape, uint32_t depth, Buffers& buffers) {
  const int type = depth == 8 ? CV_8UC1 : CV_8UC3;
  const cv::Mat source(static_cast<int>(shape.height), static_cast<int>(shape.width), type,
                       buffers.source.data());
  const bool turned = contender.openCvCode < 10;
  cv::Mat destination(static_cast<int>(turned ? shape.width : shape.height),
                      static_cast<int>(turned ? shape.height : shape.width), type,
                      buffers.destination.data());
  if (turned)
    cv::rotate(source, destination, contender.openCvCode);
  else
    cv::flip(source, destination, contender.openCvCode - 10);
}
#endif

// Seconds per call of one contender: calls repeated until they take 20 ms.
double timeOnce(const Contender& contender, const Shape& shape, uint32_t depth, Buffers& buffers) {
  using Clock = std::chrono::steady_clock;
  int calls = 0;
  const Clock::time_point start = Clock::now();
  Clock::duration elapsed{};
  do {
    contender.run(contender, shape, depth, buffers);
    benchmark::ClobberMemory();
    ++calls;
    elapsed = Clock::now() - start;
  } while (elapsed < std::chrono::milliseconds(20));
  return std::chrono::duration<double>(elapsed).count() / calls;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

constexpr int kRounds = 5;

std::vector<Contender> contendersOf(InstructionSet set, const Shape& shape, uint32_t depth) {
  std::vector<Contender> contenders;
  contenders.push_back({"memcpy", 0, {}, &runMemcpy, nullptr, 0});
  for (const NamedOperation& named : kOperations)
    contenders.push_back({named.name, targetOf(set, shape, named, depth), {}, &runKernel,
                          kernelOf(set, named, depth), 0});
#if RAV_BENCH_OPENCV
  if (depth != 1) {
    contenders.push_back({"cv::rotate 90", 0, {}, &runOpenCv, nullptr, cv::ROTATE_90_CLOCKWISE});
    contenders.push_back({"cv::rotate 180", 0, {}, &runOpenCv, nullptr, cv::ROTATE_180});
    contenders.push_back({"cv::flip 1 (mirror)", 0, {}, &runOpenCv, nullptr, 11});
    contenders.push_back({"cv::flip 0 (rows)", 0, {}, &runOpenCv, nullptr, 10});
  }
#endif
  return contenders;
}

// The block of one set: every shape and depth, the set's operations and
// memcpy in alternating rounds. The targets it missed.
int printBlock(const NamedSet& named) {
  std::printf("\n%s kernels\n", named.name);
  std::printf("%-20s %5s %12s %10s %10s %8s %10s\n", "operation", "depth", "shape", "time ms",
              "memcpy ms", "ratio", "target");
  int missed = 0;
  for (const Shape& shape : kShapes) {
    for (uint32_t depth : kDepths) {
      Buffers buffers(shape, depth);
      std::vector<Contender> contenders = contendersOf(named.set, shape, depth);
      for (int round = 0; round < kRounds; ++round)
        for (Contender& contender : contenders)
          contender.seconds.push_back(timeOnce(contender, shape, depth, buffers));
      const double baseline = median(contenders.front().seconds);
      for (const Contender& contender : contenders) {
        if (contender.run == &runMemcpy) continue;
        const double time = median(contender.seconds);
        const double ratio = time / baseline;
        char target[32] = "";
        if (contender.target > 0) {
          const bool met = ratio <= contender.target;
          missed += met ? 0 : 1;
          std::snprintf(target, sizeof target, "%s%g", met ? "<=" : "MISSED ", contender.target);
        }
        std::printf("%-20s %4ubpp %12s %10.3f %10.3f %7.2fx %10s\n", contender.name.c_str(), depth,
                    shapeName(shape).c_str(), 1e3 * time, 1e3 * baseline, ratio, target);
      }
    }
  }
  return missed;
}

void printTable(const std::vector<NamedSet>& sets) {
  std::printf(
      "\nTime relative to memcpy of the same bytes: single thread, median of %d rounds in which\n"
      "memcpy and the operations alternate. A busy machine flatters these ratios.\n",
      kRounds);
  int missed = 0;
  for (const NamedSet& named : sets) missed += printBlock(named);
  std::printf("%d target(s) missed\n", missed);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string isa = bench::takeIsaOption(argc, argv);
  bool tableOnly = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--table-only") == 0)
      tableOnly = true;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  std::vector<NamedSet> sets;
  if (!bench::chooseSets(isa, rav::transform::isAvailable, sets)) return 2;
  registerAll(sets);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!tableOnly) benchmark::RunSpecifiedBenchmarks();
  printTable(sets);
  benchmark::Shutdown();
  return 0;
}
