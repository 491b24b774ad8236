#pragma once

// The instruction sets the kernel families are built for, by name, for the
// tests that run every set's kernels.

#include <ostream>

#include "cpu/ProcessorFeatures.h"

namespace rav::cpu {

inline constexpr InstructionSet kAllSets[] = {InstructionSet::Scalar, InstructionSet::Sse2,
                                              InstructionSet::Sse41, InstructionSet::Avx2,
                                              InstructionSet::Avx512};

inline const char* nameOf(InstructionSet set) {
  switch (set) {
    case InstructionSet::Scalar: return "Scalar";
    case InstructionSet::Sse2: return "Sse2";
    case InstructionSet::Sse41: return "Sse41";
    case InstructionSet::Avx2: return "Avx2";
    case InstructionSet::Avx512: return "Avx512";
  }
  return "?";
}

// Readable parameter values in the test output.
inline void PrintTo(InstructionSet set, std::ostream* out) {
  *out << nameOf(set);
}

}  // namespace rav::cpu
