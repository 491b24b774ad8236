#include <cstring>

#include "Arguments.h"
#include "ImageValue.h"
#include "ModuleFunctions.h"

namespace {

constexpr int kFirstValue = 4;  // after image, x, y

struct PixelPlace {
  BitmapBuffer* image;
  unsigned char* row;
  uint32_t x;
};

// The image at argument 1 and its pixel at column (argument 2) and row
// (argument 3). Raises the argument error for a bad argument; does not return
// then.
PixelPlace checkPixelPlace(lua_State* L) {
  BitmapBuffer* image = checkImage(L, 1)->bitmap;
  const auto x = static_cast<uint32_t>(checkWhole(L, 2, 0, image->width - 1.0, "x"));
  const auto y = static_cast<uint32_t>(checkWhole(L, 3, 0, image->height - 1.0, "y"));
  return {image, image->pixels + std::size_t{y} * image->RowBytes(), x};
}

// The names of a pixel's values, one per channel, and the largest value.
struct Channels {
  const char* names[4];
  int count;
  lua_Number most;
};

Channels channelsOf(int32_t imageType) {
  switch (imageType) {
    case kBitmapRGB: return {{"red", "green", "blue"}, 3, 255};
    case kBitmapRGBA: return {{"red", "green", "blue", "alpha"}, 4, 255};
    case kBitmapBW: return {{"value"}, 1, 1};
    case kBitmapGray16: return {{"value"}, 1, 65535};
    case kBitmapIndexed: return {{"index"}, 1, 255};
    default: return {{"value"}, 1, 255};
  }
}

// Indexed image at argument 1. Raises the argument error for anything else;
// does not return then.
BitmapBuffer& checkIndexed(lua_State* L) {
  BitmapBuffer& image = *checkImage(L, 1)->bitmap;
  if (image.palette == nullptr) luaL_argerror(L, 1, "indexed image (type 8) expected");
  return image;
}

}  // namespace

// engine.get(image, x, y): the pixel's values.
int getPixel(lua_State* L) {
  const PixelPlace place = checkPixelPlace(L);
  switch (place.image->imageType) {
    case kBitmapBW: lua_pushinteger(L, (place.row[place.x / 8] >> (7 - place.x % 8)) & 1); return 1;
    case kBitmapGray16: {
      uint16_t value = 0;
      std::memcpy(&value, place.row + 2 * std::size_t{place.x}, sizeof value);
      lua_pushinteger(L, value);
      return 1;
    }
    default: {
      const int count = channelsOf(place.image->imageType).count;
      for (int i = 0; i < count; ++i)
        lua_pushinteger(L, place.row[std::size_t{place.x} * count + i]);
      return count;
    }
  }
}

// engine.set(image, x, y, values...): every value is checked before any is
// stored. Raises on bad arguments; does not return then.
int setPixel(lua_State* L) {
  const PixelPlace place = checkPixelPlace(L);
  const Channels channels = channelsOf(place.image->imageType);
  if (lua_gettop(L) != kFirstValue - 1 + channels.count)
    luaL_error(L, "engine.set: a pixel of a type %d image takes %d value(s), got %d",
               static_cast<int>(place.image->imageType), channels.count,
               lua_gettop(L) - (kFirstValue - 1));
  uint32_t values[4] = {};
  for (int i = 0; i < channels.count; ++i)
    values[i] =
        static_cast<uint32_t>(checkWhole(L, kFirstValue + i, 0, channels.most, channels.names[i]));
  switch (place.image->imageType) {
    case kBitmapBW: {
      const auto mask = static_cast<unsigned char>(0x80u >> (place.x % 8));
      unsigned char& byte = place.row[place.x / 8];
      byte = static_cast<unsigned char>(values[0] != 0 ? byte | mask : byte & ~mask);
      break;
    }
    case kBitmapGray16: {
      const auto value = static_cast<uint16_t>(values[0]);
      std::memcpy(place.row + 2 * std::size_t{place.x}, &value, sizeof value);
      break;
    }
    default:
      for (int i = 0; i < channels.count; ++i)
        place.row[std::size_t{place.x} * channels.count + i] =
            static_cast<unsigned char>(values[i]);
  }
  return 0;
}

// engine.get_palette(image, i): red, green, blue of entry i.
int getPaletteEntry(lua_State* L) {
  const BitmapBuffer& image = checkIndexed(L);
  const auto index = static_cast<uint32_t>(checkWhole(L, 2, 0, image.paletteSize - 1.0, "index"));
  const BitmapColor& color = image.palette[index];
  lua_pushinteger(L, color.red);
  lua_pushinteger(L, color.green);
  lua_pushinteger(L, color.blue);
  return 3;
}

// engine.set_palette(image, i, r, g, b): sets entry i, extending the palette
// to it if needed.
int setPaletteEntry(lua_State* L) {
  BitmapBuffer& image = checkIndexed(L);
  const auto index =
      static_cast<uint32_t>(checkWhole(L, 2, 0, BitmapBuffer::kPaletteEntries - 1.0, "index"));
  const auto red = static_cast<unsigned char>(checkWhole(L, 3, 0, 255, "red"));
  const auto green = static_cast<unsigned char>(checkWhole(L, 4, 0, 255, "green"));
  const auto blue = static_cast<unsigned char>(checkWhole(L, 5, 0, 255, "blue"));
  image.palette[index] = BitmapColor{red, green, blue};
  if (index >= image.paletteSize) image.paletteSize = index + 1;
  return 0;
}
