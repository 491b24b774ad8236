// Fuzzes the host's JPEG loader on mutated files. readJpeg must give either
// null with a fault message, or a whole image of the size that the file's
// frame header states and the type its components make (grey for one, RGB
// for three or four), within the pixel limit, whose pixels can be read to
// their ends; never a hang on a file of many scans; and the same outcome
// through a named pipe as from a file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "BitmapLibrary.h"
#include "FuzzCheck.h"
#include "ImageFileCheck.h"
#include "JpegMarkers.h"
#include "JpegRead.h"

namespace {

// What the file's first frame header states.
struct Frame {
  uint32_t width;
  uint32_t height;
  int components;
};

std::optional<Frame> firstFrame(const std::vector<char>& bytes) {
  for (const JpegMarker& marker : markersOf(bytes)) {
    if (!isFrameMarker(marker.code)) continue;
    if (marker.at + 10 > bytes.size()) return std::nullopt;
    const auto byte = [&bytes, &marker](std::size_t i) {
      return static_cast<unsigned char>(bytes[marker.at + i]);
    };
    return Frame{uint32_t{byte(7)} << 8 | byte(8), uint32_t{byte(5)} << 8 | byte(6), byte(9)};
  }
  return std::nullopt;
}

void checkLoaded(const BitmapBuffer& image, const uint8_t* data, size_t size) {
  fuzz::check(hasJpegSignature(data, size), "an image from a file that does not start as JPEG");
  const std::optional<Frame> frame = firstFrame(std::vector<char>(data, data + size));
  fuzz::check(frame.has_value(), "an image from a file without a frame header");
  char claim[96];
  std::snprintf(claim, sizeof claim, "frame %u x %u, %d components", frame->width, frame->height,
                frame->components);
  fuzz::check(frame->components == 1 || frame->components == 3 || frame->components == 4,
              "%s: an image from an unsupported number of components", claim);
  const int32_t type = frame->components == 1 ? kBitmapGray : kBitmapRGB;
  fuzz::checkImage(image, frame->width, frame->height, type, claim);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::prepareInputFile("jpeg");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BitmapBuffer* image = fuzz::readInput(readJpeg, data, size);
  if (image != nullptr) {
    checkLoaded(*image, data, size);
    delete image;
  }
  return 0;
}
