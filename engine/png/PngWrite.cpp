/*
 * Encodes a bitmap as PNG in two stages, so that a longjmp from libpng skips no destructor.
 * writeFile() gathers size, colour layout, palette and row pointers in a PngLayout, opens the
 * replacement file and creates the libpng structs. encode() then makes the libpng calls behind its
 * setjmp, using raw pointers into vectors that writeFile() still owns. The bytes go out through
 * writeToFile(), and commit() runs only after encode() has succeeded.
 */
#include "PngWrite.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "FileReplacement.h"
#include "PngCallbacks.h"

namespace {

// Everything the encoding phase needs, prepared beforehand.
struct PngLayout {
  uint32_t width;
  uint32_t height;
  int bitDepth;
  int colorType;
  // Set for 16-bit grey on a little-endian host, because PNG stores the high byte of a sample
  // first.
  bool swapBytes;
  png_color* palette;  // null unless indexed
  int paletteSize;
  // One pointer per row into the image's own pixels; the array belongs to writeFile() and must
  // outlive encode().
  png_bytepp rows;
};

struct WriteStruct {
  png_structp png = nullptr;
  png_infop info = nullptr;
  // A failed creation can leave info null, or both pointers null, so info is passed on only when
  // it exists.
  ~WriteStruct() { png_destroy_write_struct(&png, info != nullptr ? &info : nullptr); }
};

// Returning normally tells libpng that all bytes were taken, so a short write has to leave by the
// jump to encode()'s setjmp.
void writeToFile(png_structp png, png_bytep data, std::size_t length) {
  auto* stream = static_cast<PngStream*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, length, stream->file) == length) return;
  setFault(*stream->fault, "write error (%s)", std::strerror(errno));
  png_longjmp(png, 1);
}

void flushFile(png_structp png) {
  std::fflush(static_cast<PngStream*>(png_get_io_ptr(png))->file);
}

void setColorLayout(const BitmapBuffer& image, PngLayout& layout) {
  layout.bitDepth = 8;
  layout.swapBytes = false;
  switch (image.imageType) {
    case kBitmapRGB: layout.colorType = PNG_COLOR_TYPE_RGB; break;
    case kBitmapRGBA: layout.colorType = PNG_COLOR_TYPE_RGB_ALPHA; break;
    case kBitmapBW:
      layout.colorType = PNG_COLOR_TYPE_GRAY;
      layout.bitDepth = 1;
      break;
    case kBitmapGray16:
      layout.colorType = PNG_COLOR_TYPE_GRAY;
      layout.bitDepth = 16;
      layout.swapBytes = littleEndianHost();
      break;
    case kBitmapIndexed: layout.colorType = PNG_COLOR_TYPE_PALETTE; break;
    // Any type not listed above is written as 8-bit grey.
    default: layout.colorType = PNG_COLOR_TYPE_GRAY; break;
  }
}

// Palette entries to write: those in use, and at least enough for every index
// that the pixels hold.
int paletteEntriesNeeded(const BitmapBuffer& image) {
  // Starts at 1 because a PNG palette cannot be empty. With paletteSize 4 and a highest pixel
  // index of 9, the result is 10.
  uint32_t needed = std::max<uint32_t>(image.paletteSize, 1);
  const std::size_t count = std::size_t{image.width} * image.height;
  for (std::size_t i = 0; i < count; ++i) needed = std::max<uint32_t>(needed, image.pixels[i] + 1u);
  return static_cast<int>(std::min(needed, BitmapBuffer::kPaletteEntries));
}

// The encoding phase. libpng longjmps back here on error, so this frame holds
// nothing with a destructor.
bool encode(png_structp png, png_infop info, const PngLayout& layout) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colorType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (layout.palette != nullptr) png_set_PLTE(png, info, layout.palette, layout.paletteSize);
  png_write_info(png, info);
  // Must follow png_write_info(): the swap applies to the pixel rows that are written next.
  if (layout.swapBytes) png_set_swap(png);
  png_write_image(png, layout.rows);
  png_write_end(png, nullptr);
  return true;
}

bool writeFile(const BitmapBuffer& image, const char* path, FileFault& fault) {
  // Refused before the file is opened, since PNG has no zero width or height.
  if (image.width == 0 || image.height == 0) {
    setFault(fault, "a PNG file cannot hold an image of %u x %u pixels", image.width, image.height);
    return false;
  }
  PngLayout layout{};
  layout.width = image.width;
  layout.height = image.height;
  setColorLayout(image, layout);
  std::vector<png_color> palette;
  if (image.imageType == kBitmapIndexed) {
    palette.resize(static_cast<std::size_t>(paletteEntriesNeeded(image)));
    for (std::size_t i = 0; i < palette.size(); ++i)
      palette[i] = png_color{image.palette[i].red, image.palette[i].green, image.palette[i].blue};
    layout.palette = palette.data();
    layout.paletteSize = static_cast<int>(palette.size());
  }
  std::vector<png_bytep> rows(image.height);
  for (uint32_t y = 0; y < image.height; ++y)
    rows[y] = image.pixels + std::size_t{y} * image.RowBytes();
  layout.rows = rows.data();

  // Opened after the vectors are filled, so running out of memory there happens before any file is
  // touched.
  FileReplacement file;
  if (!file.open(path)) {
    setFault(fault, "%s", std::strerror(errno));
    return false;
  }
  PngStream stream{file.stream(), &fault, "cannot encode the image"};
  // Declared after the file and the stream record, so it is destroyed before them.
  WriteStruct write;
  write.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &stream, pngFailed, pngWarned);
  if (write.png != nullptr) write.info = png_create_info_struct(write.png);
  if (write.info == nullptr) {
    setFault(fault, "not enough memory");
    return false;
  }
  png_set_write_fn(write.png, &stream, writeToFile, flushFile);
  if (!encode(write.png, write.info, layout)) return false;
  if (file.commit()) return true;
  setFault(fault, "write error (%s)", std::strerror(errno));
  return false;
}

}  // namespace

bool writePng(const BitmapBuffer& image, const char* path, FileFault& fault) noexcept {
  try {
    return writeFile(image, path, fault);
  } catch (...) {
    setFault(fault, "not enough memory");
    return false;
  }
}
