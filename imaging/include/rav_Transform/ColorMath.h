#pragma once

#include <rav_Transform/Export.h>

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
// A palette entry, laid out as the Windows type of the same name.
typedef struct tagRGBQUAD {
  unsigned char rgbBlue;
  unsigned char rgbGreen;
  unsigned char rgbRed;
  unsigned char rgbReserved;
} RGBQUAD;
#endif

class CImageConvertor;

// A 256-entry palette and the nearest-entry search over it.
//
// Nearness is the squared Euclidean distance over red, green and blue, the
// channels weighted equally; the reserved byte never takes part. Ties go to the
// lowest index. Besides the exact search, SetPalette fills a table of 65,536
// palette indices keyed by (blue >> 3, green >> 2, red >> 3), blue in the high
// bits; each entry answers for the highest colour of its 8 x 4 x 8 cell (red and
// blue 8k + 7, green 4k + 3), not for the exact colour asked.
//
// The object owns its palette (1 KiB) and table (64 KiB), allocated by the
// constructor and zeroed (256 black entries, every table entry 0) until the
// first SetPalette; running out of memory throws std::bad_alloc. One object serves one thread at a time.
class RAV_TRANSFORM_EXPORT CColorMath {
 public:
  CColorMath();
  ~CColorMath();
  CColorMath(const CColorMath&) = delete;
  CColorMath& operator=(const CColorMath&) = delete;

  // Copies 256 entries from `palette` unless it is null, then rebuilds the whole
  // table from the palette as it now stands.
  void SetPalette(RGBQUAD* palette);

  // The object's own 256 entries; writes through it are seen at once by the
  // exact search and operator[], by the table only after the next SetPalette.
  RGBQUAD* GetPalette();

  // The table's answer when all three components lie in 0..255, otherwise the
  // exact search with the components as given (not clamped).
  unsigned char GetNearestColor(int red, int green, int blue);

  // The table's answer for the colour clamped to 0..255; never searches.
  unsigned char GetNearestColorUI(int red, int green, int blue);

  // A copy of entry `index` (0..255); an index outside the palette reads nothing
  // and gives an entry of four zero bytes.
  RGBQUAD operator[](int index);

 private:
  friend class CImageConvertor;

  // The exact search over all 256 entries, in index order, with unsigned 32-bit
  // squares and sums and a best distance starting at 2^31 - 1: far outside
  // 0..255, where the sums wrap, its answer follows from that arithmetic.
  unsigned char GetNearestColor2(int red, int green, int blue);

  RGBQUAD* m_palette;
  unsigned char* m_colorTable;
};
