#pragma once

// Whether this build has SSE2 kernels, and whether this CPU may run them.
// SSE2 is part of every x86-64 target and of 32-bit x86 targets built for it
// (MSVC's default /arch:SSE2, GCC's -msse2): there the SSE2 kernels are plain
// code and run on every CPU. Other 32-bit x86 builds by GCC or Clang compile
// the SSE2 kernels for that target alone, between RAV_SSE2_FUNCTIONS_BEGIN and
// RAV_SSE2_FUNCTIONS_END (or marked RAV_SSE2_FUNCTION in shared headers), and
// run them only where cpuRunsSse2() says the CPU has SSE2.

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define RAV_HAS_SSE2 1
#define RAV_SSE2_IN_BASELINE 1
#elif (defined(__GNUC__) || defined(__clang__)) && defined(__i386__)
#define RAV_HAS_SSE2 1
#define RAV_SSE2_IN_BASELINE 0
#else
#define RAV_HAS_SSE2 0
#define RAV_SSE2_IN_BASELINE 0
#endif

#if RAV_SSE2_IN_BASELINE || !RAV_HAS_SSE2
#define RAV_SSE2_FUNCTION
#define RAV_SSE2_FUNCTIONS_BEGIN
#define RAV_SSE2_FUNCTIONS_END
#elif defined(__clang__)
#define RAV_SSE2_FUNCTION __attribute__((target("sse2")))
#define RAV_SSE2_FUNCTIONS_BEGIN \
  _Pragma("clang attribute push(__attribute__((target(\"sse2\"))), apply_to = function)")
#define RAV_SSE2_FUNCTIONS_END _Pragma("clang attribute pop")
#else
#define RAV_SSE2_FUNCTION __attribute__((target("sse2")))
#define RAV_SSE2_FUNCTIONS_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"sse2\")")
#define RAV_SSE2_FUNCTIONS_END _Pragma("GCC pop_options")
#endif

namespace rav {

// True when the SSE2 kernels may run on this CPU.
inline bool cpuRunsSse2() {
#if RAV_SSE2_IN_BASELINE
  return true;
#elif RAV_HAS_SSE2
  static const bool supported = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2") != 0;
  }();
  return supported;
#else
  return false;
#endif
}

}  // namespace rav
