/*
 * Picks the PNG or JPEG code for an image and passes the call on. Loading tests signatures twice
 * on bytes held in memory: first within the read, to turn other files away, then to choose the
 * decoder. Saving looks at the path alone.
 */
#include "ImageFileFormat.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "FileReading.h"
#include "JpegRead.h"
#include "JpegWrite.h"
#include "PngRead.h"
#include "PngWrite.h"

namespace {

// `ending` must be in lower case, since only the characters of `text` are lowered: "A.JPG" matches
// ".jpg".
bool endsWithInAnyCase(const char* text, const char* ending) {
  const std::size_t length = std::strlen(text);
  const std::size_t endingLength = std::strlen(ending);
  if (length < endingLength) return false;
  const char* tail = text + length - endingLength;
  for (std::size_t i = 0; i < endingLength; ++i) {
    if (std::tolower(static_cast<unsigned char>(tail[i])) != ending[i]) return false;
  }
  return true;
}

bool startsAsPngOrJpeg(const unsigned char* bytes, std::size_t count) {
  return hasPngSignature(bytes, count) || hasJpegSignature(bytes, count);
}

}  // namespace

BitmapBuffer* readImageFile(const char* path, FileFault& fault) noexcept {
  FileBytes file;
  // The longer of the two signature lengths gives either test enough bytes.
  if (!file.read(path, std::max(kPngSignatureBytes, kJpegSignatureBytes), startsAsPngOrJpeg,
                 "not a PNG or JPEG file", fault))
    return nullptr;
  if (hasPngSignature(file.data(), file.size()))
    return readPngBytes(file.data(), file.size(), fault);
  // The read let only the two formats through, so what is not PNG is JPEG.
  return readJpegBytes(file.data(), file.size(), fault);
}

bool savesAsJpeg(const char* path) {
  return endsWithInAnyCase(path, ".jpg") || endsWithInAnyCase(path, ".jpeg");
}

bool writeImageFile(const BitmapBuffer& image, const char* path, int jpegQuality,
                    FileFault& fault) noexcept {
  if (savesAsJpeg(path)) return writeJpeg(image, path, jpegQuality, fault);
  return writePng(image, path, fault);
}
