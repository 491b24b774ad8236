#pragma once

#include <rav_Transform/ImageConvertor.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ColorMathPalettes.h"
#include "ConvertorModel.h"

namespace fuzz {

using Bytes = std::vector<unsigned char>;

// A CImageConvertor beside the straightforward convertor it must equal, which
// converts every run of rows in a single call, while the convertor gets them in
// one call or in bands of rows (Convert2RGB also in place). The convertor's
// random error terms are rand() values the check queues (through the tests'
// fake C runtime), from which the straightforward convertor starts too.
class ConvertorCheck {
 public:
  // Create with a copy of `palette`, or with null when there is none; a width
  // above the current one must draw a new block of random errors.
  void create(const palettes::Palette* palette, uint32_t width, uint32_t errorSeed);
  // Create for a width whose block does not fit in 32 bits: std::bad_alloc,
  // nothing changed.
  void createTooWide(const palettes::Palette* palette, uint32_t width);
  // Create whose block allocation fails: std::bad_alloc, nothing changed. A
  // Create that would allocate nothing runs as create().
  void createFailingAllocation(const palettes::Palette* palette, uint32_t width,
                               uint32_t errorSeed);
  void resetErrors(uint32_t errorSeed);

  // Converts `source` (whole rows) in bands of the given row counts, the last
  // band taking the rows left: in one call when there are none.
  void convert(reference::Output output, const Bytes& source, const std::vector<uint32_t>& bands,
               bool inPlace);
  // A conversion of `rows` rows with a null source or destination: converts
  // nothing, changes nothing, returns width * rows.
  void convertWithoutBuffers(reference::Output output, uint32_t rows, bool nullSource);

  uint32_t width() const { return m_width; }

 private:
  bool allocatesFor(uint32_t width) const;
  void expectRefusal(const palettes::Palette* palette, uint32_t width, size_t allocationBytes);
  void checkOutput(reference::Output output, const Bytes& produced, const Bytes& expected,
                   size_t bands, bool inPlace) const;

  CImageConvertor m_convertor;
  ConvertorModel m_model;
  palettes::Palette m_palette{};  // black, as in a new convertor
  uint32_t m_width = 0;
  size_t m_rowEntries = 0;  // of the error block; 0 before the first Create
};

}  // namespace fuzz
