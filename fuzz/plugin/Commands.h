#pragma once

// The eight script commands as the fuzzer calls and checks them.

#include <cstdint>

#include "FuzzInput.h"

enum class CommandShape {
  Image,       // (image)
  ImageAngle,  // (image, angle)
  ImageSize,   // (image, width, height [, quality])
};

struct CommandInfo {
  const char* name;
  CommandShape shape;
  // The type of every image the command makes; 0 when it keeps the source's.
  int32_t madeType;
  // The colour conversions ToRGB, ToGray and ToBW: the name in their
  // out-of-memory notification, and they make no image of types 4 and 7.
  const char* conversion;
  // The mirrors, which keep the source's size.
  bool mirror;
};

const CommandInfo& pickCommand(FuzzInput& input);
