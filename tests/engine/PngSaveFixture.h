#pragma once

// A scratch folder for saves, with what the tests look at in it, and images
// whose files are large or small.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BitmapPixels.h"
#include "ScratchFolder.h"

class PngSave : public ScratchFolder {
 protected:
  // The names in the folder, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }
  std::string contents(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void writeText(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
};

// An image whose PNG file is many kilobytes: noise does not compress.
inline BitmapPtr noisyImage() {
  BitmapPtr image(new BitmapBuffer(200, 200, kBitmapRGB));
  uint32_t state = 12345;
  for (uint32_t i = 0; i < image->RowBytes() * image->height; ++i) {
    state = state * 1103515245u + 12345u;
    image->pixels[i] = static_cast<unsigned char>(state >> 23);
  }
  return image;
}

inline bool samePixels(const BitmapBuffer& a, const BitmapBuffer& b) {
  return a.imageType == b.imageType && a.width == b.width && a.height == b.height &&
         std::memcmp(a.pixels, b.pixels, std::size_t{a.height} * a.RowBytes()) == 0;
}
