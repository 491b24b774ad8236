// Writes the seed corpus of jpeg_fuzzer: small JPEG files of every colour space
// the loader takes, baseline and progressive, Huffman- and arithmetic-coded,
// subsampled or not, with restart markers, a file of many scans, a header
// that claims more pixels than the file could hold, and one of a colour space
// the loader refuses. From the fuzzing build:
//   build/fuzz/bin/make_jpeg_seeds fuzz/corpus/jpeg_fuzzer

#include <cstdio>
#include <string>
#include <vector>

#include "JpegMarkers.h"
#include "TestJpegWriter.h"

namespace {

// Samples that vary with position, as gradients and edges do.
TestJpeg picture(uint32_t width, uint32_t height, J_COLOR_SPACE input, int components) {
  return sampledJpeg(width, height, input, components, [](uint32_t x, uint32_t y, int c) {
    return static_cast<unsigned char>((x * 7 + y * 13 + static_cast<uint32_t>(c) * 29) * 37 % 256);
  });
}

struct Seed {
  std::string name;
  TestJpeg jpeg;
};

std::vector<Seed> seeds() {
  std::vector<Seed> made;
  const auto add = [&made](const std::string& name, const TestJpeg& jpeg) {
    made.push_back({name, jpeg});
  };
  TestJpeg grey = picture(13, 7, JCS_GRAYSCALE, 1);
  grey.stored = JCS_GRAYSCALE;
  grey.quality = 75;
  add("grey-13x7", grey);
  grey.progressive = true;
  add("grey-13x7-progressive", grey);

  TestJpeg colour = picture(17, 9, JCS_RGB, 3);
  colour.quality = 90;
  add("ycbcr-444-17x9", colour);
  colour.fullResolution = false;
  add("ycbcr-420-17x9", colour);
  colour.progressive = true;
  add("ycbcr-420-17x9-progressive", colour);
  colour.progressive = false;
  colour.restartRows = 1;
  add("ycbcr-420-17x9-restarts", colour);
  colour.restartRows = 0;
  colour.arithmetic = true;
  add("ycbcr-420-17x9-arithmetic", colour);
  colour.progressive = true;
  add("ycbcr-420-17x9-arithmetic-progressive", colour);

  TestJpeg rgb = picture(8, 8, JCS_RGB, 3);
  rgb.stored = JCS_RGB;
  add("rgb-8x8", rgb);
  add("rgb-1x1", picture(1, 1, JCS_RGB, 3));

  TestJpeg cmyk = picture(9, 5, JCS_CMYK, 4);
  cmyk.stored = JCS_CMYK;
  add("cmyk-adobe-9x5", cmyk);
  cmyk.adobeMarker = false;
  add("cmyk-plain-9x5", cmyk);
  cmyk.stored = JCS_YCCK;
  cmyk.adobeMarker = true;
  cmyk.progressive = true;
  add("ycck-9x5-progressive", cmyk);

  // A DC scan and an AC scan, which main repeats.
  TestJpeg scans = picture(16, 8, JCS_GRAYSCALE, 1);
  scans.stored = JCS_GRAYSCALE;
  scans.scans = {{1, {0, 0, 0, 0}, 0, 0, 0, 0}, {1, {0, 0, 0, 0}, 1, 63, 0, 0}};
  add("grey-16x8-2-scans", scans);

  TestJpeg two = picture(8, 8, JCS_UNKNOWN, 2);
  two.stored = JCS_UNKNOWN;
  add("two-components-8x8", two);
  return made;
}

bool writeFile(const std::string& path, const std::vector<char>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_jpeg_seeds FOLDER\n");
    return 2;
  }
  for (const Seed& seed : seeds()) {
    FileFault fault{};
    const std::vector<char> bytes = encodeTestJpeg(seed.jpeg, fault);
    if (bytes.empty()) {
      std::fprintf(stderr, "make_jpeg_seeds: %s: %s\n", seed.name.c_str(), fault.text);
      return 1;
    }
    if (!writeFile(std::string(argv[1]) + "/" + seed.name + ".jpg", bytes)) return 1;
    // The same file claiming 30000 x 4000 pixels, refused as too short; and
    // the AC scan 40 times over.
    if (seed.name == "ycbcr-420-17x9" &&
        !writeFile(std::string(argv[1]) + "/ycbcr-420-30000x4000-claim.jpg",
                   withFrameSize(bytes, 30000, 4000)))
      return 1;
    if (seed.name == "grey-16x8-2-scans" &&
        !writeFile(std::string(argv[1]) + "/grey-16x8-41-scans.jpg",
                   withLastScanRepeated(bytes, 40)))
      return 1;
  }
  return 0;
}
