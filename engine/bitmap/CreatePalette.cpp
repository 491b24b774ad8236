#include <rav_Transform/ImageConvertor.h>

#include <cstring>
#include <memory>
#include <vector>

#include "BitmapLibrary.h"
#include "ColorCensus.h"
#include "ColorRows.h"
#include "ImageCopy.h"
#include "PaletteQuantization.h"

namespace {

constexpr uint32_t kPaletteEntries = BitmapBuffer::kPaletteEntries;

void setPalette(BitmapBuffer& image, const std::vector<BitmapColor>& colors) {
  std::memset(image.palette, 0, kPaletteEntries * sizeof(BitmapColor));
  std::memcpy(image.palette, colors.data(), colors.size() * sizeof(BitmapColor));
  image.paletteSize = static_cast<uint32_t>(colors.size());
}

// Few enough colours for one entry each: the palette is the distinct colours
// in ascending order of 0xRRGGBB and every pixel keeps its exact colour.
void indexExactly(const BitmapBuffer& source, const ColorCensus& census, BitmapBuffer& image) {
  std::vector<BitmapColor> palette;
  for (PackedColor color : census.colors())
    palette.push_back(BitmapColor{static_cast<unsigned char>(color >> 16),
                                  static_cast<unsigned char>(color >> 8),
                                  static_cast<unsigned char>(color)});
  setPalette(image, palette);
  std::vector<unsigned char> colors(3 * std::size_t{source.width});
  for (uint32_t y = 0; y < source.height; ++y) {
    bitmap_color::readColorRow(source, y, colors.data());
    unsigned char* row = image.pixels + std::size_t{y} * image.RowBytes();
    for (uint32_t x = 0; x < source.width; ++x)
      row[x] = static_cast<unsigned char>(census.rankOf(packColor(&colors[3 * std::size_t{x}])));
  }
}

// More colours than entries: a palette chosen from the image's colours, and
// the pixels reduced to it by the engine's error-diffusion convertor, one row
// at a time (the convertor carries its diffusion state from row to row).
void indexByDiffusion(const BitmapBuffer& source, const ColorCensus& census, BitmapBuffer& image) {
  const std::vector<BitmapColor> palette =
      quantizedPalette(census.histogram(source), kPaletteEntries);
  setPalette(image, palette);
  RGBQUAD entries[kPaletteEntries] = {};
  for (std::size_t i = 0; i < palette.size(); ++i)
    entries[i] = RGBQUAD{palette[i].blue, palette[i].green, palette[i].red, 0};
  CImageConvertor convertor;
  convertor.Create(entries, source.width);
  std::vector<unsigned char> colors(3 * std::size_t{source.width});
  for (uint32_t y = 0; y < source.height; ++y) {
    bitmap_color::readColorRow(source, y, colors.data());
    convertor.Convert(1, colors.data(), image.pixels + std::size_t{y} * image.RowBytes());
  }
}

}  // namespace

namespace bbTransformations {

// An indexed image. An indexed source is copied; any other keeps its exact
// colours when it has at most 256 of them, with no dithering, and is
// otherwise reduced to 256 colours chosen from it by error diffusion. Alpha is
// dropped, 16-bit grey reduced to 8 bits.
BitmapBuffer* CreatePalette(const BitmapBuffer* source, progress_callback*) {
  if (source == nullptr || !bitmap_color::readableAsColors(*source)) return nullptr;
  if (source->imageType == kBitmapIndexed) return imageCopy(*source);
  try {
    std::unique_ptr<BitmapBuffer> image(
        BitmapBuffer::Create(source->width, source->height, kBitmapIndexed));
    if (image == nullptr) return nullptr;
    const ColorCensus census(*source);
    if (census.distinctColors() <= kPaletteEntries)
      indexExactly(*source, census, *image);
    else
      indexByDiffusion(*source, census, *image);
    return image.release();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace bbTransformations
