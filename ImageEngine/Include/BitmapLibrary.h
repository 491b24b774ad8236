#pragma once

// The interface of the engine's bitmap library, as the plug-in uses it: the
// image class BitmapBuffer and the transformations of bbTransformations.

#include <cstddef>
#include <cstdint>

struct lua_State;

// The interface is functions alone. On Windows its users declare them without
// dllimport: calls then bind through the import library's stubs, so that the
// same objects link with the library's DLL or with a program's own definitions
// (the plug-in's tests link a fake library).
#if defined(_WIN32)
#if defined(BITMAP_LIBRARY_BUILD)
#define BITMAP_LIBRARY_API __declspec(dllexport)
#else
#define BITMAP_LIBRARY_API
#endif
#else
#define BITMAP_LIBRARY_API __attribute__((visibility("default")))
#endif

// Image types.
enum BitmapType : int32_t {
  kBitmapRGB = 3,      // 24-bit, bytes red, green, blue
  kBitmapRGBA = 4,     // 32-bit, bytes red, green, blue, alpha
  kBitmapGray = 5,     // 8-bit grey
  kBitmapBW = 6,       // 1-bit, first pixel in the most significant bit, 1 is white
  kBitmapGray16 = 7,   // 16-bit grey, native byte order
  kBitmapIndexed = 8,  // 8-bit palette indices, up to 256 palette entries
};

// One palette entry of an indexed image.
struct BitmapColor {
  unsigned char red;
  unsigned char green;
  unsigned char blue;
};

// One image. Row 0 is the top of the picture; rows are packed without gaps,
// a 1-bit row padded to whole bytes. Every BitmapBuffer is made and released
// through the class's own zero-filling allocation.
class BITMAP_LIBRARY_API BitmapBuffer {
 public:
  // The class's allocation: a zero-filled block, or null (then no constructor
  // runs). A constructor that throws gives its block back through delete.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* block) noexcept;

  // A zero-filled image; indexed images get a 256-entry grey ramp.
  // Throws std::bad_alloc when the pixels cannot be had.
  BitmapBuffer(uint32_t width, uint32_t height, int32_t imageType);
  // A deep copy of `source`; throws std::bad_alloc when the pixels cannot be had.
  explicit BitmapBuffer(const BitmapBuffer* source);
  ~BitmapBuffer();
  BitmapBuffer(const BitmapBuffer&) = delete;
  BitmapBuffer& operator=(const BitmapBuffer&) = delete;

  // Bytes per pixel row for this image's width and type.
  uint32_t RowBytes() const;

  uint32_t width;
  uint32_t height;
  int32_t imageType;
  uint32_t aux;  // auxiliary word, carried by the engine; the library keeps it 0

  unsigned char* pixels;  // height * RowBytes() bytes
  BitmapColor* palette;   // 256 entries for indexed images, otherwise null
  uint32_t paletteSize;   // entries in use (indexed images)

  // Entries of the palette block of an indexed image.
  static constexpr uint32_t kPaletteEntries = 256;

  // A new zero-filled image, as the constructor makes it, or null when it
  // cannot be made. Never throws.
  static BitmapBuffer* Create(uint32_t width, uint32_t height, int32_t imageType) noexcept;
};

// Progress record some transformations take; it lives on the caller's stack.
struct progress_callback {
  lua_State* state;     // the script's state
  const char* name;     // the command's name
  uint32_t done;        // 0
  uint32_t rangeStart;  // 0
  uint32_t rangeEnd;    // 0
  int32_t scale;        // 100
  bool enabled;         // true
};

// Transformations: each takes the source image, leaves it unchanged and
// returns a new image owned by the caller, or null when it makes none. They
// never throw.
namespace bbTransformations {

enum resizeType : int32_t {
  resizeNearest = 0,
  resizeBilinear = 1,
  resizeHighQuality = 2,
};

// The most pixels of an image that a transformation makes: one whose result
// would have more gives null before any memory is taken for it.
constexpr uint32_t kMaxResultPixels = 400000000;

// Turns by `angle` degrees counter-clockwise about the centre, onto a canvas
// that holds the whole turned picture.
BITMAP_LIBRARY_API BitmapBuffer* CreateRotated(const BitmapBuffer* source, double angle,
                                               progress_callback* progress);
// Mirror about the vertical axis (each row reversed).
BITMAP_LIBRARY_API BitmapBuffer* CreateFlipV(const BitmapBuffer* source,
                                             progress_callback* progress);
// Mirror about the horizontal axis (row order reversed).
BITMAP_LIBRARY_API BitmapBuffer* CreateFlipH(const BitmapBuffer* source,
                                             progress_callback* progress);
BITMAP_LIBRARY_API BitmapBuffer* CreateRGB(const BitmapBuffer* source, progress_callback* progress);
BITMAP_LIBRARY_API BitmapBuffer* CreateGray(const BitmapBuffer* source,
                                            progress_callback* progress);
BITMAP_LIBRARY_API BitmapBuffer* CreateBW(const BitmapBuffer* source, progress_callback* progress);
BITMAP_LIBRARY_API BitmapBuffer* CreatePalette(const BitmapBuffer* source,
                                               progress_callback* progress);
// Scales to width x height. `antialias` filters the source area of each pixel
// when shrinking; `keepAspectRatio` fits the result inside width x height.
BITMAP_LIBRARY_API BitmapBuffer* CreateResized(const BitmapBuffer* source, uint32_t width,
                                               uint32_t height, resizeType type, bool antialias,
                                               progress_callback* progress, bool keepAspectRatio);

}  // namespace bbTransformations
