#pragma once

#include <rav_Transform/ColorMath.h>

#include "ColorMathPalettes.h"

namespace fuzz {

// A CColorMath beside what it must answer: the palette it holds, which the
// exact search and operator[] see, and the palette its table was built from,
// which GetNearestColor answers from in the byte range and GetNearestColorUI
// always. Both start black, as a new object's.
class ColorMathCheck {
 public:
  // SetPalette with a copy of `palette`; the object's palette must then equal it.
  void setPalette(const palettes::Palette& palette);
  // SetPalette(nullptr): the table catches up with entries written since.
  void rebuildTable();
  // SetPalette(GetPalette()).
  void setOwnPalette();
  // Writes one entry through GetPalette().
  void writeEntry(int index, RGBQUAD entry);

  void checkNearest(int red, int green, int blue);
  void checkNearestClamped(int red, int green, int blue);
  void checkEntry(int index);

 private:
  void checkHeldPalette(const char* after);

  CColorMath m_matcher;
  palettes::Palette m_held{};
  palettes::Palette m_tableSource{};
};

}  // namespace fuzz
