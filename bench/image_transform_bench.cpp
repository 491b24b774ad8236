// Every CImageTransform operation at 1, 8 and 24 bits per pixel on square images
// of 8192 and 1024 pixels, against memcpy of the same number of bytes measured in
// the same run. Each benchmark runs three times and keeps its fastest time, which
// other work on the machine disturbs least. After the usual output a table gives
// each operation's time as a multiple of that memcpy, with the targets for the
// large images.

#include <benchmark/benchmark.h>
#include <rav_Transform/ImageTransform.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Operation = uint32_t (*)(uint32_t, uint32_t, uint32_t, unsigned char*, unsigned char*);

struct NamedOperation {
  const char* name;
  Operation operation;
  double targetAt1, targetAt8, targetAt24;  // multiples of memcpy on 8192 x 8192
};

const NamedOperation kOperations[] = {
    {"Rotate90", &CImageTransform::Rotate90, 15, 6, 8},
    {"Rotate270", &CImageTransform::Rotate270, 15, 6, 8},
    {"Rotate180", &CImageTransform::Rotate180, 2, 2, 2},
    {"VerticalFlip", &CImageTransform::VerticalFlip, 2, 2, 2},
    {"HorizontalFlip", &CImageTransform::HorizontalFlip, 2, 2, 2},
};
const uint32_t kDepths[] = {1, 8, 24};
const uint32_t kSides[] = {8192, 1024};
constexpr uint32_t kTargetSide = 8192;

// A square image and a destination of the same size (the side is a multiple of
// 8, so every operation's destination has the source's byte count), filled once
// and shared by all benchmarks of that size and depth.
struct Buffers {
  std::vector<unsigned char> source;
  std::vector<unsigned char> destination;
};

Buffers& buffersFor(uint32_t side, uint32_t depth) {
  static std::map<std::pair<uint32_t, uint32_t>, std::unique_ptr<Buffers>> cache;
  std::unique_ptr<Buffers>& slot = cache[{side, depth}];
  if (!slot) {
    const size_t bytes = depth == 1 ? size_t{side} / 8 * side : size_t{side} * side * (depth / 8);
    slot = std::make_unique<Buffers>();
    slot->source.resize(bytes);
    std::mt19937 generator(side + depth);
    for (unsigned char& byte : slot->source) byte = static_cast<unsigned char>(generator() >> 24);
    slot->destination.assign(bytes, 0);
  }
  return *slot;
}

double fastestOf(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

// Three repetitions, shown as their statistics, the fastest among them.
void configure(benchmark::internal::Benchmark* benchmark) {
  benchmark->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Repetitions(3)
      ->ComputeStatistics("min", &fastestOf)
      ->DisplayAggregatesOnly();
}

std::string nameOf(const char* operation, uint32_t depth, uint32_t side) {
  return std::string(operation) + "/" + std::to_string(depth) + "bpp/" + std::to_string(side);
}

void registerAll() {
  for (uint32_t side : kSides) {
    for (uint32_t depth : kDepths) {
      const auto copy = [side, depth](benchmark::State& state) {
        Buffers& buffers = buffersFor(side, depth);
        for (auto _ : state) {
          std::memcpy(buffers.destination.data(), buffers.source.data(), buffers.source.size());
          benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                                static_cast<int64_t>(buffers.source.size()));
      };
      configure(benchmark::RegisterBenchmark(nameOf("memcpy", depth, side).c_str(), copy));
      for (const NamedOperation& named : kOperations) {
        const auto transform = [side, depth, operation = named.operation](benchmark::State& state) {
          Buffers& buffers = buffersFor(side, depth);
          for (auto _ : state) {
            benchmark::DoNotOptimize(
                operation(side, side, depth, buffers.source.data(), buffers.destination.data()));
            benchmark::ClobberMemory();
          }
          state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                                  static_cast<int64_t>(buffers.source.size()));
        };
        configure(benchmark::RegisterBenchmark(nameOf(named.name, depth, side).c_str(), transform));
      }
    }
  }
}

// The console output as usual, plus the fastest time of every benchmark (of its
// runs, or the "min" statistic of its repetitions).
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool timed = run.run_type == Run::RT_Iteration ||
                         (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min");
      if (run.error_occurred || !timed) continue;
      const double milliseconds = run.GetAdjustedRealTime();
      auto [entry, inserted] = fastest_.emplace(run.run_name.function_name, milliseconds);
      if (!inserted && milliseconds < entry->second) entry->second = milliseconds;
    }
  }

  // Milliseconds, or a negative value when the benchmark did not run.
  double fastest(const std::string& name) const {
    const auto entry = fastest_.find(name);
    return entry == fastest_.end() ? -1.0 : entry->second;
  }

 private:
  std::map<std::string, double> fastest_;
};

double targetOf(const NamedOperation& named, uint32_t depth) {
  return depth == 1 ? named.targetAt1 : depth == 8 ? named.targetAt8 : named.targetAt24;
}

void printRatios(const RecordingReporter& reporter) {
  std::printf("\nTime relative to memcpy of the same bytes (target on %ux%u):\n", kTargetSide,
              kTargetSide);
  std::printf("%-16s %5s %6s %10s %10s %8s %8s\n", "operation", "depth", "side", "time ms",
              "memcpy ms", "ratio", "target");
  for (uint32_t side : kSides) {
    for (uint32_t depth : kDepths) {
      const double baseline = reporter.fastest(nameOf("memcpy", depth, side));
      for (const NamedOperation& named : kOperations) {
        const double time = reporter.fastest(nameOf(named.name, depth, side));
        if (time < 0 || baseline <= 0) continue;
        const double ratio = time / baseline;
        char target[32] = "";
        if (side == kTargetSide) {
          const double limit = targetOf(named, depth);
          std::snprintf(target, sizeof target, "%s%g", ratio <= limit ? "<=" : "MISSED ", limit);
        }
        std::printf("%-16s %4ubpp %6u %10.3f %10.3f %7.2fx %8s\n", named.name, depth, side, time,
                    baseline, ratio, target);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printRatios(reporter);
  benchmark::Shutdown();
  return 0;
}
