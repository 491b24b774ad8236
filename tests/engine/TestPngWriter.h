#pragma once

// Writes PNG files of any colour type, depth and interlacing straight through
// libpng, independently of the host's writer, for the reader's tests.

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

struct TestPng {
  uint32_t width = 0;
  uint32_t height = 0;
  int colorType = PNG_COLOR_TYPE_GRAY;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<unsigned char> rows;  // height rows in the file's own layout
  std::vector<png_color> palette;
  bool transparency = false;  // a tRNS chunk for the palette
};

namespace test_png_detail {

// libpng longjmps back here: the frame holds nothing with a destructor.
inline bool encode(png_structp png, png_infop info, const TestPng& layout, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colorType,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!layout.palette.empty())
    png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
  png_byte alpha[1] = {0};
  if (layout.transparency) png_set_tRNS(png, info, alpha, 1, nullptr);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace test_png_detail

inline bool writeTestPng(const std::string& path, const TestPng& layout) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  std::vector<png_bytep> rows(layout.height);
  const std::size_t rowBytes = layout.height != 0 ? layout.rows.size() / layout.height : 0;
  for (uint32_t y = 0; y < layout.height; ++y)
    rows[y] = const_cast<png_bytep>(layout.rows.data()) + y * rowBytes;
  const bool written = test_png_detail::encode(png, info, layout, rows.data());
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && written;
}

// Appends `value` as PNG writes its numbers: four bytes, the highest first.
inline void appendBigEndian32(std::vector<char>& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>(value >> shift));
}

// Appends a chunk of `type` holding `data`, with its length and CRC.
inline void appendChunk(std::vector<char>& bytes, const char* type, const std::vector<char>& data) {
  appendBigEndian32(bytes, static_cast<uint32_t>(data.size()));
  const std::size_t start = bytes.size();
  bytes.insert(bytes.end(), type, type + 4);
  bytes.insert(bytes.end(), data.begin(), data.end());
  appendBigEndian32(bytes, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(&bytes[start]),
                                                       static_cast<uInt>(bytes.size() - start))));
}

// The bytes of a PNG file that stops after its header and a token IDAT chunk,
// for headers of any size PNG allows (libpng would refuse to write some of
// them, and on 32-bit hosts more).
inline std::vector<char> headerOnlyPng(uint32_t width, uint32_t height, int bitDepth,
                                       int colorType) {
  std::vector<char> bytes = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
  std::vector<char> header;
  appendBigEndian32(header, width);
  appendBigEndian32(header, height);
  header.insert(header.end(), {static_cast<char>(bitDepth), static_cast<char>(colorType), 0, 0, 0});
  appendChunk(bytes, "IHDR", header);
  appendChunk(bytes, "IDAT", std::vector<char>(4, 0));
  return bytes;
}
