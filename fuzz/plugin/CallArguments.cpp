/*
 * Records what each argument was when pushed, and estimates from those records how much pixel work
 * a call may cost, so that the caller can skip a call beyond its budget.
 */
#include "CallArguments.h"

#include "FuzzCheck.h"
#include "ResizeArguments.h"

int noteArgument(lua_State* L, CallArguments& arguments, bool pooled) {
  fuzz::check(arguments.count < kMaxArguments, "more than %d arguments", kMaxArguments);
  const int top = lua_gettop(L);
  NotedValue& value = arguments.values[arguments.count];
  // Clears the slot, so a value that is no image or no number keeps null and zero in those fields.
  value = NotedValue{};
  value.image = isImageValue(L, top);
  value.pooled = pooled;
  if (value.image) {
    value.record = static_cast<const LBitmap*>(lua_touserdata(L, top));
    value.facts = factsOf(*value.record);
  }
  value.numeric = lua_isnumber(L, top) != 0;
  if (value.numeric) {
    value.number = lua_tonumber(L, top);
    value.integer = lua_tointeger(L, top);
  }
  return arguments.count++;
}

int64_t workOf(const CommandInfo& command, const CallArguments& arguments) {
  int64_t work = 0;
  int64_t largest = 0, second = 0;
  for (int i = 0; i < arguments.count; ++i) {
    const NotedValue& value = arguments.values[i];
    if (value.image) {
      // A 30 x 40 image counts 70 * 70 = 4900. Widening before the addition keeps the sum from
      // wrapping in 32 bits.
      const int64_t span = int64_t{value.facts.width} + value.facts.height;
      work += span * span;
    }
    if (value.numeric && value.integer >= kMinResizeSide && value.integer <= kMaxSide) {
      // Keeps the two largest sizes in any order: 100, 300, 200 ends with 300 and 200, hence 60000
      // for Resize.
      const int64_t size = value.integer;
      if (size > largest) {
        second = largest;
        largest = size;
      } else if (size > second) {
        second = size;
      }
    }
  }
  if (command.shape == CommandShape::ImageSize) work += largest * second;
  return work;
}
