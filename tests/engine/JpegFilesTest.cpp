#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "BadFiles.h"
#include "BadJpegFiles.h"
#include "BitmapPixels.h"
#include "ImageFileFormat.h"
#include "JpegMarkers.h"
#include "JpegRead.h"
#include "JpegWrite.h"
#include "PngWrite.h"
#include "ScratchFolder.h"
#include "TestJpegWriter.h"

namespace {

using JpegFiles = ScratchFolder;

// The first marker of `code`; fails the test when there is none.
std::size_t markerAt(const std::vector<char>& bytes, unsigned char code) {
  // A missing marker gives 0 after the failure is recorded, because a function that returns a
  // value cannot use the ASSERT macros. 0 is also where the start-of-image marker sits, so callers
  // looking for another marker can take it as not found.
  for (const JpegMarker& marker : markersOf(bytes)) {
    if (marker.code == code) return marker.at;
  }
  ADD_FAILURE() << "no marker 0x" << std::hex << int{code};
  return 0;
}

// Test pictures of flat 16 x 16 tiles, whose blocks JPEG keeps nearly exactly
// at quality 100; the tiles' samples include 0 and 255.
constexpr uint32_t kTile = 16;
constexpr unsigned char kLevels[] = {0, 255, 31, 128, 224, 7, 96, 250, 160, 64, 192, 16, 240};

unsigned char tileSample(uint32_t x, uint32_t y, int component) {
  // Numbers the tiles seven to a row, so numbers stay distinct in pictures up to 112 pixels wide.
  const uint32_t tile = y / kTile * 7 + x / kTile;
  // Steps of 3 through 13 levels give neighbouring tiles different samples, and the 5 sets the
  // components apart. Pixel 20, 17 is in tile 8, and its component 1 takes level (24 + 5) % 13 =
  // 3, which is 128.
  return kLevels[(tile * 3 + static_cast<uint32_t>(component) * 5) % sizeof kLevels];
}

TestJpeg tiledJpeg(uint32_t width, uint32_t height, J_COLOR_SPACE input, int components) {
  return sampledJpeg(width, height, input, components, tileSample);
}

// Multiplies two samples as fractions of 255 and rounds to the nearest: 31 and 128 give 15.56, so
// 16.
unsigned roundedProduct(unsigned a, unsigned b) {
  return static_cast<unsigned>(a * b / 255.0 + 0.5);
}

// The RGB (or grey) value that a pixel of the tiled picture should load as.
std::vector<unsigned> expectedPixel(const TestJpeg& jpeg, uint32_t x, uint32_t y) {
  std::vector<unsigned> samples;
  for (int c = 0; c < jpeg.components; ++c) samples.push_back(tileSample(x, y, c));
  // Grey and RGB samples are already the pixel; only four-ink pictures need converting.
  if (jpeg.input != JCS_CMYK) return samples;
  // YCCK files always carry the marker, and Adobe's inverted inks with it.
  const bool inverted = jpeg.adobeMarker || jpeg.stored == JCS_YCCK;
  std::vector<unsigned> rgb;
  for (int c = 0; c < 3; ++c) {
    // Inverted samples already say how much light an ink lets through, so they multiply directly;
    // plain ones are complemented first. For an ink of 31 and a black of 128 the results are 16
    // and 224 * 127 / 255 = 112, so a reader that mixes up the two conventions is far outside the
    // tolerance.
    rgb.push_back(inverted ? roundedProduct(samples[c], samples[3])
                           : roundedProduct(255 - samples[c], 255 - samples[3]));
  }
  return rgb;
}

// Whether the pixel lies `margin` pixels or more inside its tile.
bool insideTile(uint32_t x, uint32_t y, uint32_t margin) {
  // With a margin of 2, positions 2 to 13 of each 16 count; with 0, all of them do.
  const auto inside = [margin](uint32_t at) {
    return at % kTile >= margin && at % kTile < kTile - margin;
  };
  return inside(x) && inside(y);
}

// The largest difference between a loaded channel and the expected one, over
// the pixels `margin` or more inside their tiles.
unsigned largestError(const BitmapBuffer& image, const TestJpeg& jpeg, uint32_t margin) {
  // Follows the type that was loaded, so it fits grey and RGB images only.
  const uint32_t channels = image.imageType == kBitmapGray ? 1 : 3;
  unsigned largest = 0;
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      if (!insideTile(x, y, margin)) continue;
      const std::vector<unsigned> expected = expectedPixel(jpeg, x, y);
      const unsigned char* pixel = image.pixels + y * image.RowBytes() + x * channels;
      // The expected value is made an int before subtracting, since an unsigned difference would
      // wrap around instead of going negative.
      for (uint32_t c = 0; c < channels; ++c)
        largest = std::max(largest, static_cast<unsigned>(std::abs(pixel[c] - int(expected[c]))));
    }
  }
  return largest;
}

TEST_F(JpegFiles, EveryColourSpaceLoadsAsItsImageTypeWithItsColours) {
  // The input is the colour space of the samples handed to the encoder, and stored is the one the
  // file keeps them in.
  struct Case {
    const char* name;
    J_COLOR_SPACE input;
    int components;
    J_COLOR_SPACE stored;
    bool adobeMarker;
    bool fullResolution;
    int32_t expectedType;
  };
  // The two CMYK rows have the same samples and differ only in the Adobe marker, which changes the
  // colours expected of them.
  const Case cases[] = {
      {"grey", JCS_GRAYSCALE, 1, JCS_GRAYSCALE, false, true, kBitmapGray},
      {"ycbcr_444", JCS_RGB, 3, JCS_YCbCr, false, true, kBitmapRGB},
      {"ycbcr_420", JCS_RGB, 3, JCS_YCbCr, false, false, kBitmapRGB},
      {"rgb", JCS_RGB, 3, JCS_RGB, true, true, kBitmapRGB},
      {"cmyk_adobe", JCS_CMYK, 4, JCS_CMYK, true, true, kBitmapRGB},
      {"cmyk_plain", JCS_CMYK, 4, JCS_CMYK, false, true, kBitmapRGB},
      {"ycck", JCS_CMYK, 4, JCS_YCCK, true, true, kBitmapRGB},
  };
  for (const Case& c : cases) {
    for (const bool progressive : {false, true}) {
      const std::string name = std::string(c.name) + (progressive ? "_progressive" : "") + ".jpg";
      SCOPED_TRACE(name);
      // Neither side is a multiple of 8, so the last blocks of rows and columns are only partly
      // picture, and the padding must not reach the image.
      TestJpeg jpeg = tiledJpeg(37, 21, c.input, c.components);
      jpeg.stored = c.stored;
      jpeg.adobeMarker = c.adobeMarker;
      jpeg.fullResolution = c.fullResolution;
      jpeg.progressive = progressive;
      FileFault fault{};
      writeBytes(path(name), encodeTestJpeg(jpeg, fault));
      const BitmapPtr image(readJpeg(path(name).c_str(), fault));
      ASSERT_NE(image, nullptr) << fault.text;
      EXPECT_EQ(image->imageType, c.expectedType);
      EXPECT_EQ(image->width, 37u);
      EXPECT_EQ(image->height, 21u);
      EXPECT_EQ(image->palette, nullptr);
      // Subsampled colours blend across the tiles' edges: only their insides
      // keep the tile's colour.
      EXPECT_LE(largestError(*image, jpeg, c.fullResolution ? 0 : 2), 2u);
    }
  }
}

TEST_F(JpegFiles, RoundTripsAtQuality100StayCloseToTheSource) {
  for (const int32_t type : {kBitmapRGB, kBitmapGray}) {
    SCOPED_TRACE(type);
    const BitmapPtr original = patternedImage(45, 31, type);
    const std::string file = path("round" + std::to_string(type) + ".jpg");
    FileFault fault{};
    ASSERT_TRUE(writeJpeg(*original, file.c_str(), 100, fault)) << fault.text;
    const BitmapPtr loaded(readJpeg(file.c_str(), fault));
    ASSERT_NE(loaded, nullptr) << fault.text;
    EXPECT_EQ(loaded->imageType, type);
    EXPECT_EQ(loaded->width, 45u);
    EXPECT_EQ(loaded->height, 31u);
    unsigned largest = 0;
    // Walks both buffers with one index, which works because equal type and size give equal rows.
    // The bytes are promoted to int, so the difference keeps its sign until abs.
    for (std::size_t i = 0; i < std::size_t{31} * original->RowBytes(); ++i)
      largest = std::max(largest,
                         static_cast<unsigned>(std::abs(loaded->pixels[i] - original->pixels[i])));
    // Noise, the hardest picture for JPEG: within a few levels even so.
    EXPECT_LE(largest, 4u);
  }
}

// The quality is libjpeg's: lower qualities make smaller files of larger
// errors.
TEST_F(JpegFiles, LowerQualitiesMakeSmallerFilesFartherFromTheSource) {
  const BitmapPtr original = patternedImage(64, 48, kBitmapRGB);
  std::size_t previousSize = 0;
  // Negative as long as there is no earlier quality to compare with; a real sum of differences
  // cannot be.
  long previousError = -1;
  // Must stay in falling order, as each file is compared with the one before it.
  for (const int quality : {100, kDefaultJpegQuality, 50, 10, 1}) {
    SCOPED_TRACE(quality);
    const std::string file = path("q" + std::to_string(quality) + ".jpg");
    FileFault fault{};
    ASSERT_TRUE(writeJpeg(*original, file.c_str(), quality, fault)) << fault.text;
    const BitmapPtr loaded(readJpeg(file.c_str(), fault));
    ASSERT_NE(loaded, nullptr) << fault.text;
    long error = 0;
    for (std::size_t i = 0; i < std::size_t{48} * original->RowBytes(); ++i)
      error += std::abs(loaded->pixels[i] - original->pixels[i]);
    const std::size_t size = bytesOf(file).size();
    if (previousError >= 0) {
      EXPECT_LT(size, previousSize);
      EXPECT_GT(error, previousError);
    }
    previousSize = size;
    previousError = error;
  }
}

// The sound file that the bad ones are made from, and its bytes.
std::vector<char> soundJpeg(bool progressive) {
  TestJpeg jpeg = tiledJpeg(40, 30, JCS_RGB, 3);
  jpeg.quality = 90;
  jpeg.progressive = progressive;
  FileFault fault{};
  std::vector<char> bytes = encodeTestJpeg(jpeg, fault);
  // Only records the failure, as ASSERT cannot be used where a value is returned; the bytes then
  // go to the caller even when empty.
  EXPECT_FALSE(bytes.empty()) << fault.text;
  return bytes;
}

// A grey file of a DC scan and then `acScans` times the same AC scan.
std::vector<char> withScans(TestJpeg jpeg, int acScans) {
  FileFault fault{};
  const std::vector<char> bytes = withAcScans(jpeg, acScans, fault);
  EXPECT_FALSE(bytes.empty()) << fault.text;
  return bytes;
}

std::vector<char> withScans(int acScans) {
  TestJpeg jpeg = tiledJpeg(16, 16, JCS_GRAYSCALE, 1);
  jpeg.stored = JCS_GRAYSCALE;
  return withScans(jpeg, acScans);
}

// The largest difference between a loaded grey image and the samples of
// `jpeg`.
unsigned largestGreyError(const BitmapBuffer& image, const TestJpeg& jpeg) {
  unsigned largest = 0;
  for (std::size_t i = 0; i < jpeg.samples.size(); ++i)
    largest = std::max(largest, static_cast<unsigned>(std::abs(image.pixels[i] - jpeg.samples[i])));
  return largest;
}

TEST_F(JpegFiles, AsManyScansAsAllowedLoad) {
  // The DC scan counts as well, so one AC scan fewer than the limit makes exactly the limit.
  writeBytes(path("scans.jpg"), withScans(kMaxJpegScans - 1));
  FileFault fault{};
  const BitmapPtr image(readJpeg(path("scans.jpg").c_str(), fault));
  ASSERT_NE(image, nullptr) << fault.text;
  EXPECT_EQ(image->imageType, kBitmapGray);
}

TEST_F(JpegFiles, BadFilesGiveNoImageAndSayWhatIsWrong) {
  const std::vector<char> good = soundJpeg(false);
  const std::size_t scan = markerAt(good, 0xDA);
  const std::size_t end = markerAt(good, 0xD9);
  // Makes sure that the midpoint between the two markers, where files are cut below, falls well
  // inside the coded data and not in the scan header.
  ASSERT_GT(end, scan + 100);

  writeBytes(path("half.jpg"), std::vector<char>(good.begin(), good.begin() + (scan + end) / 2));
  // Drops just the two bytes of the end-of-image marker, leaving the picture data whole.
  writeBytes(path("no_end.jpg"), std::vector<char>(good.begin(), good.end() - 2));
  // Enough to pass as a JPEG file, so the fault must be truncation and not a wrong format.
  writeBytes(path("start_only.jpg"), {'\xFF', '\xD8', '\xFF'});
  // The same cut as half.jpg, but closed with an end-of-image marker. The file then looks complete
  // from its end, and only decoding finds the data missing. libjpeg merely warns about that, and
  // the reader has to turn the warning into a failure.
  std::vector<char> cutScan(good.begin(), good.begin() + (scan + end) / 2);
  cutScan.insert(cutScan.end(), {'\xFF', '\xD9'});
  writeBytes(path("cut_scan.jpg"), cutScan);
  std::vector<char> precision = good;
  // The precision follows two marker bytes and two length bytes, hence the offset of 4.
  precision[markerAt(good, 0xC0) + 4] = 12;
  writeBytes(path("precision.jpg"), precision);
  std::vector<char> extraneous = good;
  // Put between two segments, where libjpeg skips ahead to the next marker and reports how many
  // bytes it passed over.
  extraneous.insert(extraneous.begin() + static_cast<long>(scan), 5, '\x42');
  writeBytes(path("extraneous.jpg"), extraneous);
  // With an unknown colour space on both sides the encoder stores the two components without
  // converting them.
  TestJpeg twoComponents = tiledJpeg(8, 8, JCS_UNKNOWN, 2);
  twoComponents.stored = JCS_UNKNOWN;
  FileFault encodeFault{};
  writeBytes(path("two_components.jpg"), encodeTestJpeg(twoComponents, encodeFault));
  writeBytes(path("text.jpg"), {'h', 'e', 'l', 'l', 'o', '\n'});
  writeBytes(path("empty.jpg"), {});
  ASSERT_TRUE(writePng(*patternedImage(4, 4, kBitmapRGB), path("png.jpg").c_str(), encodeFault));
  // The width is above libjpeg's limit of 65500, while a height of 2 keeps the pixel count small,
  // so the fault has to come from the library's own limit.
  writeBytes(path("too_wide.jpg"), withFrameSize(good, 65535, 2));
  // Together with the DC scan this is one scan more than allowed.
  writeBytes(path("scans.jpg"), withScans(kMaxJpegScans));

  struct Bad {
    std::string file;
    std::string fault;
  };
  const Bad cases[] = {
      {"missing.jpg", "No such file or directory"},
      {"", "Is a directory"},  // the folder itself
      {"empty.jpg", "not a JPEG file"},
      {"text.jpg", "not a JPEG file"},
      {"png.jpg", "not a JPEG file"},
      {"start_only.jpg", "the file is truncated"},
      {"half.jpg", "the file is truncated"},
      {"no_end.jpg", "the file is truncated"},
      {"cut_scan.jpg", "corrupt or unsupported JPEG data (Corrupt JPEG data: premature end"},
      {"precision.jpg", "corrupt or unsupported JPEG data (Unsupported JPEG data precision 12)"},
      {"extraneous.jpg", "corrupt or unsupported JPEG data (Corrupt JPEG data: 5 extraneous bytes"},
      {"two_components.jpg", "unsupported JPEG colour space (2 components)"},
      {"too_wide.jpg", "corrupt or unsupported JPEG data (Maximum supported image dimension"},
      {"scans.jpg", "the file has more than the 256 scans allowed"},
  };
  for (const Bad& bad : cases) {
    SCOPED_TRACE(bad.file);
    FileFault badFault{};
    EXPECT_EQ(readJpeg(path(bad.file).c_str(), badFault), nullptr);
    EXPECT_NE(std::string(badFault.text).find(bad.fault), std::string::npos) << badFault.text;
  }
}

// Headers of small files that claim enormous images are refused before
// anything is sized from them, baseline and progressive alike.
TEST_F(JpegFiles, AbsurdHeadersAreRefusedBeforeMemoryIsTaken) {
  struct Claim {
    uint32_t width;
    uint32_t height;
    const char* fault;
  };
  // The first two exceed the pixel limit: 65500 x 2100 is 137550000. The last two stay below it
  // with 100000000 and 60000000 pixels, so they can be refused only because the file is too short
  // for them.
  const Claim claims[] = {
      {60000, 60000, "image of 60000 x 60000 pixels is larger than the 134217728 pixels allowed"},
      {65500, 2100, "image of 65500 x 2100 pixels is larger than the 134217728 pixels allowed"},
      {10000, 10000, "the file is truncated (too short for an image of 10000 x 10000 pixels)"},
      {20000, 3000, "the file is truncated (too short for an image of 20000 x 3000 pixels)"},
  };
  for (const bool progressive : {false, true}) {
    const std::vector<char> good = soundJpeg(progressive);
    for (const Claim& claim : claims) {
      SCOPED_TRACE(std::to_string(claim.width) + " x " + std::to_string(claim.height) +
                   (progressive ? " progressive" : ""));
      // Without a frame header withFrameSize would return the file unchanged, and the claim would
      // never be made. Progressive files mark the frame with 0xC2, baseline ones with 0xC0.
      ASSERT_NE(markerAt(good, progressive ? 0xC2 : 0xC0), 0u);
      writeBytes(path("claim.jpg"), withFrameSize(good, claim.width, claim.height));
      EXPECT_TRUE(refusedWithinMemory(readJpeg, path("claim.jpg"), claim.fault));
    }
  }
}

// Comments and application data hold no pixels: a file that they pad to
// about 200 kB, whose scan holds 16 bytes, backs no claim of 16384 x 8192
// pixels.
TEST_F(JpegFiles, PaddingBacksNoPixels) {
  struct Padding {
    unsigned char marker;
    bool progressive;
  };
  const Padding paddings[] = {{0xFE, false}, {0xFE, true}, {0xE1, false}, {0xEF, true}};
  for (const Padding& padding : paddings) {
    SCOPED_TRACE(std::to_string(padding.marker) + (padding.progressive ? " progressive" : ""));
    std::vector<char> bytes = upToScanData(soundJpeg(padding.progressive), 16);
    bytes.insert(bytes.end(), {'\xFF', '\xD9'});
    bytes = withPadding(withFrameSize(bytes, 16384, 8192), padding.marker, 3 * 65533);
    writeBytes(path("padded.jpg"), bytes);
    EXPECT_TRUE(refusedWithinMemory(
        readJpeg, path("padded.jpg"),
        "the file is truncated (too short for an image of 16384 x 8192 pixels)"));
  }
}

// Arithmetic coding packs a plain area far tighter than Huffman coding can,
// and libjpeg decodes missing arithmetic-coded data as zeros without a word:
// a file of more than 2^18 pixels whose scans hold less than a byte for each
// 1024 pixels is refused with that reason, whether its data is truly that
// small or padding makes the file large. Files within the bound load.
TEST_F(JpegFiles, ArithmeticCodedFilesOfMorePixelsThanTheirDataHoldAreRefused) {
  const auto arithmetic = [](TestJpeg jpeg, bool progressive) {
    jpeg.arithmetic = true;
    jpeg.progressive = progressive;
    return jpeg;
  };
  TestJpeg tiled = tiledJpeg(1024, 768, JCS_GRAYSCALE, 1);
  tiled.stored = JCS_GRAYSCALE;
  const TestJpeg loaded[] = {
      arithmetic(tiled, false),
      arithmetic(tiled, true),
      arithmetic(plainGreyJpeg(512, 512), false),
      arithmetic(plainGreyJpeg(512, 512), true),
  };
  for (const TestJpeg& jpeg : loaded) {
    SCOPED_TRACE(std::to_string(jpeg.width) + " x " + std::to_string(jpeg.height) +
                 (jpeg.progressive ? " progressive" : ""));
    FileFault fault{};
    writeBytes(path("loaded.jpg"), encodeTestJpeg(jpeg, fault));
    const BitmapPtr image(readJpeg(path("loaded.jpg").c_str(), fault));
    ASSERT_NE(image, nullptr) << fault.text;
    EXPECT_LE(largestGreyError(*image, jpeg), 2u);
  }

  FileFault fault{};
  // The plain picture at the largest size allowed: 125 bytes.
  const std::vector<char> plain =
      encodeTestJpeg(arithmetic(plainGreyJpeg(16384, 8192), false), fault);
  ASSERT_FALSE(plain.empty()) << fault.text;
  EXPECT_LT(plain.size(), 200u);
  // 256 scans over a plain picture that claims that size, padded with
  // comments to far more than 2^27 / 1024 bytes.
  const std::vector<char> scans = withPadding(
      withFrameSize(withScans(arithmetic(plainGreyJpeg(256, 256), false), 255), 16384, 8192), 0xFE,
      3 * 65533);
  const std::vector<char> wider =
      encodeTestJpeg(arithmetic(plainGreyJpeg(1024, 512), false), fault);
  struct Refused {
    const char* name;
    const std::vector<char>& bytes;
    const char* fault;
  };
  const Refused refused[] = {
      {"plain.jpg", plain,
       "image of 16384 x 8192 pixels has more pixels than its image data can hold (134217728 "
       "pixels from "},
      {"scans.jpg", scans,
       "image of 16384 x 8192 pixels has more pixels than its image data can hold (134217728 "
       "pixels from "},
      {"wider.jpg", wider,
       "image of 1024 x 512 pixels has more pixels than its image data can hold (524288 pixels "
       "from "},
  };
  for (const Refused& file : refused) {
    SCOPED_TRACE(file.name);
    writeBytes(path(file.name), file.bytes);
    EXPECT_TRUE(refusedWithinMemory(readJpeg, path(file.name), file.fault));
  }
}

// Each scan passes over the whole image: all the scans of a file may cover
// 2^31 pixels together, 256 scans of 4096 x 2048 pixels, and no more.
TEST_F(JpegFiles, ScansThatCoverTooManyPixelsTogetherAreRefused) {
  struct Size {
    uint32_t width;
    uint32_t height;
    const char* fault;  // null: loads
  };
  const Size sizes[] = {
      {4096, 2048, nullptr},
      {4096, 2056,
       "the file has too many scans for its size (256 scans of 4096 x 2056 pixels; all scans "
       "together may cover 2147483648 pixels)"},
  };
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    const TestJpeg jpeg = plainGreyJpeg(size.width, size.height);
    writeBytes(path("scans.jpg"), withScans(jpeg, kMaxJpegScans - 1));
    if (size.fault != nullptr) {
      EXPECT_TRUE(refusedWithinMemory(readJpeg, path("scans.jpg"), size.fault));
      continue;
    }
    FileFault fault{};
    const BitmapPtr image(readJpeg(path("scans.jpg").c_str(), fault));
    ASSERT_NE(image, nullptr) << fault.text;
    EXPECT_EQ(largestGreyError(*image, jpeg), 0u);
  }
}

TEST_F(JpegFiles, OtherTypesAreRefusedWithHowToConvertThemAndNoFileIsTouched) {
  struct Refusal {
    int32_t type;
    const char* fault;
  };
  // The advice depends on the type: 6 and 8 can be converted first, whereas 4 and 7 are sent to
  // PNG.
  const Refusal refusals[] = {
      {kBitmapRGBA, "not type 4, which ToRGB and ToGray do not convert: save it as PNG"},
      {kBitmapBW, "not type 6: convert the image with ToRGB or ToGray first"},
      {kBitmapGray16, "not type 7, which ToRGB and ToGray do not convert: save it as PNG"},
      {kBitmapIndexed, "not type 8: convert the image with ToRGB or ToGray first"},
  };
  // Stands in for a user's earlier file; its three bytes must survive each refused save, so the
  // writer has to check the image before it opens the file.
  writeBytes(path("old.jpg"), {'o', 'l', 'd'});
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.type);
    FileFault fault{};
    EXPECT_FALSE(
        writeJpeg(*patternedImage(5, 4, refusal.type), path("old.jpg").c_str(), 90, fault));
    EXPECT_NE(std::strstr(fault.text, "a JPEG file holds only images of type 3 (RGB) or 5 (grey)"),
              nullptr)
        << fault.text;
    EXPECT_NE(std::strstr(fault.text, refusal.fault), nullptr) << fault.text;
    EXPECT_EQ(bytesOf(path("old.jpg")), (std::vector<char>{'o', 'l', 'd'}));
    EXPECT_FALSE(
        writeJpeg(*patternedImage(5, 4, refusal.type), path("new.jpg").c_str(), 90, fault));
    EXPECT_TRUE(bytesOf(path("new.jpg")).empty());
  }
  FileFault fault{};
  // Grey is a type the writer accepts, so the empty size is the only ground for refusal.
  const BitmapPtr empty(new BitmapBuffer(0, 3, kBitmapGray));
  EXPECT_FALSE(writeJpeg(*empty, path("old.jpg").c_str(), 90, fault));
  EXPECT_STREQ(fault.text, "a JPEG file cannot hold an image of 0 x 3 pixels");
  EXPECT_EQ(bytesOf(path("old.jpg")), (std::vector<char>{'o', 'l', 'd'}));
}

}  // namespace
