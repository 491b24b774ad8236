#pragma once

#include <rav_Transform/Export.h>

#include <cstdint>

// Quarter turns and mirrors of raw pixel buffers at 1, 8 and 24 bits per pixel.
//
// An image is `height` rows of `width` pixels, the first row at the lowest
// address, rows packed without gaps (no 4-byte padding). A 24-bit pixel is three
// bytes moved unchanged, an 8-bit pixel one byte; a 1-bit row starts on a byte
// boundary with its first pixel in the most significant bit, and the low bits of
// its last byte that hold no pixel are row padding.
//
// Every operation writes into a separate `destination` provided by the caller;
// source and destination must not overlap. `source` is only read (it is a plain
// pointer so that the exported names stay those other modules link against).
// The operations keep no state, allocate nothing, never throw and may run on any
// number of threads at once on separate buffers.
//
// Result, for every operation:
//   8 bpp:  width * height            (the destination's size in bytes)
//   24 bpp: 3 * width * height        (the destination's size in bytes)
//   1 bpp:  (width * height + 7) / 8  (the bits as if rows were not padded)
//   other:  0xFFFFFFFF, and neither buffer is touched.
// All arithmetic is unsigned 32-bit (modulo 2^32). The result is returned after
// a completed call, with a null `destination` (a size query), and with `width`
// or `height` 0; in these last two cases and for an unsupported depth neither
// buffer is read or written.
//
// A 1-bit destination is NOT sized by that result: its rows are padded to whole
// bytes, so it holds rows * ((pixelsPerRow + 7) / 8) bytes, i.e.
// W * ((H + 7) / 8) after Rotate90 / Rotate270 and H * ((W + 7) / 8) otherwise
// (3 bytes, against a result of 2, for Rotate180 of a 5 x 3 image). The padding
// bits of every 1-bit destination row keep the values they had before the call;
// the source's padding bits are never read into it.
//
// Each destination pixel is written once and nothing outside the destination
// image is written; the source is read only within its image. Results are
// byte-identical to moving the pixels one at a time as described below.
class RAV_TRANSFORM_EXPORT CImageTransform {
 public:
  CImageTransform();
  CImageTransform(const CImageTransform& other);
  CImageTransform& operator=(const CImageTransform& other);
  virtual ~CImageTransform();

  // Destination: `width` rows of `height` pixels; destination pixel [i][j]
  // comes from source pixel (row j, column W - 1 - i).
  static uint32_t Rotate90(uint32_t width, uint32_t height, uint32_t bitsPerPixel,
                           unsigned char* source, unsigned char* destination);

  // Destination: `height` rows of `width` pixels; [i][j] comes from
  // (row H - 1 - i, column W - 1 - j).
  static uint32_t Rotate180(uint32_t width, uint32_t height, uint32_t bitsPerPixel,
                            unsigned char* source, unsigned char* destination);

  // Destination: `width` rows of `height` pixels; [i][j] comes from
  // (row H - 1 - j, column i).
  static uint32_t Rotate270(uint32_t width, uint32_t height, uint32_t bitsPerPixel,
                            unsigned char* source, unsigned char* destination);

  // Mirror about the vertical axis: each row reversed, row order kept;
  // [i][j] comes from (row i, column W - 1 - j).
  static uint32_t VerticalFlip(uint32_t width, uint32_t height, uint32_t bitsPerPixel,
                               unsigned char* source, unsigned char* destination);

  // Mirror about the horizontal axis: row order reversed, rows kept;
  // [i][j] comes from (row H - 1 - i, column j).
  static uint32_t HorizontalFlip(uint32_t width, uint32_t height, uint32_t bitsPerPixel,
                                 unsigned char* source, unsigned char* destination);
};
