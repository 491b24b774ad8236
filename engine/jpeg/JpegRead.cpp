#include "JpegRead.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "CmykColors.h"
#include "FileReading.h"
#include "ImageLimits.h"
#include "JpegErrors.h"

namespace {

constexpr std::size_t kSourceBufferBytes = 4096;

// The file as libjpeg reads it, through the host's own stream (a DLL's C
// runtime may not be the host's, so libjpeg never gets the FILE). The buffer
// starts with the bytes read to check the signature.
struct JpegSource {
  jpeg_source_mgr manager;  // first: libjpeg's `src` points to it
  std::FILE* file;
  JOCTET buffer[kSourceBufferBytes];
};

// Everything libjpeg works on while it reads one file, in one plain block.
struct JpegReading {
  jpeg_decompress_struct info;
  JpegErrors errors;
  JpegSource source;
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

j_common_ptr common(j_decompress_ptr info) {
  return reinterpret_cast<j_common_ptr>(info);
}

JpegSource& sourceOf(j_decompress_ptr info) {
  return *reinterpret_cast<JpegSource*>(info->src);
}

void startSource(j_decompress_ptr) {}
void endSource(j_decompress_ptr) {}

// A JPEG file ends with the marker that libjpeg reads last: a file that ends
// before it is truncated.
boolean refill(j_decompress_ptr info) {
  JpegSource& source = sourceOf(info);
  const std::size_t read = std::fread(source.buffer, 1, kSourceBufferBytes, source.file);
  if (read == 0) {
    if (std::ferror(source.file) != 0)
      failJpeg(common(info), "read error (%s)", std::strerror(errno));
    failJpeg(common(info), "the file is truncated");
  }
  source.manager.next_input_byte = source.buffer;
  source.manager.bytes_in_buffer = read;
  return TRUE;
}

// Segments the reader has no use for are skipped unread, however long they
// claim to be.
void skip(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  jpeg_source_mgr& manager = sourceOf(info).manager;
  auto remaining = static_cast<unsigned long>(count);
  while (remaining > manager.bytes_in_buffer) {
    remaining -= static_cast<unsigned long>(manager.bytes_in_buffer);
    refill(info);
  }
  manager.next_input_byte += remaining;
  manager.bytes_in_buffer -= remaining;
}

// libjpeg calls the monitor as it reads each row of blocks and each marker.
void checkScanCount(j_common_ptr object) {
  if (reinterpret_cast<j_decompress_ptr>(object)->input_scan_number > kMaxJpegScans)
    failJpeg(object, "the file has more than the %d scans allowed", kMaxJpegScans);
}

void setUpSource(JpegReading& reading, std::FILE* file, std::size_t bytesAhead) {
  JpegSource& source = reading.source;
  source.file = file;
  source.manager.next_input_byte = source.buffer;
  source.manager.bytes_in_buffer = bytesAhead;
  source.manager.init_source = startSource;
  source.manager.fill_input_buffer = refill;
  source.manager.skip_input_data = skip;
  source.manager.resync_to_restart = jpeg_resync_to_restart;
  source.manager.term_source = endSource;
  reading.info.src = &source.manager;
  reading.progress.progress_monitor = checkScanCount;
  reading.info.progress = &reading.progress;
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

// The claimed size against the limit and against the file's size, before
// libjpeg or this reader sizes anything from it.
bool claimedSizeIsBacked(const JpegHeader& header, std::FILE* file, FileFault& fault) {
  if (!pixelCountAllowed(header.width, header.height, fault)) return false;
  const int64_t fileSize = regularFileSize(file);
  if (fileSize < 0 || uint64_t{header.width} * header.height <=
                          static_cast<uint64_t>(fileSize) * kMaxJpegPixelsPerByte)
    return true;
  setTooShortFault(fault, header.width, header.height);
  return false;
}

BitmapBuffer* decode(const char* path, FileFault& fault) {
  const FilePtr file = openForReading(path, fault);
  if (file == nullptr) return nullptr;
  const auto reading = std::make_unique<JpegReading>();
  const long ahead = readUpTo(file.get(), reading->source.buffer, kSourceBufferBytes, fault);
  if (ahead < 0) return nullptr;
  if (!hasJpegSignature(reading->source.buffer, static_cast<std::size_t>(ahead))) {
    setFault(fault, "not a JPEG file");
    return nullptr;
  }
  j_decompress_ptr info = &reading->info;
  info->err = useJpegErrors(reading->errors, fault, "corrupt or unsupported JPEG data");
  if (!runJpegPhase(reading->errors, [info] { jpeg_create_decompress(info); })) return nullptr;
  setUpSource(*reading, file.get(), static_cast<std::size_t>(ahead));

  JpegHeader header{};
  if (!runJpegPhase(reading->errors, [info, &header] { inspectHeader(info, header); }))
    return nullptr;
  if (!claimedSizeIsBacked(header, file.get(), fault)) return nullptr;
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

BitmapBuffer* readJpeg(const char* path, FileFault& fault) noexcept {
  try {
    return decode(path, fault);
  } catch (...) {
    setFault(fault, "not enough memory");
    return nullptr;
  }
}
