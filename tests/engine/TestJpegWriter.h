#pragma once

// Writes JPEG files of any colour space, sampling, coding and scan script
// straight through libjpeg, independently of the host's writer, for the
// reader's tests and the JPEG fuzzer's seeds.

#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <cstdlib>
#include <cstring>
#include <vector>

#include "JpegErrors.h"

struct TestJpeg {
  uint32_t width = 0;
  uint32_t height = 0;
  J_COLOR_SPACE input = JCS_RGB;      // what `samples` hold: JCS_GRAYSCALE, JCS_RGB, JCS_CMYK
  int components = 3;                 // samples a pixel
  J_COLOR_SPACE stored = JCS_YCbCr;   // the file's colour space
  bool adobeMarker = true;            // for CMYK and YCCK: Adobe's APP14 segment
  bool fullResolution = true;         // every component sampled 1 x 1 (else libjpeg's default)
  bool progressive = false;           // libjpeg's progressive script, unless `scans` says otherwise
  std::vector<jpeg_scan_info> scans;  // a scan script of its own
  bool arithmetic = false;            // arithmetic coding instead of Huffman's
  unsigned restartRows = 0;           // a restart marker every so many rows of blocks
  int quality = 100;
  std::vector<unsigned char> samples;  // height rows of width * components samples
};

// A layout of `width` x `height` pixels of `components` samples, each
// `sample(x, y, component)`, in `input`'s colour space; the rest as TestJpeg
// starts.
template <typename Sample>
TestJpeg sampledJpeg(uint32_t width, uint32_t height, J_COLOR_SPACE input, int components,
                     Sample sample) {
  TestJpeg jpeg;
  jpeg.width = width;
  jpeg.height = height;
  jpeg.input = input;
  jpeg.components = components;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      for (int c = 0; c < components; ++c) jpeg.samples.push_back(sample(x, y, c));
    }
  }
  return jpeg;
}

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
  info->arith_code = layout.arithmetic ? TRUE : FALSE;
  info->restart_in_rows = static_cast<int>(layout.restartRows);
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
