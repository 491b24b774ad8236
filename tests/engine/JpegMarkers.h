#pragma once

// The marker segments of a JPEG file, for tests that damage one and for the
// JPEG fuzzer's check of what a file's frame header claims.

#include <cstddef>
#include <cstdint>
#include <vector>

// Where each marker segment of a JPEG file starts (its 0xFF byte), in order,
// from the start-of-image marker to the end-of-image one; the entropy-coded
// data after a start-of-scan segment is skipped.
struct JpegMarker {
  std::size_t at;
  unsigned char code;
};

inline std::vector<JpegMarker> markersOf(const std::vector<char>& bytes) {
  std::vector<JpegMarker> markers;
  const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::size_t at = 0;
  while (at + 1 < bytes.size()) {
    if (byte(at) != 0xFF || byte(at + 1) == 0x00 || byte(at + 1) == 0xFF ||
        (byte(at + 1) >= 0xD0 && byte(at + 1) <= 0xD7)) {
      ++at;  // entropy-coded data, a stuffed zero, fill or a restart marker
      continue;
    }
    const unsigned char code = byte(at + 1);
    markers.push_back({at, code});
    // Start and end of image and TEM stand alone; every other marker has a
    // length.
    if (code == 0xD8 || code == 0xD9 || code == 0x01) {
      at += 2;
      continue;
    }
    if (at + 3 >= bytes.size()) break;
    at += 2 + (std::size_t{byte(at + 2)} << 8 | byte(at + 3));
  }
  return markers;
}

// The start-of-frame markers: 0xC0 to 0xCF but for the Huffman table (0xC4),
// the reserved 0xC8 and the arithmetic conditioning (0xCC) ones.
inline bool isFrameMarker(unsigned char code) {
  return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// The bytes with the first frame header's width and height replaced; as they
// were when there is no whole frame header.
inline std::vector<char> withFrameSize(std::vector<char> bytes, uint32_t width, uint32_t height) {
  for (const JpegMarker& marker : markersOf(bytes)) {
    if (!isFrameMarker(marker.code)) continue;
    if (marker.at + 9 > bytes.size()) break;
    bytes[marker.at + 5] = static_cast<char>(height >> 8 & 0xFF);
    bytes[marker.at + 6] = static_cast<char>(height & 0xFF);
    bytes[marker.at + 7] = static_cast<char>(width >> 8 & 0xFF);
    bytes[marker.at + 8] = static_cast<char>(width & 0xFF);
    break;
  }
  return bytes;
}

// The bytes with their last scan (from its start-of-scan marker to the
// end-of-image marker) there `times` times in all; as they were without both
// markers. libjpeg takes a repeated first scan of AC coefficients as a sound
// progression, though its encoder writes none.
inline std::vector<char> withLastScanRepeated(std::vector<char> bytes, int times) {
  std::size_t scan = 0;
  std::size_t end = 0;
  for (const JpegMarker& marker : markersOf(bytes)) {
    if (marker.code == 0xDA) scan = marker.at;
    if (marker.code == 0xD9) end = marker.at;
  }
  if (scan == 0 || end < scan) return bytes;
  const std::vector<char> copy(bytes.begin() + static_cast<long>(scan),
                               bytes.begin() + static_cast<long>(end));
  for (int i = 1; i < times; ++i)
    bytes.insert(bytes.begin() + static_cast<long>(end), copy.begin(), copy.end());
  return bytes;
}
