/*
 * Repeats each palette change on a CColorMath and on two palette copies, then compares its answers
 * with an exhaustive reference search. m_held follows every write, while m_tableSource moves only
 * on the SetPalette calls, so the checks also cover the time when the two differ.
 */
#include "ColorMathCheck.h"

#include <algorithm>
#include <cstring>

#include "ColorMathReference.h"
#include "FuzzCheck.h"

namespace fuzz {
namespace {

bool inByteRange(int value) {
  return value >= 0 && value <= 255;
}

int clampToByte(int value) {
  return std::clamp(value, 0, 255);
}

// The table's answer for a colour in the byte range: the search at the highest
// colour of its cell.
unsigned char tableAnswer(const palettes::Palette& palette, int red, int green, int blue) {
  // A cell spans 8 reds, 4 greens and 8 blues, so colour (100, 50, 200) is searched as (103, 51,
  // 207).
  return reference::straightforwardNearest(palette.data(), red | 7, green | 3, blue | 7);
}

}  // namespace

void ColorMathCheck::setPalette(const palettes::Palette& palette) {
  // The matcher is given a local copy that is gone after this call, so later checks hold only if
  // it copied the colours.
  palettes::Palette argument = palette;
  m_matcher.SetPalette(argument.data());
  m_held = palette;
  m_tableSource = palette;
  checkHeldPalette("SetPalette");
}

void ColorMathCheck::rebuildTable() {
  m_matcher.SetPalette(nullptr);
  m_tableSource = m_held;
  checkHeldPalette("SetPalette(nullptr)");
}

void ColorMathCheck::setOwnPalette() {
  // Source and destination are the same array here, and the palette must come through unchanged.
  m_matcher.SetPalette(m_matcher.GetPalette());
  m_tableSource = m_held;
  checkHeldPalette("SetPalette(GetPalette())");
}

// Leaves m_tableSource alone: table answers stay those of the old entry until the next SetPalette
// call. The index must be within 0 to 255.
void ColorMathCheck::writeEntry(int index, RGBQUAD entry) {
  m_matcher.GetPalette()[index] = entry;
  m_held[static_cast<size_t>(index)] = entry;
}

void ColorMathCheck::checkNearest(int red, int green, int blue) {
  // One component out of range, as in (256, 0, 0), sends the whole colour to the search over
  // m_held.
  const bool inTable = inByteRange(red) && inByteRange(green) && inByteRange(blue);
  const unsigned char expected =
      inTable ? tableAnswer(m_tableSource, red, green, blue)
              : reference::straightforwardNearest(m_held.data(), red, green, blue);
  const unsigned char answer = m_matcher.GetNearestColor(red, green, blue);
  check(answer == expected, "GetNearestColor(%d, %d, %d) = %u, expected %u (%s)", red, green, blue,
        answer, expected, inTable ? "table" : "search");
}

void ColorMathCheck::checkNearestClamped(int red, int green, int blue) {
  // Clamping comes before the cell rounding: (-5, 300, 128) becomes (0, 255, 128) and is searched
  // as (7, 255, 135).
  const unsigned char expected =
      tableAnswer(m_tableSource, clampToByte(red), clampToByte(green), clampToByte(blue));
  const unsigned char answer = m_matcher.GetNearestColorUI(red, green, blue);
  check(answer == expected, "GetNearestColorUI(%d, %d, %d) = %u, expected %u", red, green, blue,
        answer, expected);
}

void ColorMathCheck::checkEntry(int index) {
  // An index outside the palette must give an all-zero entry.
  const RGBQUAD expected =
      index >= 0 && index < 256 ? m_held[static_cast<size_t>(index)] : RGBQUAD{};
  const RGBQUAD entry = m_matcher[index];
  check(std::memcmp(&entry, &expected, sizeof entry) == 0,
        "operator[](%d) = (%u, %u, %u, %u), expected (%u, %u, %u, %u)", index, entry.rgbRed,
        entry.rgbGreen, entry.rgbBlue, entry.rgbReserved, expected.rgbRed, expected.rgbGreen,
        expected.rgbBlue, expected.rgbReserved);
}

void ColorMathCheck::checkHeldPalette(const char* after) {
  check(std::memcmp(m_matcher.GetPalette(), m_held.data(), sizeof m_held) == 0,
        "after %s the palette is not the one given", after);
}

}  // namespace fuzz
