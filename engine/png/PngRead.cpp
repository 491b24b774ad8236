#include "PngRead.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "FileReading.h"
#include "ImageLimits.h"
#include "PngCallbacks.h"

namespace {

// The header chunk: length, "IHDR", 13 bytes of fields, CRC.
constexpr std::size_t kHeaderChunkBytes = 25;
// No deflate stream expands more than this: 258 bytes from two bits at best.
constexpr uint64_t kMostDeflateExpansion = 1032;

// What the header phase learns; plain data, filled under libpng's longjmp.
struct PngHeader {
  uint32_t width;
  uint32_t height;
  int32_t imageType;
  std::size_t rowBytes;
  png_color palette[BitmapBuffer::kPaletteEntries];
  int paletteSize;
};

// The file's bytes, read whole, as libpng reads them after the signature.
struct PngSource {
  const png_byte* bytes;
  std::size_t size;
  std::size_t at;
  FileFault* fault;
};

struct ReadStruct {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~ReadStruct() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
};

void readFromMemory(png_structp png, png_bytep data, std::size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > source->size - source->at) {
    setFault(*source->fault, "the file is truncated");
    png_longjmp(png, 1);
  }
  std::memcpy(data, source->bytes + source->at, length);
  source->at += length;
}

uint32_t bigEndian32(const png_byte* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// Samples per pixel of a PNG colour type; 0 for a type PNG does not have.
unsigned samplesOf(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 0;
  }
}

// The bytes of compressed image data that the file holds: those of its first
// run of IDAT chunks, as far as the file goes. libpng inflates the pixels from
// that run alone (a chunk of another type ends it), so other chunks, whatever
// their size, back no pixels.
uint64_t imageDataBytes(const png_byte* bytes, std::size_t size) {
  constexpr std::size_t kChunkFraming = 12;  // length, type, CRC
  uint64_t total = 0;
  bool inImageData = false;
  std::size_t at = kPngSignatureBytes;
  while (size - at >= 8) {
    const uint64_t length = bigEndian32(bytes + at);
    const bool imageData = std::memcmp(bytes + at + 4, "IDAT", 4) == 0;
    if (inImageData && !imageData) break;
    inImageData = imageData;
    const uint64_t left = size - at - 8;
    if (imageData) total += std::min(length, left);
    if (length + kChunkFraming > size - at) break;
    at += static_cast<std::size_t>(length) + kChunkFraming;
  }
  return total;
}

// Checks the image size that the header chunk claims before libpng or this
// reader sizes any memory from it: more than kMaxImagePixels pixels, or more
// pixel data than the file's image data could inflate to, is refused. So is a
// file whose first chunk is not the header (libpng would skip an unknown chunk
// before it, and with it this check). A file too short for a header chunk, or
// a header whose CRC fails, is left for libpng to refuse. False with the fault
// set when refused.
bool claimedSizeIsBacked(const png_byte* bytes, std::size_t size, FileFault& fault) {
  if (size < kPngSignatureBytes + kHeaderChunkBytes) return true;
  const png_byte* chunk = bytes + kPngSignatureBytes;
  if (bigEndian32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) {
    setFault(fault, "corrupt or unsupported PNG data (the first chunk is not IHDR)");
    return false;
  }
  if (crc32(crc32(0, nullptr, 0), chunk + 4, 17) != bigEndian32(chunk + 21)) return true;
  const uint32_t width = bigEndian32(chunk + 8);
  const uint32_t height = bigEndian32(chunk + 12);
  if (!pixelCountAllowed(width, height, fault)) return false;
  const uint64_t rowBits = uint64_t{width} * samplesOf(chunk[17]) * chunk[16];
  const uint64_t pixelData = uint64_t{height} * (1 + (rowBits + 7) / 8);
  if (imageDataBytes(bytes, size) * kMostDeflateExpansion >= pixelData) return true;
  setTooShortFault(fault, width, height);
  return false;
}

// The image type for the file's colour type and depth; asks libpng for the
// transformations that bring the rows into that type's layout.
int32_t chooseImageType(png_structp png, int colorType, int bitDepth) {
  if (bitDepth == 16 && colorType != PNG_COLOR_TYPE_GRAY) png_set_scale_16(png);
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
      if (bitDepth == 1) return kBitmapBW;
      if (bitDepth == 16) {
        if (littleEndianHost()) png_set_swap(png);
        return kBitmapGray16;
      }
      if (bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
      return kBitmapGray;
    case PNG_COLOR_TYPE_GRAY_ALPHA: png_set_gray_to_rgb(png); return kBitmapRGBA;
    case PNG_COLOR_TYPE_RGB: return kBitmapRGB;
    case PNG_COLOR_TYPE_RGB_ALPHA: return kBitmapRGBA;
    default:  // palette
      if (bitDepth < 8) png_set_packing(png);
      return kBitmapIndexed;
  }
}

// Reads the chunks up to the pixels and sets up the transformations.
void inspectHeader(png_structp png, png_infop info, PngHeader& header) {
  png_set_sig_bytes(png, kPngSignatureBytes);
  // libpng's own limits allow what ours allows; ours was checked already, on
  // the file's bytes, so its refusal and message are the ones given.
  png_set_user_limits(png, kMaxImagePixels, kMaxImagePixels);
  // Chunks the loader has no use for, and for which libpng would first take as
  // much memory as the chunk claims (it only warns when a claim passes its
  // chunk limit): skipped unread, so a short file cannot claim gigabytes.
  static const png_byte kSkippedChunks[] = "tEXt\0zTXt\0iTXt\0sPLT\0eXIf";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, 5);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  header.imageType = chooseImageType(png, colorType, bitDepth);
  png_colorp colors = nullptr;
  int count = 0;
  if (colorType == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(png, info, &colors, &count) != 0) {
    header.paletteSize = count;
    std::memcpy(header.palette, colors, static_cast<std::size_t>(count) * sizeof(png_color));
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  header.width = width;
  header.height = height;
  header.rowBytes = png_get_rowbytes(png, info);
}

// The header phase. libpng longjmps back here on error, so this frame holds
// nothing with a destructor and no local that the jump could clobber.
bool readHeader(png_structp png, png_infop info, PngHeader& header) {
  if (setjmp(png_jmpbuf(png))) return false;
  inspectHeader(png, info, header);
  return true;
}

// The pixel phase: all passes into `rows`, then the chunks after the pixels.
// libpng longjmps back here on error, so this frame holds nothing with a
// destructor.
bool readPixels(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

// The last byte of a 1-bit row may hold bits beyond the picture; they are kept
// clear, as in every image of the bitmap library.
void clearRowPadding(BitmapBuffer& image) {
  const uint32_t unused = (8 - image.width % 8) % 8;
  if (image.imageType != kBitmapBW || unused == 0) return;
  const auto keep = static_cast<unsigned char>(0xFFu << unused);
  for (uint32_t y = 0; y < image.height; ++y)
    image.pixels[(std::size_t{y} + 1) * image.RowBytes() - 1] &= keep;
}

BitmapBuffer* decode(const png_byte* bytes, std::size_t size, FileFault& fault) {
  if (!hasPngSignature(bytes, size)) {
    setFault(fault, "not a PNG file");
    return nullptr;
  }
  if (!claimedSizeIsBacked(bytes, size, fault)) return nullptr;
  PngSource source{bytes, size, kPngSignatureBytes, &fault};
  PngStream stream{nullptr, &fault, "corrupt or unsupported PNG data"};
  ReadStruct read;
  read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &stream, pngFailed, pngWarned);
  if (read.png != nullptr) read.info = png_create_info_struct(read.png);
  if (read.info == nullptr) {
    setFault(fault, "not enough memory");
    return nullptr;
  }
  png_set_read_fn(read.png, &source, readFromMemory);

  auto header = std::make_unique<PngHeader>();
  if (!readHeader(read.png, read.info, *header)) return nullptr;
  std::unique_ptr<BitmapBuffer> image(
      BitmapBuffer::Create(header->width, header->height, header->imageType));
  if (image == nullptr) {
    setFault(fault, "not enough memory for the image");
    return nullptr;
  }
  if (header->rowBytes != image->RowBytes()) {
    setFault(fault, "unsupported pixel layout");
    return nullptr;
  }
  std::vector<png_bytep> rows(image->height);
  for (uint32_t y = 0; y < image->height; ++y)
    rows[y] = image->pixels + std::size_t{y} * header->rowBytes;
  if (!readPixels(read.png, rows.data())) return nullptr;

  clearRowPadding(*image);
  if (image->palette != nullptr) {
    for (int i = 0; i < header->paletteSize; ++i)
      image->palette[i] =
          BitmapColor{header->palette[i].red, header->palette[i].green, header->palette[i].blue};
    image->paletteSize = static_cast<uint32_t>(header->paletteSize);
  }
  return image.release();
}

}  // namespace

bool hasPngSignature(const unsigned char* bytes, std::size_t count) {
  return count >= kPngSignatureBytes && png_sig_cmp(bytes, 0, kPngSignatureBytes) == 0;
}

BitmapBuffer* readPngBytes(const unsigned char* bytes, std::size_t size,
                           FileFault& fault) noexcept {
  try {
    return decode(bytes, size, fault);
  } catch (...) {
    setFault(fault, "not enough memory");
    return nullptr;
  }
}

BitmapBuffer* readPng(const char* path, FileFault& fault) noexcept {
  FileBytes file;
  if (!file.read(path, kPngSignatureBytes, hasPngSignature, "not a PNG file", fault))
    return nullptr;
  return readPngBytes(file.data(), file.size(), fault);
}
