#pragma once

// Writes JPEG files of any colour space, sampling and scan script straight
// through libjpeg, independently of the host's writer, for the reader's tests;
// and finds the segments of a JPEG file, for tests that damage one.

#include <gtest/gtest.h>

#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "JpegErrors.h"

struct TestJpeg {
  uint32_t width = 0;
  uint32_t height = 0;
  J_COLOR_SPACE input = JCS_RGB;   // what `samples` hold: JCS_GRAYSCALE, JCS_RGB, JCS_CMYK
  int components = 3;              // samples a pixel
  J_COLOR_SPACE stored = JCS_YCbCr;  // the file's colour space
  bool adobeMarker = true;         // for CMYK and YCCK: Adobe's APP14 segment
  bool fullResolution = true;      // every component sampled 1 x 1 (else libjpeg's default)
  bool progressive = false;        // libjpeg's progressive script, unless `scans` says otherwise
  std::vector<jpeg_scan_info> scans;  // a scan script of its own
  int quality = 100;
  std::vector<unsigned char> samples;  // height rows of width * components samples
};

namespace test_jpeg_detail {

// libjpeg longjmps out of this on error: it holds nothing with a destructor.
inline void encode(j_compress_ptr info, const TestJpeg& layout) {
  info->image_width = layout.width;
  info->image_height = layout.height;
  info->input_components = layout.components;
  info->in_color_space = layout.input;
  jpeg_set_defaults(info);
  jpeg_set_colorspace(info, layout.stored);
  if (!layout.adobeMarker) info->write_Adobe_marker = FALSE;
  if (layout.fullResolution) {
    for (int i = 0; i < info->num_components; ++i)
      info->comp_info[i].h_samp_factor = info->comp_info[i].v_samp_factor = 1;
  }
  jpeg_set_quality(info, layout.quality, TRUE);
  if (layout.progressive) jpeg_simple_progression(info);
  if (!layout.scans.empty()) {
    info->scan_info = layout.scans.data();
    info->num_scans = static_cast<int>(layout.scans.size());
  }
  jpeg_start_compress(info, TRUE);
  const std::size_t rowBytes = std::size_t{layout.width} * layout.components;
  while (info->next_scanline < info->image_height) {
    auto row = const_cast<JSAMPROW>(layout.samples.data() + info->next_scanline * rowBytes);
    jpeg_write_scanlines(info, &row, 1);
  }
  jpeg_finish_compress(info);
}

}  // namespace test_jpeg_detail

// The file's bytes; empty when libjpeg refused the layout (the fault says why).
inline std::vector<char> encodeTestJpeg(const TestJpeg& layout, FileFault& fault) {
  jpeg_compress_struct info{};
  JpegErrors errors{};
  info.err = useJpegErrors(errors, fault, "cannot encode the test file");
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool encoded = runJpegPhase(errors, [&info, &layout, &buffer, &size] {
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    test_jpeg_detail::encode(&info, layout);
  });
  jpeg_destroy_compress(&info);
  std::vector<char> bytes;
  if (encoded) bytes.assign(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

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
    if (code == 0xD8 || code == 0xD9) {
      at += 2;
      continue;
    }
    at += 2 + (std::size_t{byte(at + 2)} << 8 | byte(at + 3));
  }
  return markers;
}

// The first marker of `code`; fails the test when there is none.
inline std::size_t markerAt(const std::vector<char>& bytes, unsigned char code) {
  for (const JpegMarker& marker : markersOf(bytes)) {
    if (marker.code == code) return marker.at;
  }
  ADD_FAILURE() << "no marker 0x" << std::hex << int{code};
  return 0;
}
