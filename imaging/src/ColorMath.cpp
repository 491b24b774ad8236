#include <rav_Transform/ColorMath.h>

#include <cstring>
#include <memory>

#include "palette/ColorTable.h"
#include "palette/ColorTableKey.h"
#include "palette/PaletteKernels.h"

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

unsigned char CColorMath::GetNearestColor2(int red, int green, int blue) {
  return rav::palette::nearestExact(rav::palette::fastestPaletteKernels(), m_palette, red, green,
                                    blue);
}
