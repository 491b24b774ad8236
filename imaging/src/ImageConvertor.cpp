#include <rav_Transform/ImageConvertor.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <new>

#include "convertor/ErrorDiffusion.h"
#include "convertor/IndexedLookup.h"
#include "palette/ColorTableKey.h"

namespace {

// Random values are taken as rand() % 32768, uniform when RAND_MAX + 1 is a
// multiple of 32768.
static_assert((static_cast<unsigned long long>(RAND_MAX) + 1) % 32768 == 0,
              "rand() % 32768 must be uniform");

// A random error value in -10..10.
int32_t randomError() {
  const int32_t r = std::rand() % 32768;
  return (20 * r) / 32767 - 10;
}

// Reseeds from the calendar time and fills the block from its last entry down.
void fillWithRandomErrors(int32_t* block, size_t entries) {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  for (size_t i = entries; i-- > 0;) block[i] = randomError();
}

// The block of rows of `width` pixels takes 4 x (3 x width + 6) bytes, which
// must be representable in 32 bits.
bool blockSizeFits(uint32_t width) {
  return 4 * (3 * static_cast<uint64_t>(width) + 6) <= UINT32_MAX;
}

}  // namespace

CImageConvertor::CImageConvertor()
    : m_errorBlock(nullptr),
      m_redErrors(nullptr),
      m_greenErrors(nullptr),
      m_blueErrors(nullptr),
      m_width(0),
      m_rowCounter(0) {}

CImageConvertor::~CImageConvertor() {
  delete[] m_errorBlock;
}

// A new block is allocated before the old one is released, so a Create that
// throws leaves the convertor as it was.
void CImageConvertor::Create(RGBQUAD* palette, uint32_t width) {
  if (m_errorBlock == nullptr || m_width < width) {
    if (!blockSizeFits(width)) throw std::bad_alloc();
    const size_t rowEntries = static_cast<size_t>(width) + 2;
    int32_t* block = new int32_t[3 * rowEntries];
    delete[] m_errorBlock;
    m_errorBlock = block;
    m_redErrors = block + 1;
    m_greenErrors = m_redErrors + rowEntries;
    m_blueErrors = m_greenErrors + rowEntries;
    fillWithRandomErrors(block, 3 * rowEntries);
  }
  m_width = width;
  m_colorMath.SetPalette(palette);
  m_rowCounter = 0;
}

// Renews the whole block, also when it was allocated for a larger width than
// the current one: its rows lie (allocation width + 2) entries apart.
void CImageConvertor::ResetErrors() {
  if (m_errorBlock == nullptr) return;
  const size_t rowEntries = static_cast<size_t>(m_greenErrors - m_redErrors);
  fillWithRandomErrors(m_errorBlock, 3 * rowEntries);
  m_rowCounter = 0;
}

uint32_t CImageConvertor::Convert(uint32_t rows, unsigned char* source,
                                  unsigned char* destination) {
  if (destination == nullptr || source == nullptr || m_width == 0) return m_width * rows;
  const rav::palette::PaletteKernels& kernels = rav::palette::fastestPaletteKernels();
  rav::palette::OutOfRangeSearch outOfRange(m_colorMath.m_palette, kernels);
  const auto lookup = rav::convertor::indexedLookup(m_colorMath.m_colorTable,
                                                    m_colorMath.m_palette, kernels, outOfRange);
  rav::convertor::diffuseRows<1>({{m_redErrors, m_greenErrors, m_blueErrors}}, m_width,
                                 m_rowCounter, rows, source, destination, m_colorMath.m_palette,
                                 lookup);
  m_rowCounter += rows;
  return m_width * rows;
}

uint32_t CImageConvertor::Convert2RGB(uint32_t rows, unsigned char* source,
                                      unsigned char* destination) {
  if (destination == nullptr || source == nullptr || m_width == 0) return m_width * rows;
  const unsigned char* table = m_colorMath.m_colorTable;
  // The table for the targets clamped to 0..255; never a search. Targets mostly
  // lie within range, where clamping changes nothing and is skipped.
  const auto lookup = [table](int32_t red, int32_t green, int32_t blue) -> size_t {
    if (rav::palette::inByteRange(red, green, blue)) {
      return rav::palette::tableEntry(table, red, green, blue);
    }
    return table[rav::palette::clampedColorTableKey(red, green, blue)];
  };
  rav::convertor::diffuseRows<3>({{m_redErrors, m_greenErrors, m_blueErrors}}, m_width,
                                 m_rowCounter, rows, source, destination, m_colorMath.m_palette,
                                 lookup);
  m_rowCounter += rows;
  return m_width * rows;
}
