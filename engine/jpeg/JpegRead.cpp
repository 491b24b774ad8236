#include "JpegRead.h"

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "CmykColors.h"
#include "FileReading.h"
#include "JpegErrors.h"

namespace {

// libjpeg's memory source takes the size as an unsigned long.
static_assert(kMaxImageFileBytes <= ULONG_MAX, "a whole file must fit jpeg_mem_src");

// Everything libjpeg works on while it reads one file, in one plain block.
struct JpegReading {
  jpeg_decompress_struct info;
  JpegErrors errors;
  jpeg_progress_mgr progress;
  // Safe on the zeroed block as well as after any failure.
  ~JpegReading() { jpeg_destroy_decompress(&info); }
};

// What the header phase learns.
struct JpegHeader {
  uint32_t width;
  uint32_t height;
  int32_t imageType;
  bool cmyk;           // four samples a pixel, converted to RGB row by row
  bool adobeInverted;  // Adobe's inverted inks
};

// Where the pixel phase puts the rows.
struct PixelTarget {
  unsigned char* pixels;
  std::size_t rowBytes;
  uint32_t width;
  unsigned char* cmykRow;  // null unless the file is CMYK or YCCK
  bool adobeInverted;
};

// What a JPEG file's scans hold, found by walking its marker segments.
struct ScanContents {
  uint64_t dataBytes;  // entropy-coded data after the start-of-scan segments
  uint64_t scans;
};

j_common_ptr common(j_decompress_ptr info) {
  return reinterpret_cast<j_common_ptr>(info);
}

// The memory source's end: a JPEG file ends with the marker that libjpeg reads
// last, so a file that ends before it is truncated (libjpeg's own memory
// source would only warn and pretend the marker).
boolean refill(j_decompress_ptr info) {
  failJpeg(common(info), "the file is truncated");
}

// Whether `scans` scans over `width` x `height` pixels are within
// kMaxJpegScans and kMaxJpegScanPixels; false with the fault set when not.
bool scansAllowed(uint64_t scans, uint32_t width, uint32_t height, FileFault& fault) {
  if (scans > static_cast<uint64_t>(kMaxJpegScans)) {
    setFault(fault, "the file has more than the %d scans allowed", kMaxJpegScans);
    return false;
  }
  if (scans * width * height <= kMaxJpegScanPixels) return true;
  setFault(fault,
           "the file has too many scans for its size (%llu scans of %u x %u pixels; all scans "
           "together may cover %llu pixels)",
           static_cast<unsigned long long>(scans), width, height,
           static_cast<unsigned long long>(kMaxJpegScanPixels));
  return false;
}

// libjpeg calls the monitor as it reads each row of blocks and each marker
// after the header: the scans it has met so far, whatever the walk over the
// file's bytes found.
void checkScans(j_common_ptr object) {
  const auto* info = reinterpret_cast<j_decompress_ptr>(object);
  if (!scansAllowed(static_cast<uint64_t>(info->input_scan_number), info->image_width,
                    info->image_height, jpegFaultOf(object)))
    endJpegPhase(object);
}

// Reads the markers up to the first scan and chooses the colour space of the
// rows.
void inspectHeader(j_decompress_ptr info, JpegHeader& header) {
  jpeg_read_header(info, TRUE);
  header.width = info->image_width;
  header.height = info->image_height;
  header.cmyk = false;
  header.adobeInverted = info->saw_Adobe_marker != 0;
  switch (info->jpeg_color_space) {
    case JCS_GRAYSCALE:
      info->out_color_space = JCS_GRAYSCALE;
      header.imageType = kBitmapGray;
      break;
    case JCS_YCbCr:
    case JCS_RGB:
      info->out_color_space = JCS_RGB;
      header.imageType = kBitmapRGB;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      info->out_color_space = JCS_CMYK;
      header.imageType = kBitmapRGB;
      header.cmyk = true;
      break;
    default:
      failJpeg(common(info), "unsupported JPEG colour space (%d components)", info->num_components);
  }
}

void decodePixels(j_decompress_ptr info, const PixelTarget& target) {
  jpeg_start_decompress(info);
  while (info->output_scanline < info->output_height) {
    unsigned char* row = target.pixels + std::size_t{info->output_scanline} * target.rowBytes;
    JSAMPROW samples = target.cmykRow != nullptr ? target.cmykRow : row;
    jpeg_read_scanlines(info, &samples, 1);
    if (target.cmykRow != nullptr)
      cmykRowToRgb(target.cmykRow, row, target.width, target.adobeInverted);
  }
  jpeg_finish_decompress(info);
}

bool isRestartMarker(unsigned char code) {
  return code >= 0xD0 && code <= 0xD7;
}

// Where the entropy-coded data that starts at `at` ends: at the first marker
// other than a restart marker, or the end of the bytes. Adds its bytes to
// `dataBytes`, the restart markers left out.
std::size_t skipScanData(const unsigned char* bytes, std::size_t size, std::size_t at,
                         uint64_t& dataBytes) {
  while (at < size) {
    const void* found = std::memchr(bytes + at, 0xFF, size - at);
    const std::size_t next =
        found != nullptr
            ? static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes)
            : size;
    dataBytes += next - at;
    if (next + 1 >= size) return size;
    const unsigned char code = bytes[next + 1];
    if (code == 0x00) {  // a stuffed 0xFF data byte
      dataBytes += 2;
      at = next + 2;
    } else if (isRestartMarker(code)) {
      at = next + 2;
    } else if (code == 0xFF) {  // fill before a marker
      at = next + 1;
    } else {
      return next;
    }
  }
  return size;
}

// Walks the marker segments from the start-of-image marker to the end-of-image
// one, as libjpeg reads them: the segments' lengths are skipped (comments,
// application data, tables hold no pixels), the entropy-coded data after each
// start-of-scan segment is counted.
ScanContents scanContents(const unsigned char* bytes, std::size_t size) {
  ScanContents contents{0, 0};
  std::size_t at = 2;
  while (at + 1 < size) {
    // Bytes that are no marker (libjpeg refuses them), or fill before one.
    if (bytes[at] != 0xFF || bytes[at + 1] == 0xFF) {
      ++at;
      continue;
    }
    const unsigned char code = bytes[at + 1];
    at += 2;
    if (code == 0xD9) break;
    // Start of image, TEM and restart markers stand alone.
    if (code == 0xD8 || code == 0x01 || code == 0x00 || isRestartMarker(code)) continue;
    if (at + 2 > size) break;
    at += std::size_t{bytes[at]} << 8 | bytes[at + 1];
    if (code == 0xDA) {
      ++contents.scans;
      at = skipScanData(bytes, size, at, contents.dataBytes);
    }
  }
  return contents;
}

// The claimed size against the limit and against the file's scans, before
// libjpeg or this reader sizes anything from it.
bool claimedSizeIsBacked(const jpeg_decompress_struct& info, const ScanContents& scans,
                         FileFault& fault) {
  const uint32_t width = info.image_width;
  const uint32_t height = info.image_height;
  if (!pixelCountAllowed(width, height, fault)) return false;
  const uint64_t pixels = uint64_t{width} * height;
  if (pixels > kSmallJpegPixels && pixels > scans.dataBytes * kMaxJpegPixelsPerByte) {
    if (info.arith_code == 0) {
      setTooShortFault(fault, width, height);
    } else {
      setFault(fault,
               "image of %u x %u pixels has more pixels than its image data can hold (%llu "
               "pixels from %llu bytes; at most %u pixels a byte)",
               width, height, static_cast<unsigned long long>(pixels),
               static_cast<unsigned long long>(scans.dataBytes), kMaxJpegPixelsPerByte);
    }
    return false;
  }
  return scansAllowed(scans.scans, width, height, fault);
}

BitmapBuffer* decode(const unsigned char* bytes, std::size_t size, FileFault& fault) {
  if (!hasJpegSignature(bytes, size)) {
    setFault(fault, "not a JPEG file");
    return nullptr;
  }
  const auto reading = std::make_unique<JpegReading>();
  j_decompress_ptr info = &reading->info;
  info->err = useJpegErrors(reading->errors, fault, "corrupt or unsupported JPEG data");
  if (!runJpegPhase(reading->errors, [info, bytes, size] {
        jpeg_create_decompress(info);
        jpeg_mem_src(info, bytes, static_cast<unsigned long>(size));
        info->src->fill_input_buffer = refill;
      }))
    return nullptr;

  JpegHeader header{};
  if (!runJpegPhase(reading->errors, [info, &header] { inspectHeader(info, header); }))
    return nullptr;
  if (!claimedSizeIsBacked(*info, scanContents(bytes, size), fault)) return nullptr;
  reading->progress.progress_monitor = checkScans;
  info->progress = &reading->progress;
  std::unique_ptr<BitmapBuffer> image(
      BitmapBuffer::Create(header.width, header.height, header.imageType));
  if (image == nullptr) {
    setFault(fault, "not enough memory for the image");
    return nullptr;
  }
  std::vector<unsigned char> cmykRow(header.cmyk ? 4 * std::size_t{header.width} : 0);
  const PixelTarget target{image->pixels, image->RowBytes(), header.width,
                           header.cmyk ? cmykRow.data() : nullptr, header.adobeInverted};
  if (!runJpegPhase(reading->errors, [info, &target] { decodePixels(info, target); }))
    return nullptr;
  return image.release();
}

}  // namespace

bool hasJpegSignature(const unsigned char* bytes, std::size_t count) {
  return count >= kJpegSignatureBytes && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

BitmapBuffer* readJpegBytes(const unsigned char* bytes, std::size_t size,
                            FileFault& fault) noexcept {
  try {
    return decode(bytes, size, fault);
  } catch (...) {
    setFault(fault, "not enough memory");
    return nullptr;
  }
}

BitmapBuffer* readJpeg(const char* path, FileFault& fault) noexcept {
  FileBytes file;
  if (!file.read(path, kJpegSignatureBytes, hasJpegSignature, "not a JPEG file", fault))
    return nullptr;
  return readJpegBytes(file.data(), file.size(), fault);
}
