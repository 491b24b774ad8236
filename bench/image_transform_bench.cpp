// Every CImageTransform operation at 1, 8 and 24 bits per pixel, each as a
// multiple of memcpy of the same bytes between the same two buffers.
//
// The table at the end is the figure the targets speak of: single thread, both
// buffers touched before timing, the operations and memcpy interleaved round by
// round, the median of 5 rounds, the library's fastest path. Shapes: 8192 x 8192,
// the extreme strips 65536 x 256 and 256 x 65536 (where blocking can fail), and
// 1024 x 1024 (memcpy runs from the caches there: reported, no target). With
// OpenCV's development package installed, cv::rotate and cv::flip are timed in
// the same rounds. Other work on the machine slows memcpy more than the kernels
// and makes the ratios look better: measure on a quiet machine.
//
// The usual Google Benchmark output (each operation on its own) comes first;
// --table-only skips it.

#include <benchmark/benchmark.h>
#include <rav_Transform/ImageTransform.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#if RAV_BENCH_OPENCV
#include <opencv2/core.hpp>
#endif

namespace {

using Operation = uint32_t (*)(uint32_t, uint32_t, uint32_t, unsigned char*, unsigned char*);

enum class Kind { kQuarterTurn, kWithinRows, kRowOrder };

struct NamedOperation {
  const char* name;
  Operation operation;
  Kind kind;
};

const NamedOperation kOperations[] = {
    {"Rotate90", &CImageTransform::Rotate90, Kind::kQuarterTurn},
    {"Rotate270", &CImageTransform::Rotate270, Kind::kQuarterTurn},
    {"Rotate180", &CImageTransform::Rotate180, Kind::kWithinRows},
    {"VerticalFlip", &CImageTransform::VerticalFlip, Kind::kWithinRows},
    {"HorizontalFlip", &CImageTransform::HorizontalFlip, Kind::kRowOrder},
};
const uint32_t kDepths[] = {1, 8, 24};

struct Shape {
  uint32_t width, height;
  bool targeted;  // 1024 x 1024 is reported only
};
const Shape kShapes[] = {
    {8192, 8192, true}, {65536, 256, true}, {256, 65536, true}, {1024, 1024, false}};

// The target of an operation as a multiple of memcpy, or 0 for none.
double targetOf(const Shape& shape, const NamedOperation& named, uint32_t depth) {
  if (!shape.targeted) return 0;
  const bool square = shape.width == shape.height;
  switch (named.kind) {
    case Kind::kQuarterTurn:
      if (!square) return depth == 1 ? 6 : 3;
      return depth == 1 ? 4 : depth == 8 ? 2 : 2.5;
    case Kind::kWithinRows:
      if (!square) return 2;
      return depth == 24 ? 1.3 : 1.25;
    case Kind::kRowOrder: return square ? 1.25 : 2;
  }
  return 0;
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

std::string nameOf(const char* operation, const Shape& shape, uint32_t depth) {
  return std::string(operation) + "/" + std::to_string(depth) + "bpp/" +
         std::to_string(shape.width) + "x" + std::to_string(shape.height);
}

void registerAll() {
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
      for (const NamedOperation& named : kOperations) {
        const auto transform = [shape, depth,
                                operation = named.operation](benchmark::State& state) {
          Buffers buffers(shape, depth);
          for (auto _ : state) {
            benchmark::DoNotOptimize(operation(shape.width, shape.height, depth,
                                               buffers.source.data(), buffers.destination.data()));
            benchmark::ClobberMemory();
          }
          state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffers.source.size()));
        };
        benchmark::RegisterBenchmark(nameOf(named.name, shape, depth).c_str(), transform)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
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
  Operation operation;
  int openCvCode;
};

void runMemcpy(const Contender&, const Shape&, uint32_t, Buffers& buffers) {
  std::memcpy(buffers.destination.data(), buffers.source.data(), buffers.source.size());
}
void runOperation(const Contender& contender, const Shape& shape, uint32_t depth,
                  Buffers& buffers) {
  benchmark::DoNotOptimize(contender.operation(shape.width, shape.height, depth,
                                               buffers.source.data(), buffers.destination.data()));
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

std::vector<Contender> contendersOf(const Shape& shape, uint32_t depth) {
  std::vector<Contender> contenders;
  contenders.push_back({"memcpy", 0, {}, &runMemcpy, nullptr, 0});
  for (const NamedOperation& named : kOperations)
    contenders.push_back(
        {named.name, targetOf(shape, named, depth), {}, &runOperation, named.operation, 0});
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

void printTable() {
  std::printf(
      "\nTime relative to memcpy of the same bytes: single thread, median of %d rounds in which\n"
      "memcpy and the operations alternate. A busy machine flatters these ratios.\n",
      kRounds);
  std::printf("%-20s %5s %12s %10s %10s %8s %10s\n", "operation", "depth", "shape", "time ms",
              "memcpy ms", "ratio", "target");
  int missed = 0;
  for (const Shape& shape : kShapes) {
    for (uint32_t depth : kDepths) {
      Buffers buffers(shape, depth);
      std::vector<Contender> contenders = contendersOf(shape, depth);
      for (int round = 0; round < kRounds; ++round)
        for (Contender& contender : contenders)
          contender.seconds.push_back(timeOnce(contender, shape, depth, buffers));
      const double baseline = median(contenders.front().seconds);
      const std::string shown = std::to_string(shape.width) + "x" + std::to_string(shape.height);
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
                    shown.c_str(), 1e3 * time, 1e3 * baseline, ratio, target);
      }
    }
  }
  std::printf("%d target(s) missed\n", missed);
}

}  // namespace

int main(int argc, char** argv) {
  bool tableOnly = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--table-only") == 0)
      tableOnly = true;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  registerAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!tableOnly) benchmark::RunSpecifiedBenchmarks();
  printTable();
  benchmark::Shutdown();
  return 0;
}
