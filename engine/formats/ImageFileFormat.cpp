/*
 * Chooses the PNG or JPEG code for a file. Reading goes by the leading bytes and ignores the name,
 * while writing goes by the name's ending, with PNG for whatever is not .jpg or .jpeg.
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

bool endsWithInAnyCase(const char* text, const char* ending) {
  const std::size_t length = std::strlen(text);
  const std::size_t endingLength = std::strlen(ending);
  if (length < endingLength) return false;
  const char* tail = text + length - endingLength;
  for (std::size_t i = 0; i < endingLength; ++i) {
    // Only the text is lowered, so `ending` must be given in lower case. The cast matters because
    // tolower is undefined for negative char values.
    if (std::tolower(static_cast<unsigned char>(tail[i])) != ending[i]) return false;
  }
  return true;
}

}  // namespace

BitmapBuffer* readImageFile(const char* path, FileFault& fault) noexcept {
  unsigned char first[std::max(kPngSignatureBytes, kJpegSignatureBytes)] = {};
  const long read = readFirstBytes(path, first, sizeof first, fault);
  if (read < 0) return nullptr;
  // A file shorter than the buffer is no error here; the signature checks are told how many bytes
  // are real.
  const auto count = static_cast<std::size_t>(read);
  if (hasPngSignature(first, count)) return readPng(path, fault);
  if (hasJpegSignature(first, count)) return readJpeg(path, fault);
  setFault(fault, "not a PNG or JPEG file");
  return nullptr;
}

bool savesAsJpeg(const char* path) {
  return endsWithInAnyCase(path, ".jpg") || endsWithInAnyCase(path, ".jpeg");
}

bool writeImageFile(const BitmapBuffer& image, const char* path, int jpegQuality,
                    FileFault& fault) noexcept {
  if (savesAsJpeg(path)) return writeJpeg(image, path, jpegQuality, fault);
  return writePng(image, path, fault);
}
