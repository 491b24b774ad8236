#pragma once

#include <rav_Transform/ColorMath.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ImageConvertorReference.h"

namespace fuzz {

// What a CImageConvertor must output: the tests' straightforward convertor,
// started from the error terms that given rand() values make. Its colour table
// takes an exact search per cell, tens of milliseconds, so it is only made once
// there are pixels to convert, and this file is compiled without
// instrumentation: it is the oracle, not code under test.
class ConvertorModel {
 public:
  ConvertorModel();
  ~ConvertorModel();
  ConvertorModel(const ConvertorModel&) = delete;
  ConvertorModel& operator=(const ConvertorModel&) = delete;

  // As after a Create that allocates, or a ResetErrors: the error block filled
  // from `randomValues` (3 rows of randomValues.size() / 3 entries), the next
  // row left to right.
  void start(const RGBQUAD* palette, uint32_t width, const std::vector<int>& randomValues);
  // As after a Create that keeps the error block; a null palette keeps the
  // current one. Only after start().
  void restart(uint32_t width, const RGBQUAD* palette);
  // Only after start().
  void convert(uint32_t rows, const unsigned char* source, unsigned char* destination,
               reference::Output output);

 private:
  // Since the last start(), while nothing has been converted.
  std::vector<RGBQUAD> m_palette;
  uint32_t m_width = 0;
  reference::ErrorRows m_errors;
  // Made by the first conversion after start().
  std::unique_ptr<reference::StraightforwardConvertor> m_convertor;
};

}  // namespace fuzz
