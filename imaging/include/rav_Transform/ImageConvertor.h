#pragma once

#include <rav_Transform/ColorMath.h>
#include <rav_Transform/Export.h>

#include <cstdint>

// Reduces rows of 24-bit pixels (bytes red, green, blue) to a 256-colour
// palette by serpentine Floyd-Steinberg error diffusion.
//
// The diffusion state (three rows of error terms that start from small random
// values, and a row counter whose parity gives the next row's direction)
// survives between calls, so an image may be converted in bands of any number
// of rows: consecutive calls give the same output as one call over all rows.
//
// Calling order: construct, Create, then Convert / Convert2RGB in any mix, with
// ResetErrors or further Create calls in between. Out of memory throws
// std::bad_alloc. One object serves one thread at a time; convertors share only
// the C runtime's random generator.
class RAV_TRANSFORM_EXPORT CImageConvertor {
 public:
  CImageConvertor();
  virtual ~CImageConvertor();
  CImageConvertor(const CImageConvertor&) = delete;
  CImageConvertor& operator=(const CImageConvertor&) = delete;

  // Prepares for rows of `width` pixels and loads `palette` (256 entries; null
  // keeps the current ones, 256 black entries in a new convertor). A width not above the current one keeps the error
  // block and its values; a larger width allocates a new block of
  // 4 x (3 x width + 6) bytes with fresh random errors (the C runtime's
  // generator, seeded from time()). Always rebuilds the colour table and
  // restarts left to right. Throws std::bad_alloc when the block cannot be
  // allocated or its size does not fit in 32 bits; the convertor is then left
  // as it was.
  void Create(RGBQUAD* palette, uint32_t width);

  // New random error terms for the whole block (reseeded from time()); the next
  // row runs left to right. Does nothing before the first Create.
  void ResetErrors();

  // Converts `rows` rows into one palette index per pixel; returns width * rows
  // (modulo 2^32). Targets outside 0..255 take the exact search. A null
  // destination or source, or width 0, converts nothing and changes no state.
  uint32_t Convert(uint32_t rows, unsigned char* source, unsigned char* destination);

  // Converts `rows` rows into the chosen palette colours, three bytes per pixel
  // as in the source (which may be the destination); returns width * rows,
  // the number of pixels. Targets are clamped to 0..255 and looked up in the
  // colour table.
  uint32_t Convert2RGB(uint32_t rows, unsigned char* source, unsigned char* destination);

 private:
  CColorMath m_colorMath;
  int32_t* m_errorBlock;
  int32_t* m_redErrors;
  int32_t* m_greenErrors;
  int32_t* m_blueErrors;
  uint32_t m_width;
  uint32_t m_rowCounter;
};
