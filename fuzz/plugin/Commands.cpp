/*
 * Holds one constant row per command and lets the fuzz input choose among them. The eight rows
 * cost a single input byte, taken modulo 8, so byte 10 gives ToRGB and an exhausted input gives
 * Rotate.
 */
#include "Commands.h"

#include "BitmapLibrary.h"

namespace {

constexpr CommandInfo kCommands[] = {
    {"Rotate", CommandShape::ImageAngle, 0, nullptr, false},
    {"VerticalFlip", CommandShape::Image, 0, nullptr, true},
    {"HorizontalFlip", CommandShape::Image, 0, nullptr, true},
    {"ToRGB", CommandShape::Image, kBitmapRGB, "toRGB", false},
    {"ToIndexed", CommandShape::Image, kBitmapIndexed, nullptr, false},
    {"ToGray", CommandShape::Image, kBitmapGray, "toGray", false},
    {"ToBW", CommandShape::Image, kBitmapBW, "ColorCorrection", false},
    {"Resize", CommandShape::ImageSize, 0, nullptr, false},
};

}  // namespace

const CommandInfo& pickCommand(FuzzInput& input) {
  return input.pick(kCommands);
}
