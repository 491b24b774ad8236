#include <rav_Transform/ColorMath.h>

#include <cstring>
#include <memory>

#include "palette/ColorTable.h"
#include "palette/ColorTableKey.h"
#include "palette/ExactSearch.h"

namespace {

constexpr int kPaletteSize = 256;

}  // namespace

// Both start zeroed (an all-black palette whose table answers 0 everywhere), so
// that a table built before any palette was given has a defined content.
CColorMath::CColorMath() : m_palette(nullptr), m_colorTable(nullptr) {
  std::unique_ptr<RGBQUAD[]> palette(new RGBQUAD[kPaletteSize]());
  m_colorTable = new unsigned char[rav::palette::kColorTableSize]();
  m_palette = palette.release();
}

CColorMath::~CColorMath() {
  delete[] m_palette;
  delete[] m_colorTable;
}

void CColorMath::SetPalette(RGBQUAD* palette) {
  // memmove: the caller may pass the object's own palette back.
  if (palette != nullptr) std::memmove(m_palette, palette, kPaletteSize * sizeof(RGBQUAD));
  if (m_colorTable != nullptr) rav::palette::buildColorTable(m_palette, m_colorTable);
}

RGBQUAD* CColorMath::GetPalette() {
  return m_palette;
}

unsigned char CColorMath::GetNearestColor(int red, int green, int blue) {
  if (rav::palette::inByteRange(red, green, blue)) {
    return m_colorTable[rav::palette::colorTableKey(red, green, blue)];
  }
  return GetNearestColor2(red, green, blue);
}

unsigned char CColorMath::GetNearestColorUI(int red, int green, int blue) {
  return m_colorTable[rav::palette::clampedColorTableKey(red, green, blue)];
}

RGBQUAD CColorMath::operator[](int index) {
  // An index outside the palette reads nothing and gives an all-zero entry.
  if (index < 0 || index >= kPaletteSize) return RGBQUAD{};
  return m_palette[index];
}

// Entry by entry from index 0, with differences, squares and sums as unsigned
// 32-bit numbers that wrap far outside 0..255, and the best distance starting
// at 2^31 - 1; an entry is skipped as soon as its red term, or its red and
// green terms, exceed the best distance, and replaces the best only when
// strictly nearer. Where no sum can wrap, that is the nearest entry with the
// lowest index, which the vector search finds faster.
unsigned char CColorMath::GetNearestColor2(int red, int green, int blue) {
#ifdef RAV_PALETTE_HAVE_SSE2_SEARCH
  if (rav::cpuRunsSse2() && rav::palette::withinNoWrapRange(red, green, blue)) {
    return rav::palette::nearestEntrySse2(m_palette, red, green, blue);
  }
#endif
  uint32_t bestDistance = 2147483647u;
  unsigned char bestIndex = 0;
  for (int i = 0; i < kPaletteSize; ++i) {
    const RGBQUAD& entry = m_palette[i];
    const uint32_t dr = static_cast<uint32_t>(red) - entry.rgbRed;
    const uint32_t dg = static_cast<uint32_t>(green) - entry.rgbGreen;
    const uint32_t db = static_cast<uint32_t>(blue) - entry.rgbBlue;
    uint32_t distance = dr * dr;
    if (distance > bestDistance) continue;
    distance += dg * dg;
    if (distance > bestDistance) continue;
    distance += db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      bestIndex = static_cast<unsigned char>(i);
    }
  }
  return bestIndex;
}
