#pragma once

// What this compiler builds for x86 instruction sets beyond the build's
// baseline, and the markers that compile code for one of them. The only
// instruction-set conditions of imaging/ are here, in ProcessorFeatures.cpp,
// in each family's dispatch file and in the guard of each kernel file.
//
// RAV_X86_TARGET_CODE: 1 where the compiler (GCC or Clang) builds code for any
// x86 instruction set within one file, whatever the baseline, so that the AVX2
// and AVX-512 kernels are compiled and chosen at run time.
//
// RAV_HAS_SSE2: this build has SSE2 kernels. SSE2 is part of every x86-64
// target and of 32-bit x86 targets built for it (MSVC's /arch:SSE2, GCC's
// -msse2): there the SSE2 kernels are plain code (RAV_SSE2_IN_BASELINE) and run
// on every processor. Other 32-bit x86 builds by GCC or Clang compile them for
// that target alone, between RAV_SSE2_FUNCTIONS_BEGIN and RAV_SSE2_FUNCTIONS_END
// (or marked RAV_SSE2_FUNCTION in shared headers), and run them only where the
// processor has SSE2.
//
// RAV_TARGET_BEGIN("avx2") ... RAV_TARGET_END: the functions between are
// compiled for the instruction sets named (with RAV_X86_TARGET_CODE only).
// RAV_AVX512_TARGET_BEGIN / RAV_AVX512_TARGET_END do the same for sets with
// AVX-512 and silence two warnings of GCC 12 there: its AVX-512 intrinsics
// start some results from a deliberately self-initialised "undefined" vector,
// which its own warnings then report.
//
// RAV_VECTOR_REGISTERS: the vector registers that code of this word size can
// name, 16 in 64-bit x86 code and 8 in 32-bit code (AVX-512 has 32 in 64-bit
// code only); the tiles of a transpose that would spill choose a shape that
// fits by it.

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define RAV_X86_TARGET_CODE 1
#else
#define RAV_X86_TARGET_CODE 0
#endif

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define RAV_HAS_SSE2 1
#define RAV_SSE2_IN_BASELINE 1
#elif RAV_X86_TARGET_CODE
#define RAV_HAS_SSE2 1
#define RAV_SSE2_IN_BASELINE 0
#else
#define RAV_HAS_SSE2 0
#define RAV_SSE2_IN_BASELINE 0
#endif

#if defined(__x86_64__) || defined(_M_X64)
#define RAV_VECTOR_REGISTERS 16
#else
#define RAV_VECTOR_REGISTERS 8
#endif

#define RAV_PRAGMA(text) _Pragma(#text)

#if defined(__clang__)
#define RAV_TARGET_BEGIN(targets) \
  RAV_PRAGMA(clang attribute push(__attribute__((target(targets))), apply_to = function))
#define RAV_TARGET_END RAV_PRAGMA(clang attribute pop)
#define RAV_AVX512_TARGET_BEGIN(targets) RAV_TARGET_BEGIN(targets)
#define RAV_AVX512_TARGET_END RAV_TARGET_END
#else
#define RAV_TARGET_BEGIN(targets) RAV_PRAGMA(GCC push_options) RAV_PRAGMA(GCC target(targets))
#define RAV_TARGET_END RAV_PRAGMA(GCC pop_options)
#define RAV_AVX512_TARGET_BEGIN(targets)                                                \
  RAV_TARGET_BEGIN(targets)                                                             \
  RAV_PRAGMA(GCC diagnostic push) RAV_PRAGMA(GCC diagnostic ignored "-Wuninitialized") \
      RAV_PRAGMA(GCC diagnostic ignored "-Wmaybe-uninitialized")
#define RAV_AVX512_TARGET_END RAV_PRAGMA(GCC diagnostic pop) RAV_TARGET_END
#endif

#if RAV_SSE2_IN_BASELINE || !RAV_HAS_SSE2
#define RAV_SSE2_FUNCTION
#define RAV_SSE2_FUNCTIONS_BEGIN
#define RAV_SSE2_FUNCTIONS_END
#else
#define RAV_SSE2_FUNCTION __attribute__((target("sse2")))
#define RAV_SSE2_FUNCTIONS_BEGIN RAV_TARGET_BEGIN("sse2")
#define RAV_SSE2_FUNCTIONS_END RAV_TARGET_END
#endif
