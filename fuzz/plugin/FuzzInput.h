#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The fuzz input, read front to back as a stream of choices. Past its end
// every choice reads 0, so that any input is a complete run.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool exhausted() const { return size_ == 0; }

  uint8_t byte() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }

  // A choice in 0 .. count - 1 (count at least 1): one byte when count fits
  // in one, two otherwise.
  uint32_t below(uint32_t count) {
    if (count <= 256) return byte() % count;
    const uint32_t high = byte();
    return ((high << 8) | byte()) % count;
  }

  // Four bytes, most significant first.
  uint32_t word() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | byte();
    return value;
  }

  // Eight bytes taken as a double: any bit pattern, NaNs and infinities too.
  double anyDouble() {
    uint8_t bytes[sizeof(double)] = {};
    for (uint8_t& b : bytes) b = byte();
    double value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }

  // A value in least .. most, mostly small: within 16 of least five times in
  // eight, within 128 most other times, anywhere now and then.
  uint32_t mostlySmall(uint32_t least, uint32_t most) {
    const uint8_t scale = byte();
    const uint32_t span = scale < 160 ? 16 : scale < 240 ? 128 : most - least + 1;
    const uint32_t value = least + below(span);
    return value < most ? value : most;
  }

  template <typename T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(N)];
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
};
