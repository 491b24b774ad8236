#include <cstring>

#include "Arguments.h"
#include "CellDrawing.h"
#include "ImageLimits.h"
#include "ImageValue.h"
#include "ModuleFunctions.h"

namespace {

constexpr lua_Number kMaxSide = 4294967295.0;

void setNumberField(lua_State* L, const char* name, lua_Number value) {
  lua_pushnumber(L, value);
  lua_setfield(L, -2, name);
}

// Equal pixels, ignoring the padding bits that end a 1-bit row.
bool samePixels(const BitmapBuffer& a, const BitmapBuffer& b) {
  const std::size_t rowBytes = a.RowBytes();
  const uint32_t padding = a.imageType == kBitmapBW ? (8 - a.width % 8) % 8 : 0;
  const unsigned lastMask = 0xFFu << padding & 0xFFu;
  for (uint32_t y = 0; y < a.height && rowBytes > 0; ++y) {
    const unsigned char* rowA = a.pixels + y * rowBytes;
    const unsigned char* rowB = b.pixels + y * rowBytes;
    if (std::memcmp(rowA, rowB, rowBytes - 1) != 0) return false;
    if (((rowA[rowBytes - 1] ^ rowB[rowBytes - 1]) & lastMask) != 0) return false;
  }
  return true;
}

bool samePalette(const BitmapBuffer& a, const BitmapBuffer& b) {
  if (a.paletteSize != b.paletteSize) return false;
  if (a.paletteSize == 0) return true;
  return std::memcmp(a.palette, b.palette, a.paletteSize * sizeof(BitmapColor)) == 0;
}

}  // namespace

// engine.new(width, height, type): a zero-filled image. Raises on bad arguments.
int newImage(lua_State* L) {
  const auto width = static_cast<uint32_t>(checkWhole(L, 1, 1, kMaxSide, "width"));
  const auto height = static_cast<uint32_t>(checkWhole(L, 2, 1, kMaxSide, "height"));
  const auto type = static_cast<int32_t>(checkWhole(L, 3, kBitmapRGB, kBitmapIndexed, "type"));
  if (uint64_t{width} * height > kMaxImagePixels)
    luaL_error(L, "engine.new: an image of %f x %f pixels is larger than the %f pixels allowed",
               static_cast<lua_Number>(width), static_cast<lua_Number>(height),
               static_cast<lua_Number>(kMaxImagePixels));
  LBitmap* record = newImageValue(L);
  record->bitmap = BitmapBuffer::Create(width, height, type);
  if (record->bitmap == nullptr) luaL_error(L, "engine.new: not enough memory for the image");
  return 1;
}

// engine.info(image): {width, height, type, aux[, palette_size]}.
int imageInfo(lua_State* L) {
  const BitmapBuffer& image = *checkImage(L, 1)->bitmap;
  lua_createtable(L, 0, 5);
  setNumberField(L, "width", image.width);
  setNumberField(L, "height", image.height);
  setNumberField(L, "type", image.imageType);
  setNumberField(L, "aux", image.aux);
  if (image.palette != nullptr) setNumberField(L, "palette_size", image.paletteSize);
  return 1;
}

// engine.set_aux(image, value).
int setAux(lua_State* L) {
  BitmapBuffer& image = *checkImage(L, 1)->bitmap;
  image.aux = static_cast<uint32_t>(checkWhole(L, 2, 0, 4294967295.0, "aux"));
  return 0;
}

// engine.equal(a, b): same type, size, pixels and palette.
int equalImages(lua_State* L) {
  const BitmapBuffer& a = *checkImage(L, 1)->bitmap;
  const BitmapBuffer& b = *checkImage(L, 2)->bitmap;
  lua_pushboolean(L, a.imageType == b.imageType && a.width == b.width && a.height == b.height &&
                         samePixels(a, b) && samePalette(a, b));
  return 1;
}

// engine.draw(image, picture, x, y, width, height): draws `picture`, scaled to
// fit the width x height cell at column x, row y of `image` (an RGB image),
// keeping its proportions and centred in the cell (drawInCell). True, or nil
// and a message when the scaled picture cannot be made (the image unchanged).
// Raises on bad arguments; does not return then.
int drawImage(lua_State* L) {
  BitmapBuffer& image = *checkImage(L, 1)->bitmap;
  if (image.imageType != kBitmapRGB) luaL_argerror(L, 1, "RGB image (type 3) expected");
  const BitmapBuffer& picture = *checkImage(L, 2)->bitmap;
  Cell cell{};
  cell.x = static_cast<uint32_t>(checkWhole(L, 3, 0, image.width - 1.0, "x"));
  cell.y = static_cast<uint32_t>(checkWhole(L, 4, 0, image.height - 1.0, "y"));
  cell.width = static_cast<uint32_t>(checkWhole(L, 5, 1, image.width - cell.x, "width"));
  cell.height = static_cast<uint32_t>(checkWhole(L, 6, 1, image.height - cell.y, "height"));
  if (drawInCell(image, picture, cell)) {
    lua_pushboolean(L, 1);
    return 1;
  }
  lua_pushnil(L);
  lua_pushfstring(L, "engine.draw: cannot scale the %f x %f picture to fit %f x %f",
                  static_cast<lua_Number>(picture.width), static_cast<lua_Number>(picture.height),
                  static_cast<lua_Number>(cell.width), static_cast<lua_Number>(cell.height));
  return 2;
}
