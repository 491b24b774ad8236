#pragma once

// Which vector kernels this build compiles. SSE2: see Sse2Support.h. The AVX2
// kernels are compiled for that target alone (by GCC and Clang, which can do so
// within one file) and run only on CPUs that report AVX2.

#include "../Sse2Support.h"

#if RAV_HAS_SSE2 && (defined(__GNUC__) || defined(__clang__)) && \
    (defined(__x86_64__) || defined(__i386__))
#define RAV_TRANSFORM_HAS_AVX2 1
#else
#define RAV_TRANSFORM_HAS_AVX2 0
#endif

// Fully unrolls the next loop: the vector transposes keep their rows in
// registers only when every index is a constant.
#if defined(__clang__)
#define RAV_TRANSFORM_UNROLL _Pragma("unroll")
#elif defined(__GNUC__)
#define RAV_TRANSFORM_UNROLL _Pragma("GCC unroll 16")
#else
#define RAV_TRANSFORM_UNROLL
#endif
