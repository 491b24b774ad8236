/*
 * Stands in for the bitmap library by creating images that have a size and a type but no pixels.
 * Each transformation fills a Call and passes it to record(), which notes the progress data, makes
 * the result unless told to answer null, and appends the call to the shared state. The class's own
 * operator new and delete count live blocks, and its copying constructor counts its runs and
 * throws when asked. Tests steer and inspect all of this through library().
 */
#include "FakeBitmapLibrary.h"

#include <cstdlib>
#include <new>

namespace fake_bitmap {

// A local static, constructed on first use, so it is ready whichever source file asks first.
Library& library() {
  static Library instance;
  return instance;
}

// Forgets the recorded images without deleting them. Delete live images beforehand: the block
// count restarts at zero, and a later delete would take it below that.
void reset() {
  library() = Library{};
}

namespace {

// Records `call` with its progress record and answers an image of the
// source's size and type.
BitmapBuffer* record(Call call, progress_callback* progress) {
  call.hasProgress = progress != nullptr;
  if (progress != nullptr) {
    // Both the record and the text of its name are copied now, since the pointers may not outlive
    // the call.
    call.progress = *progress;
    call.progressName = progress->name != nullptr ? progress->name : "";
  }
  if (call.source != nullptr && !library().answerNull) {
    // With failAllocation set this yields null, which the next line has to allow for.
    call.result = new BitmapBuffer(call.source->width, call.source->height, call.source->imageType);
    if (call.result != nullptr) call.result->aux = kResultAux;
  }
  // Stored last so that the entry includes the result. Calls that answer null are recorded too.
  library().calls.push_back(call);
  return call.result;
}

BitmapBuffer* record(const char* function, const BitmapBuffer* source,
                     progress_callback* progress) {
  Call call;
  call.function = function;
  call.source = source;
  return record(call, progress);
}

}  // namespace

}  // namespace fake_bitmap

// Being noexcept matters: only then does a new expression check for null and skip the constructor,
// instead of running it on a null address.
void* BitmapBuffer::operator new(std::size_t size) noexcept {
  if (fake_bitmap::library().failAllocation) return nullptr;
  void* block = std::calloc(1, size);
  if (block != nullptr) ++fake_bitmap::library().liveBlocks;
  return block;
}

// Also runs when a constructor throws inside a new expression, which keeps the count right for
// failed copies.
void BitmapBuffer::operator delete(void* block) noexcept {
  if (block == nullptr) return;
  --fake_bitmap::library().liveBlocks;
  std::free(block);
}

BitmapBuffer::BitmapBuffer(uint32_t width_, uint32_t height_, int32_t imageType_)
    : width(width_),
      height(height_),
      imageType(imageType_),
      aux(0),
      pixels(nullptr),
      palette(nullptr),
      paletteSize(0) {}

// Reads the source at once, so it must not be null. The pixel and palette pointers are not shared
// with the copy, though the palette size is carried over.
BitmapBuffer::BitmapBuffer(const BitmapBuffer* source)
    : width(source->width),
      height(source->height),
      imageType(source->imageType),
      aux(source->aux),
      pixels(nullptr),
      palette(nullptr),
      paletteSize(source->paletteSize) {
  fake_bitmap::Library& library = fake_bitmap::library();
  // Counted before either throw, so a failed copy still shows as started.
  ++library.copiesStarted;
  if (library.copyThrows == fake_bitmap::Throw::badAlloc) throw std::bad_alloc();
  if (library.copyThrows == fake_bitmap::Throw::otherType) {
    throw fake_bitmap::NotAStandardException{7};
  }
}

BitmapBuffer::~BitmapBuffer() = default;

// One byte per pixel whatever the type, as there are no rows to measure.
uint32_t BitmapBuffer::RowBytes() const {
  return width;
}

namespace bbTransformations {

// Fills the call itself because the shared helper has no parameter for the angle.
BitmapBuffer* CreateRotated(const BitmapBuffer* source, double angle, progress_callback* progress) {
  fake_bitmap::Call call;
  call.function = "CreateRotated";
  call.source = source;
  call.angle = angle;
  return fake_bitmap::record(call, progress);
}
BitmapBuffer* CreateFlipV(const BitmapBuffer* source, progress_callback* progress) {
  return fake_bitmap::record("CreateFlipV", source, progress);
}
BitmapBuffer* CreateFlipH(const BitmapBuffer* source, progress_callback* progress) {
  return fake_bitmap::record("CreateFlipH", source, progress);
}
BitmapBuffer* CreateRGB(const BitmapBuffer* source, progress_callback* progress) {
  return fake_bitmap::record("CreateRGB", source, progress);
}
BitmapBuffer* CreateGray(const BitmapBuffer* source, progress_callback* progress) {
  return fake_bitmap::record("CreateGray", source, progress);
}
BitmapBuffer* CreateBW(const BitmapBuffer* source, progress_callback* progress) {
  return fake_bitmap::record("CreateBW", source, progress);
}
BitmapBuffer* CreatePalette(const BitmapBuffer* source, progress_callback* progress) {
  return fake_bitmap::record("CreatePalette", source, progress);
}
// Notes the requested size only in the call; the image answered keeps the source's size.
BitmapBuffer* CreateResized(const BitmapBuffer* source, uint32_t width, uint32_t height,
                            resizeType type, bool antialias, progress_callback* progress,
                            bool keepAspectRatio) {
  fake_bitmap::Call call;
  call.function = "CreateResized";
  call.source = source;
  call.width = width;
  call.height = height;
  call.type = type;
  call.antialias = antialias;
  call.keepAspectRatio = keepAspectRatio;
  return fake_bitmap::record(call, progress);
}

}  // namespace bbTransformations
