#include "ColorConversions.h"

#include <algorithm>
#include <iterator>

#include "BitmapLibrary.h"
#include "Notifications.h"

namespace {

using LibraryConversion = BitmapBuffer* (*)(const BitmapBuffer* source,
                                            progress_callback* progress);

// One conversion: its name for the out-of-memory notification, the type it
// copies, and the library function for the other convertible types.
struct Conversion {
  const char* name;
  int32_t copiedType;
  LibraryConversion library;
};

// The types every conversion handles; any other type makes no image.
constexpr int32_t kConvertibleTypes[] = {kBitmapRGB, kBitmapGray, kBitmapBW, kBitmapIndexed};

bool convertible(int32_t type) {
  return std::find(std::begin(kConvertibleTypes), std::end(kConvertibleTypes), type) !=
         std::end(kConvertibleTypes);
}

// A copy of `source` in a block of the class's allocation; null without a
// block (no constructor runs then). A throwing constructor has given its block
// back by the time the handler runs. Only the construction is guarded, and it
// calls no Lua function: a Lua error (a foreign exception under LuaJIT) must
// never meet this handler. The notification follows once the handler is left.
BitmapBuffer* copyOf(const BitmapBuffer* source, const char* name, lua_State* L) {
  BitmapBuffer* copy = nullptr;
  bool failed = false;
  try {
    copy = new BitmapBuffer(source);
  } catch (...) {
    failed = true;
  }
  if (failed) notifyOutOfMemory(name, L);
  return copy;
}

BitmapBuffer* convert(const Conversion& conversion, const BitmapBuffer* source, lua_State* L) {
  if (source == nullptr || !convertible(source->imageType)) return nullptr;
  if (source->imageType == conversion.copiedType) return copyOf(source, conversion.name, L);
  return conversion.library(source, nullptr);
}

}  // namespace

BitmapBuffer* toRGB(const BitmapBuffer* source, lua_State* L) {
  return convert({"toRGB", kBitmapRGB, bbTransformations::CreateRGB}, source, L);
}

BitmapBuffer* toGray(const BitmapBuffer* source, lua_State* L) {
  return convert({"toGray", kBitmapGray, bbTransformations::CreateGray}, source, L);
}

BitmapBuffer* ColorCorrection(const BitmapBuffer* source, lua_State* L) {
  return convert({"ColorCorrection", kBitmapBW, bbTransformations::CreateBW}, source, L);
}
