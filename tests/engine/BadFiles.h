#pragma once

// Files as bytes, for tests that make damaged files from sound ones, and the
// check that a reader refuses a file without taking memory for its claims.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BitmapPixels.h"
#include "FileFault.h"
#include "PeakMemory.h"

inline std::vector<char> bytesOf(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& file, const std::vector<char>& bytes) {
  std::ofstream(file, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// `size` bytes of filler, the first of them a PNG signature (as far as the
// bytes go) when `png`: files for what a reader reads before it decodes.
inline std::vector<char> fillerBytes(std::size_t size, bool png) {
  std::vector<char> bytes(size, 'x');
  const char signature[] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
  if (png) std::copy(signature, signature + std::min(size, sizeof signature), bytes.begin());
  return bytes;
}

using ImageReader = BitmapBuffer* (*)(const char* path, FileFault& fault);

// What reading a file that should be refused gave: whether it was, and the
// process's peak memory, resident and reserved, before and after.
struct Refusal {
  // The most that a refusal may add to either peak.
  static constexpr long kPeakAllowanceKiB = 64 * 1024;

  bool refused = false;  // no image, and a fault that holds what was expected
  long residentBeforeKiB = 0;
  long residentAfterKiB = 0;
  long reservedBeforeKiB = 0;
  long reservedAfterKiB = 0;

  bool withinMemory() const {
    return residentBeforeKiB > 0 && reservedBeforeKiB > 0 &&
           residentAfterKiB < residentBeforeKiB + kPeakAllowanceKiB &&
           reservedAfterKiB < reservedBeforeKiB + kPeakAllowanceKiB;
  }
};

// Reads `file` with `read`, the fault into `fault`, without a test's checks
// (for a child process).
inline Refusal readRefusal(ImageReader read, const std::string& file, const char* expected,
                           FileFault& fault) {
  Refusal refusal;
  refusal.residentBeforeKiB = peakMemoryKiB();
  refusal.reservedBeforeKiB = peakReservedMemoryKiB();
  const BitmapPtr image(read(file.c_str(), fault));
  refusal.residentAfterKiB = peakMemoryKiB();
  refusal.reservedAfterKiB = peakReservedMemoryKiB();
  refusal.refused = image == nullptr && std::strstr(fault.text, expected) != nullptr;
  return refusal;
}

// Reads `file` with `read`: true when it is refused with a fault that holds
// `expected`, while the process's peak memory, resident and reserved, grows by
// less than 64 MiB (memory merely reserved for a claim counts too).
inline bool refusedWithinMemory(ImageReader read, const std::string& file, const char* expected) {
  FileFault fault{};
  const Refusal refusal = readRefusal(read, file, expected, fault);
  EXPECT_GT(refusal.residentBeforeKiB, 0);
  EXPECT_GT(refusal.reservedBeforeKiB, 0);
  EXPECT_LT(refusal.residentAfterKiB, refusal.residentBeforeKiB + Refusal::kPeakAllowanceKiB);
  EXPECT_LT(refusal.reservedAfterKiB, refusal.reservedBeforeKiB + Refusal::kPeakAllowanceKiB);
  EXPECT_NE(std::strstr(fault.text, expected), nullptr) << fault.text;
  return refusal.refused;
}
