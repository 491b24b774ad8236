#include "PillowQuantizer.h"

// A Windows build (run under wine) cannot start the Linux python3 that holds
// Pillow: every round fails, and the tables show the rates without a ratio.

PillowQuantizer::PillowQuantizer(const std::vector<unsigned char>&, uint32_t,
                                 const std::array<RGBQUAD, 256>&) {}

PillowQuantizer::~PillowQuantizer() = default;

double PillowQuantizer::timeOneRound() {
  return -1;
}
