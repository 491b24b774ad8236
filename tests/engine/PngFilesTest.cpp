/*
 * Tests readPng and writePng on files made in a scratch folder. For loading, makeFile packs known
 * samples into rows by itself, and channels reads the loaded pixels back for comparison with
 * expectedValue, so the reader is not checked against its own writer. Round trips then cover the
 * writer. The tests of bad input cut, alter or forge files byte by byte and expect a null image
 * with a telling fault text, in several cases within a bound on memory. chunksOf and fileOf take a
 * file apart into chunks and build one again, which lets a test rearrange its image data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "BadFiles.h"
#include "BitmapPixels.h"
#include "PngRead.h"
#include "PngWrite.h"
#include "ScratchFolder.h"
#include "TestPngWriter.h"

namespace {

using PngFiles = ScratchFolder;

// The values of a pixel, one per channel, as numbers.
std::vector<uint32_t> channels(const BitmapBuffer& image, uint32_t x, uint32_t y) {
  // Widening y first makes the row offset a size_t product, which does not wrap at 32 bits.
  const unsigned char* row = image.pixels + std::size_t{y} * image.RowBytes();
  switch (image.imageType) {
    case kBitmapBW: return {pixelAt(image, x, y)};
    case kBitmapGray16: {
      uint16_t value = 0;
      // Copying the two bytes reads the sample in the machine's own byte order and needs no
      // alignment of the row.
      std::memcpy(&value, row + 2 * x, 2);
      return {value};
    }
    default: {
      // The remaining types hold one byte per channel, so bytes per row over width gives the
      // channel count: 39 bytes for 13 RGB pixels make 3. The width must not be 0.
      const uint32_t count = image.RowBytes() / image.width;
      return std::vector<uint32_t>(row + x * count, row + (x + 1) * count);
    }
  }
}

struct Format {
  int colorType;
  int bitDepth;
  int32_t expectedType;
};

int samplesPerPixel(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    // Plain grey and palette files carry one sample per pixel, a grey value or an index.
    default: return 1;
  }
}

// The image's value of a file sample: grey of fewer than 8 bits is scaled to
// 8 bits, 16-bit colour reduced to 8 bits, indices and 1- and 16-bit grey kept.
uint32_t expectedValue(const Format& format, uint32_t sample) {
  if (format.colorType == PNG_COLOR_TYPE_PALETTE || format.expectedType == kBitmapBW ||
      format.expectedType == kBitmapGray16)
    return sample;
  // Scales the largest sample to 255 and rounds to the nearest: a 2-bit 2 becomes 2 * 255 / 3 =
  // 170, a 16-bit 40000 becomes 155.64 and so 156. At 8 bits the value stays as it is.
  const double most = std::pow(2.0, format.bitDepth) - 1;
  return static_cast<uint32_t>(std::lround(sample * 255.0 / most));
}

// A file of `format` with varied samples, and the samples, pixel by pixel.
TestPng makeFile(const Format& format, bool interlaced,
                 std::vector<std::vector<uint32_t>>& samples) {
  TestPng png;
  png.width = 13;
  png.height = 9;
  png.colorType = format.colorType;
  png.bitDepth = format.bitDepth;
  png.interlaced = interlaced;
  const int perPixel = samplesPerPixel(format.colorType);
  const uint32_t bitsPerRow = png.width * perPixel * format.bitDepth;
  // PNG rows start on a byte boundary, so the bits are rounded up: 13 pixels of 1 bit take 2
  // bytes, 13 of 2 bits (26 bits) take 4.
  const std::size_t rowBytes = (bitsPerRow + 7) / 8;
  // The zeros matter: samples below 16 bits are ORed into place, and the unused bits at the end of
  // a row stay clear.
  png.rows.assign(rowBytes * png.height, 0);
  uint32_t limit = 1u << format.bitDepth;
  if (format.colorType == PNG_COLOR_TYPE_PALETTE) {
    // An 8-bit palette file gets 200 entries instead of 256, so the tests also see a palette
    // shorter than its depth allows; smaller depths keep their full 2, 4 or 16. Samples are drawn
    // below the same limit, so no index lies outside the palette.
    limit = std::min(limit, 200u);
    for (uint32_t i = 0; i < limit; ++i)
      png.palette.push_back(png_color{static_cast<png_byte>(i), static_cast<png_byte>(i * 3),
                                      static_cast<png_byte>(255 - i)});
  }
  uint32_t state = 12345;
  for (uint32_t y = 0; y < png.height; ++y) {
    for (uint32_t x = 0; x < png.width; ++x) {
      std::vector<uint32_t> pixel;
      for (int s = 0; s < perPixel; ++s) {
        // A fixed seed and an unsigned state that wraps give the same samples on each run and for
        // both interlace settings. The low 8 bits, which repeat after short periods in such a
        // generator, are shifted out before the remainder is taken.
        state = state * 1103515245u + 12345u;
        // The corners of the range show up too: 0 and the largest sample.
        uint32_t value = (state >> 8) % limit;
        if (x == 0) value = 0;
        if (x == 1) value = limit - 1;
        pixel.push_back(value);
        // Position of the sample from the start of its row, in bits: sample 1 of pixel 2 in 8-bit
        // RGB is at (2 * 3 + 1) * 8 = 56, which is byte 7.
        const std::size_t bit = (std::size_t{x} * perPixel + s) * format.bitDepth;
        unsigned char* row = png.rows.data() + y * rowBytes;
        if (format.bitDepth == 16) {
          // PNG stores 16-bit samples with the high byte first, whatever the machine's order.
          row[bit / 8] = static_cast<unsigned char>(value >> 8);
          row[bit / 8 + 1] = static_cast<unsigned char>(value);
        } else {
          // The leftmost pixel takes the highest bits of a byte. A 2-bit sample at x = 5 starts at
          // bit 10, so it goes into byte 1 shifted left by 8 - 2 - 2 = 4; an 8-bit sample is not
          // shifted.
          row[bit / 8] |= static_cast<unsigned char>(value << (8 - format.bitDepth - bit % 8));
        }
      }
      // Pixels are appended row by row, so pixel (x, y) is found at y * width + x even when the
      // file itself is interlaced.
      samples.push_back(pixel);
    }
  }
  return png;
}

// Each format is loaded plain and interlaced and compared pixel by pixel with the samples that
// went into the file. Grey with alpha has no image type of its own here and is expected as RGBA;
// 16-bit colour is expected at 8 bits per channel.
TEST_F(PngFiles, EveryColourTypeAndDepthLoadsAsItsImageType) {
  const Format formats[] = {
      {PNG_COLOR_TYPE_GRAY, 1, kBitmapBW},          {PNG_COLOR_TYPE_GRAY, 2, kBitmapGray},
      {PNG_COLOR_TYPE_GRAY, 4, kBitmapGray},        {PNG_COLOR_TYPE_GRAY, 8, kBitmapGray},
      {PNG_COLOR_TYPE_GRAY, 16, kBitmapGray16},     {PNG_COLOR_TYPE_GRAY_ALPHA, 8, kBitmapRGBA},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 16, kBitmapRGBA}, {PNG_COLOR_TYPE_RGB, 8, kBitmapRGB},
      {PNG_COLOR_TYPE_RGB, 16, kBitmapRGB},         {PNG_COLOR_TYPE_RGB_ALPHA, 8, kBitmapRGBA},
      {PNG_COLOR_TYPE_RGB_ALPHA, 16, kBitmapRGBA},  {PNG_COLOR_TYPE_PALETTE, 1, kBitmapIndexed},
      {PNG_COLOR_TYPE_PALETTE, 2, kBitmapIndexed},  {PNG_COLOR_TYPE_PALETTE, 4, kBitmapIndexed},
      {PNG_COLOR_TYPE_PALETTE, 8, kBitmapIndexed},
  };
  for (const Format& format : formats) {
    for (const bool interlaced : {false, true}) {
      const std::string name = "type" + std::to_string(format.colorType) + "_depth" +
                               std::to_string(format.bitDepth) + (interlaced ? "_interlaced" : "") +
                               ".png";
      SCOPED_TRACE(name);
      std::vector<std::vector<uint32_t>> samples;
      const TestPng file = makeFile(format, interlaced, samples);
      ASSERT_TRUE(writeTestPng(path(name), file));

      FileFault fault{};
      const BitmapPtr image(readPng(path(name).c_str(), fault));
      // The fatal form is needed, since the checks below dereference the image.
      ASSERT_NE(image, nullptr) << fault.text;
      EXPECT_EQ(image->imageType, format.expectedType);
      EXPECT_EQ(image->width, file.width);
      EXPECT_EQ(image->height, file.height);
      for (uint32_t y = 0; y < file.height; ++y) {
        for (uint32_t x = 0; x < file.width; ++x) {
          std::vector<uint32_t> expected;
          for (const uint32_t sample : samples[y * file.width + x])
            expected.push_back(expectedValue(format, sample));
          // The grey sample is repeated for red, green and blue, so two file samples become the
          // four channels of an RGBA pixel.
          if (format.colorType == PNG_COLOR_TYPE_GRAY_ALPHA)  // grey, grey, grey, alpha
            expected = {expected[0], expected[0], expected[0], expected[1]};
          // Stops the test at the first wrong pixel instead of reporting each one.
          ASSERT_EQ(channels(*image, x, y), expected) << "at " << x << "," << y;
        }
      }
      if (format.colorType == PNG_COLOR_TYPE_PALETTE) {
        // The loaded palette must have the file's exact size; the fatal check also keeps the loop
        // below from reading entries that the image does not claim.
        ASSERT_EQ(image->paletteSize, file.palette.size());
        for (std::size_t i = 0; i < file.palette.size(); ++i) {
          EXPECT_EQ(image->palette[i].red, file.palette[i].red);
          EXPECT_EQ(image->palette[i].green, file.palette[i].green);
          EXPECT_EQ(image->palette[i].blue, file.palette[i].blue);
        }
      }
      if (format.expectedType == kBitmapBW) {
        // A row takes 2 bytes here. The second one holds pixels 8 to 12 in its top five bits, and
        // the mask 0x07 picks the three below them.
        for (uint32_t y = 0; y < file.height; ++y)  // 13 pixels: 3 padding bits
          EXPECT_EQ(image->pixels[y * 2 + 1] & 0x07, 0);
      }
    }
  }
}

TEST_F(PngFiles, TransparencyOfAPaletteFileKeepsItIndexed) {
  std::vector<std::vector<uint32_t>> samples;
  TestPng file = makeFile({PNG_COLOR_TYPE_PALETTE, 4, kBitmapIndexed}, false, samples);
  // Set after makeFile, which leaves it alone, and before the write. The loaded image must keep
  // its indices and the 16 entries of a 4-bit palette rather than be expanded to colours with
  // alpha.
  file.transparency = true;
  ASSERT_TRUE(writeTestPng(path("trns.png"), file));
  FileFault fault{};
  const BitmapPtr image(readPng(path("trns.png").c_str(), fault));
  ASSERT_NE(image, nullptr) << fault.text;
  EXPECT_EQ(image->imageType, kBitmapIndexed);
  EXPECT_EQ(image->paletteSize, 16u);
}

TEST_F(PngFiles, EveryTypeSurvivesARoundTrip) {
  for (const int32_t type : kAllTypes) {
    SCOPED_TRACE(type);
    const BitmapPtr original = patternedImage(13, 6, type);
    if (type == kBitmapIndexed) {
      // Reducing the original itself, not a copy, lets the comparison after loading use the same
      // indices that were written.
      for (uint32_t i = 0; i < 13 * 6; ++i) original->pixels[i] %= 200;  // within the palette
    }
    const std::string file = path("round" + std::to_string(type) + ".png");
    FileFault fault{};
    ASSERT_TRUE(writePng(*original, file.c_str(), fault)) << fault.text;
    const BitmapPtr loaded(readPng(file.c_str(), fault));
    ASSERT_NE(loaded, nullptr) << fault.text;
    EXPECT_EQ(loaded->imageType, type);
    EXPECT_EQ(loaded->width, 13u);
    EXPECT_EQ(loaded->height, 6u);
    // Compares whole rows by RowBytes, so any padding bits within a row have to survive as well.
    EXPECT_EQ(std::memcmp(loaded->pixels, original->pixels, 6 * original->RowBytes()), 0);
    if (type == kBitmapIndexed) {
      EXPECT_EQ(loaded->paletteSize, 200u);
      EXPECT_EQ(std::memcmp(loaded->palette, original->palette, 200 * sizeof(BitmapColor)), 0);
    }
  }
}

TEST_F(PngFiles, PaletteIsWrittenWithEveryEntryThePixelsUse) {
  BitmapPtr image(new BitmapBuffer(4, 1, kBitmapIndexed));
  // The image claims 2 entries while pixel 3 uses index 9. The file needs entries 0 to 9 to be
  // valid, hence the 10 expected after loading.
  image->paletteSize = 2;
  image->pixels[3] = 9;
  FileFault fault{};
  ASSERT_TRUE(writePng(*image, path("few.png").c_str(), fault)) << fault.text;
  const BitmapPtr loaded(readPng(path("few.png").c_str(), fault));
  ASSERT_NE(loaded, nullptr) << fault.text;
  EXPECT_EQ(loaded->paletteSize, 10u);
  EXPECT_EQ(loaded->pixels[3], 9);
}

TEST_F(PngFiles, BadFilesGiveNoImageAndSayWhatIsWrong) {
  FileFault fault{};
  const BitmapPtr good = patternedImage(40, 30, kBitmapRGB);
  ASSERT_TRUE(writePng(*good, path("good.png").c_str(), fault));
  const std::vector<char> bytes = bytesOf(path("good.png"));
  // The offsets used below, such as byte 16 and the last 12 bytes, rely on a file of some length,
  // so a short one ends the test here.
  ASSERT_GT(bytes.size(), 100u);

  writeBytes(path("half.png"), std::vector<char>(bytes.begin(), bytes.begin() + bytes.size() / 2));
  // An IEND chunk has no data: 4 bytes of length, 4 of type and 4 of CRC make the 12 removed.
  writeBytes(path("no_end.png"), std::vector<char>(bytes.begin(), bytes.end() - 12));  // no IEND
  std::vector<char> corrupt = bytes;
  corrupt[bytes.size() / 2] ^= 0x55;  // inside the pixel data: its CRC fails
  writeBytes(path("corrupt.png"), corrupt);
  std::vector<char> badHeader = bytes;
  // After 8 bytes of signature, 4 of length and 4 of type, byte 16 is the high byte of the width.
  // Flipping its lowest bit turns 40 into 16777256, and the header's CRC no longer matches.
  badHeader[16] ^= 0x01;  // the width inside IHDR
  writeBytes(path("bad_header.png"), badHeader);
  // An unknown ancillary chunk, sound in itself, before the header.
  std::vector<char> chunkFirst(bytes.begin(), bytes.begin() + 8);
  // The new chunk goes between the signature and the untouched rest of the file, so only the order
  // is wrong.
  appendChunk(chunkFirst, "gAAc", {0, 0, 0, 1});
  chunkFirst.insert(chunkFirst.end(), bytes.begin() + 8, bytes.end());
  writeBytes(path("chunk_first.png"), chunkFirst);
  writeBytes(path("text.png"), {'h', 'e', 'l', 'l', 'o', '\n'});
  writeBytes(path("empty.png"), {});
  writeBytes(path("signature_only.png"), std::vector<char>(bytes.begin(), bytes.begin() + 8));
  writeBytes(path("huge.png"), headerOnlyPng(100000, 100000, 8, PNG_COLOR_TYPE_GRAY));

  struct Bad {
    std::string file;
    std::string fault;
  };
  const Bad cases[] = {
      {"missing.png", "No such file or directory"},
      {"", "Is a directory"},  // the folder itself
      {"empty.png", "not a PNG file"},
      {"text.png", "not a PNG file"},
      {"signature_only.png", "the file is truncated"},
      {"half.png", "the file is truncated"},
      {"no_end.png", "the file is truncated"},
      {"corrupt.png", "corrupt or unsupported PNG data"},
      {"bad_header.png", "corrupt or unsupported PNG data"},
      {"chunk_first.png", "corrupt or unsupported PNG data (the first chunk is not IHDR)"},
      {"huge.png", "image of 100000 x 100000 pixels is larger than the 134217728 pixels allowed"},
  };
  for (const Bad& bad : cases) {
    SCOPED_TRACE(bad.file);
    // A fresh fault for each case keeps a message of the case before from passing for this one.
    FileFault badFault{};
    EXPECT_EQ(readPng(path(bad.file).c_str(), badFault), nullptr);
    // The expected text need only occur somewhere in the message, which may say more around it.
    EXPECT_NE(std::string(badFault.text).find(bad.fault), std::string::npos) << badFault.text;
  }
}

// Headers of a few dozen bytes that claim enormous images are refused before
// anything is sized from them.
TEST_F(PngFiles, AbsurdHeadersAreRefusedBeforeMemoryIsTaken) {
  struct Claim {
    uint32_t width;
    uint32_t height;
    int colorType;
    int bitDepth;
    const char* fault;
  };
  // The first two claims exceed 134217728 (2^27) pixels. The others stay within it, so the pixel
  // limit alone does not stop them: two are exactly at it, and 11585 x 11585 is 134212225, just
  // below. Those must be refused because the file is too short for them.
  const Claim claims[] = {
      {100000000, 2, PNG_COLOR_TYPE_RGB, 8, "larger than the 134217728 pixels allowed"},
      {2147483647, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, "larger than the 134217728 pixels allowed"},
      {1u << 27, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, "too short for an image of 134217728 x 1"},
      {1, 1u << 27, PNG_COLOR_TYPE_GRAY, 1, "too short for an image of 1 x 134217728"},
      {11585, 11585, PNG_COLOR_TYPE_RGB_ALPHA, 8, "too short for an image of 11585 x 11585"},
  };
  for (const Claim& claim : claims) {
    SCOPED_TRACE(std::to_string(claim.width) + " x " + std::to_string(claim.height));
    writeBytes(path("claim.png"),
               headerOnlyPng(claim.width, claim.height, claim.bitDepth, claim.colorType));
    EXPECT_TRUE(refusedWithinMemory(readPng, path("claim.png"), claim.fault));
  }
}

// A chunk after a sound header that claims almost 2 GiB, in a file of 41
// bytes, is refused as truncated without libpng taking what it claims.
TEST_F(PngFiles, ChunksThatClaimGigabytesAreRefusedBeforeMemoryIsTaken) {
  FileFault fault{};
  ASSERT_TRUE(writePng(*patternedImage(11, 9, kBitmapRGB), path("good.png").c_str(), fault));
  const std::vector<char> good = bytesOf(path("good.png"));
  // The signature takes 8 bytes and the IHDR chunk 25: length, type, 13 bytes of data and CRC.
  const std::vector<char> signatureAndHeader(good.begin(), good.begin() + 33);
  // The list mixes chunks that libpng knows, the critical PLTE among them, with ruSt, which is no
  // standard chunk, so both ways of handling a chunk are tried.
  for (const char* name : {"tEXt", "zTXt", "iTXt", "sPLT", "eXIf", "iCCP", "PLTE", "ruSt"}) {
    SCOPED_TRACE(name);
    std::vector<char> claim = signatureAndHeader;
    // The length still fits in 31 bits, the most PNG allows, so it is not refused merely as an
    // invalid number. With the type after it the file ends at 33 + 4 + 4 = 41 bytes, before any
    // chunk data.
    appendBigEndian32(claim, 0x7A00000C);
    claim.insert(claim.end(), name, name + 4);
    writeBytes(path("claim.png"), claim);
    EXPECT_TRUE(refusedWithinMemory(readPng, path("claim.png"), "the file is truncated"));
  }
}

// A chunk of a PNG file.
struct Chunk {
  std::string type;
  std::vector<char> data;
};

// The chunks of a file after its signature, as far as the file holds them.
std::vector<Chunk> chunksOf(const std::vector<char>& bytes) {
  std::vector<Chunk> chunks;
  std::size_t at = 8;
  // A chunk takes at least 12 bytes, for length, type and CRC; fewer left over end the walk.
  while (at + 12 <= bytes.size()) {
    std::size_t length = 0;
    // The length is stored high byte first: 0, 0, 1, 0 gives 256. The cast to unsigned char keeps
    // bytes from 0x80 up from being sign-extended into the upper bits.
    for (std::size_t i = 0; i < 4; ++i)
      length = length << 8 | static_cast<unsigned char>(bytes[at + i]);
    // The loop condition guarantees that the subtraction does not wrap. A chunk whose data or CRC
    // would run past the end is dropped, along with whatever follows it.
    if (length > bytes.size() - at - 12) break;
    const auto data = bytes.begin() + static_cast<long>(at + 8);
    chunks.push_back({std::string(&bytes[at + 4], 4),
                      std::vector<char>(data, data + static_cast<long>(length))});
    // Steps over the CRC too, which is neither checked nor kept.
    at += 12 + length;
  }
  return chunks;
}

// A file of the signature and `chunks`.
std::vector<char> fileOf(const std::vector<Chunk>& chunks) {
  std::vector<char> bytes = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
  for (const Chunk& chunk : chunks) appendChunk(bytes, chunk.type.c_str(), chunk.data);
  return bytes;
}

// Only the image data backs the size that a header claims: the first run of
// IDAT chunks, which libpng inflates the pixels from. Other chunks, however
// large, back none (a file of 1 MiB of them and 4 bytes of image data claims
// 512 MiB of pixels); image data split into many chunks backs as much as in
// one.
TEST_F(PngFiles, OnlyImageDataBacksTheClaimedSize) {
  // The first chunk of a header-only file is its IHDR. The size is below the pixel limit, so a
  // refusal has to come from the lack of image data.
  const Chunk header = chunksOf(headerOnlyPng(11585, 11585, 8, PNG_COLOR_TYPE_RGB_ALPHA))[0];
  const Chunk cut{"IDAT", std::vector<char>(4, 0)};
  const Chunk end{"IEND", {}};
  const Chunk privateChunk{"prIv", std::vector<char>(1 << 20, 'p')};
  std::vector<char> comment = {'C', 'o', 'm', 'm', 'e', 'n', 't', '\0'};
  // The keyword and its zero byte stay in front and the padding becomes the text, so the chunk is
  // a well-formed tEXt of 1 MiB.
  comment.resize(1 << 20, 'p');
  const Chunk text{"tEXt", comment};
  const Chunk moreData{"IDAT", std::vector<char>(1 << 20, 0)};
  struct Padded {
    const char* name;
    std::vector<Chunk> chunks;
  };
  // In the last file 1 MiB of IDAT data does follow, but after another chunk, so it forms a second
  // run and only the 4 bytes of the first may count.
  const Padded padded[] = {
      {"a private chunk before the image data", {header, privateChunk, cut, end}},
      {"a text chunk before the image data", {header, text, cut, end}},
      {"a private chunk between two runs of image data",
       {header, cut, privateChunk, moreData, end}},
  };
  for (const Padded& file : padded) {
    SCOPED_TRACE(file.name);
    writeBytes(path("padded.png"), fileOf(file.chunks));
    EXPECT_TRUE(refusedWithinMemory(
        readPng, path("padded.png"),
        "the file is truncated (too short for an image of 11585 x 11585 pixels)"));
  }

  // A plain picture, whose pixels compress to about a thousandth, with its
  // image data in chunks of 64 bytes.
  FileFault fault{};
  const BitmapPtr plain(new BitmapBuffer(3000, 2000, kBitmapGray));
  ASSERT_TRUE(writePng(*plain, path("plain.png").c_str(), fault)) << fault.text;
  // The header, the image data and the end: libpng writes no other chunks.
  const std::vector<Chunk> chunks = chunksOf(bytesOf(path("plain.png")));
  // The data of all IDAT chunks forms one compressed stream whose chunk borders carry no meaning,
  // so it can be joined here and cut anew at any byte.
  std::vector<char> data;
  for (const Chunk& chunk : chunks) {
    if (chunk.type == "IDAT") data.insert(data.end(), chunk.data.begin(), chunk.data.end());
  }
  std::vector<Chunk> split = {chunks.front()};
  for (std::size_t at = 0; at < data.size(); at += 64) {
    const auto piece = data.begin() + static_cast<long>(at);
    // The last piece is whatever remains: 130 bytes would give pieces of 64, 64 and 2. Without the
    // minimum the copy would run past the end of the data.
    const auto length = static_cast<long>(std::min<std::size_t>(64, data.size() - at));
    split.push_back({"IDAT", std::vector<char>(piece, piece + length)});
  }
  split.push_back(chunks.back());
  // Makes sure that the data really was spread out: besides header and end, more than 50 entries
  // mean at least 49 IDAT chunks.
  ASSERT_GT(split.size(), 50u);
  writeBytes(path("split.png"), fileOf(split));
  const BitmapPtr loaded(readPng(path("split.png").c_str(), fault));
  ASSERT_NE(loaded, nullptr) << fault.text;
  EXPECT_TRUE(std::memcmp(loaded->pixels, plain->pixels, 3000 * 2000) == 0);
}

TEST_F(PngFiles, FailedWritesLeaveNoFile) {
  FileFault fault{};
  const BitmapPtr image = patternedImage(5, 5, kBitmapRGB);
  // The parent folders do not exist, so the file cannot be created, and the system's reason must
  // reach the fault text.
  EXPECT_FALSE(writePng(*image, path("no/such/folder.png").c_str(), fault));
  EXPECT_NE(std::string(fault.text).find("No such file or directory"), std::string::npos)
      << fault.text;

  // PNG allows no zero width or height. The message has to name the size, and the last check makes
  // sure that the refused write left nothing at the path.
  const BitmapPtr empty(new BitmapBuffer(0, 3, kBitmapGray));
  FileFault emptyFault{};
  EXPECT_FALSE(writePng(*empty, path("empty.png").c_str(), emptyFault));
  EXPECT_NE(std::string(emptyFault.text).find("0 x 3"), std::string::npos) << emptyFault.text;
  EXPECT_FALSE(std::ifstream(path("empty.png")).good());
}

}  // namespace
