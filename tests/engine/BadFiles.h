#pragma once

// Files as bytes, for tests that make damaged files from sound ones, and the
// check that a reader refuses a file without taking memory for its claims.

#include <gtest/gtest.h>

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

using ImageReader = BitmapBuffer* (*)(const char* path, FileFault& fault);

// Reads `file` with `read`: true when it is refused with a fault that holds
// `expected`, while the process's peak memory grows by less than 64 MiB.
inline bool refusedWithinMemory(ImageReader read, const std::string& file, const char* expected) {
  constexpr long kPeakAllowanceKiB = 64 * 1024;
  const long before = peakMemoryKiB();
  EXPECT_GT(before, 0);
  FileFault fault{};
  const BitmapPtr image(read(file.c_str(), fault));
  EXPECT_LT(peakMemoryKiB(), before + kPeakAllowanceKiB);
  EXPECT_NE(std::strstr(fault.text, expected), nullptr) << fault.text;
  return image == nullptr && std::strstr(fault.text, expected) != nullptr;
}
