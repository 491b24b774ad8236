#pragma once

// JPEG files for the tests of what the reader refuses: plain grey files of any
// size, coding and scans, and sound files made bad, with padding that holds no
// pixels or a scan cut short.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "JpegMarkers.h"
#include "TestJpegWriter.h"

// A grey layout of `width` x `height` pixels, all 128; the rest as TestJpeg
// starts (Huffman-coded, one scan).
inline TestJpeg plainGreyJpeg(uint32_t width, uint32_t height) {
  TestJpeg jpeg;
  jpeg.width = width;
  jpeg.height = height;
  jpeg.input = JCS_GRAYSCALE;
  jpeg.components = 1;
  jpeg.stored = JCS_GRAYSCALE;
  jpeg.samples.assign(std::size_t{width} * height, 128);
  return jpeg;
}

// The bytes of a grey `jpeg` of a DC scan and then `acScans` times the same
// AC scan; empty when libjpeg refused the layout (the fault says why).
inline std::vector<char> withAcScans(TestJpeg jpeg, int acScans, FileFault& fault) {
  jpeg.scans = {{1, {0, 0, 0, 0}, 0, 0, 0, 0}, {1, {0, 0, 0, 0}, 1, 63, 0, 0}};
  return withLastScanRepeated(encodeTestJpeg(jpeg, fault), acScans);
}

// The bytes with segments of `marker` (0xFE, a comment, or 0xE0 to 0xEF,
// application data) holding `total` bytes of padding in all, after the
// start-of-image marker.
inline std::vector<char> withPadding(std::vector<char> bytes, unsigned char marker,
                                     std::size_t total) {
  constexpr std::size_t kMostSegmentData = 65533;
  std::vector<char> padding;
  while (total > 0) {
    const std::size_t length = std::min(total, kMostSegmentData) + 2;
    padding.insert(padding.end(), {'\xFF', static_cast<char>(marker),
                                   static_cast<char>(length >> 8), static_cast<char>(length)});
    padding.insert(padding.end(), length - 2, 'p');
    total -= length - 2;
  }
  bytes.insert(bytes.begin() + 2, padding.begin(), padding.end());
  return bytes;
}

// The bytes up to the end of the first start-of-scan segment and `keep` bytes
// of the scan's data (fewer where it has fewer); as they were without a
// start-of-scan marker.
inline std::vector<char> upToScanData(const std::vector<char>& bytes, std::size_t keep) {
  for (const JpegMarker& marker : markersOf(bytes)) {
    if (marker.code != 0xDA || marker.at + 4 > bytes.size()) continue;
    const std::size_t length = std::size_t{static_cast<unsigned char>(bytes[marker.at + 2])} << 8 |
                               static_cast<unsigned char>(bytes[marker.at + 3]);
    const std::size_t end = std::min(bytes.size(), marker.at + 2 + length + keep);
    return std::vector<char>(bytes.begin(), bytes.begin() + static_cast<long>(end));
  }
  return bytes;
}
