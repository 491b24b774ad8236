#pragma once

// Which vector kernels this build compiles. SSE2: see cpu/TargetCode.h. The AVX2
// kernels and the AVX-512 ones (with the byte permutes of VBMI and the bit
// matrices of GFNI) are compiled for that target alone (by GCC and Clang, which
// can do so within one file) and run only on CPUs that report it.

#include "../cpu/TargetCode.h"

#define RAV_TRANSFORM_HAS_AVX2 RAV_X86_TARGET_CODE
#define RAV_TRANSFORM_HAS_AVX512 RAV_X86_TARGET_CODE

// Fully unrolls the next loop: the vector transposes keep their rows in
// registers only when every index is a constant.
#if defined(__clang__)
#define RAV_TRANSFORM_UNROLL _Pragma("unroll")
#elif defined(__GNUC__)
#define RAV_TRANSFORM_UNROLL _Pragma("GCC unroll 16")
#else
#define RAV_TRANSFORM_UNROLL
#endif
