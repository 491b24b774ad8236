/*
 * Encodes an image into a FileReplacement and commits it only after every step has succeeded.
 * writeFile turns away what the format cannot hold, opens the replacement, then runs libjpeg in
 * two phases, creation and encoding. While encoding, libjpeg fills the destination's buffer and
 * has it emptied into the stream through the callbacks, which all go through writeOut. A failure
 * in either phase jumps back to writeFile, which returns without committing.
 */
#include "JpegWrite.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "FileReplacement.h"
#include "JpegErrors.h"

namespace {

constexpr std::size_t kDestinationBufferBytes = 4096;
// From this quality up the colours keep their full resolution.
constexpr int kFullColourQuality = 90;

// The file as libjpeg writes it, through the host's own stream.
struct JpegDestination {
  jpeg_destination_mgr manager;  // first: libjpeg's `dest` points to it
  std::FILE* file;
  JOCTET buffer[kDestinationBufferBytes];
};

// Everything libjpeg works on while it writes one file, in one plain block.
struct JpegWriting {
  jpeg_compress_struct info;
  JpegErrors errors;
  JpegDestination destination;
  // Safe on the zeroed block as well as after any failure.
  ~JpegWriting() { jpeg_destroy_compress(&info); }
};

JpegDestination& destinationOf(j_compress_ptr info) {
  return *reinterpret_cast<JpegDestination*>(info->dest);
}

// Writes the first `count` bytes of the buffer and marks it all free again. With a count of 0, as
// at the start, it only resets the buffer.
void writeOut(j_compress_ptr info, std::size_t count) {
  JpegDestination& destination = destinationOf(info);
  if (std::fwrite(destination.buffer, 1, count, destination.file) != count)
    failJpeg(reinterpret_cast<j_common_ptr>(info), "write error (%s)", std::strerror(errno));
  destination.manager.next_output_byte = destination.buffer;
  destination.manager.free_in_buffer = kDestinationBufferBytes;
}

void startDestination(j_compress_ptr info) {
  writeOut(info, 0);
}

// libjpeg calls this with the whole buffer full, whatever free_in_buffer says.
boolean emptyBuffer(j_compress_ptr info) {
  writeOut(info, kDestinationBufferBytes);
  return TRUE;
}

void endDestination(j_compress_ptr info) {
  // Writes just the filled part: with 4000 of the 4096 bytes still free, 96 go out.
  writeOut(info, kDestinationBufferBytes - destinationOf(info).manager.free_in_buffer);
}

void encode(j_compress_ptr info, const BitmapBuffer& image, int quality) {
  info->image_width = image.width;
  info->image_height = image.height;
  const bool gray = image.imageType == kBitmapGray;
  info->input_components = gray ? 1 : 3;
  info->in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  // Picks the defaults from in_color_space, so that must be set before, and the quality and
  // sampling changes after.
  jpeg_set_defaults(info);
  jpeg_set_quality(info, quality, TRUE);
  if (!gray && quality >= kFullColourQuality) {
    // Component 0 is the luminance, sampled 2 x 2 by default against 1 x 1 for the colours.
    // Lowering it to 1 x 1 makes all three equal, so no colour is subsampled.
    info->comp_info[0].h_samp_factor = 1;
    info->comp_info[0].v_samp_factor = 1;
  }
  jpeg_start_compress(info, TRUE);
  // jpeg_write_scanlines advances next_scanline, which ends the loop.
  while (info->next_scanline < info->image_height) {
    JSAMPROW row = image.pixels + std::size_t{info->next_scanline} * image.RowBytes();
    jpeg_write_scanlines(info, &row, 1);
  }
  jpeg_finish_compress(info);
}

// The types a JPEG file cannot hold, and what the fault says of each.
bool refuseType(int32_t type, FileFault& fault) {
  const char* const kHolds = "a JPEG file holds only images of type 3 (RGB) or 5 (grey)";
  switch (type) {
    case kBitmapRGB:
    case kBitmapGray: return false;
    case kBitmapBW:
    case kBitmapIndexed:
      setFault(fault, "%s, not type %d: convert the image with ToRGB or ToGray first", kHolds,
               type);
      return true;
    default:
      setFault(fault, "%s, not type %d, which ToRGB and ToGray do not convert: save it as PNG",
               kHolds, type);
      return true;
  }
}

bool writeFile(const BitmapBuffer& image, const char* path, int quality, FileFault& fault) {
  if (refuseType(image.imageType, fault)) return false;
  if (image.width == 0 || image.height == 0) {
    setFault(fault, "a JPEG file cannot hold an image of %u x %u pixels", image.width,
             image.height);
    return false;
  }
  FileReplacement file;
  if (!file.open(path)) {
    setFault(fault, "%s", std::strerror(errno));
    return false;
  }
  // make_unique zeroes the block, so the destructor has nothing to free if creation fails early.
  // The owner stands outside both phases, so a longjmp skips no destructor.
  const auto writing = std::make_unique<JpegWriting>();
  j_compress_ptr info = &writing->info;
  // Set before creation, which can already fail and keeps `err` while it clears the rest of the
  // struct; `dest` has to wait until afterwards for the same reason.
  info->err = useJpegErrors(writing->errors, fault, "cannot encode the image");
  if (!runJpegPhase(writing->errors, [info] { jpeg_create_compress(info); })) return false;
  JpegDestination& destination = writing->destination;
  destination.file = file.stream();
  destination.manager.init_destination = startDestination;
  destination.manager.empty_output_buffer = emptyBuffer;
  destination.manager.term_destination = endDestination;
  info->dest = &destination.manager;
  if (!runJpegPhase(writing->errors, [info, &image, quality] { encode(info, image, quality); }))
    return false;
  // By now jpeg_finish_compress has sent the last bytes through endDestination, so the stream has
  // received the whole file.
  if (file.commit()) return true;
  setFault(fault, "write error (%s)", std::strerror(errno));
  return false;
}

}  // namespace

bool writeJpeg(const BitmapBuffer& image, const char* path, int quality,
               FileFault& fault) noexcept {
  try {
    return writeFile(image, path, quality, fault);
  } catch (...) {
    setFault(fault, "not enough memory");
    return false;
  }
}
