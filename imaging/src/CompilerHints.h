#pragma once

// Hints for the compiler on the kernels' critical paths.

// Fully unrolls the next loop: the vector transposes keep their rows in
// registers only when every index is a constant.
#if defined(__clang__)
#define RAV_UNROLL _Pragma("unroll")
#elif defined(__GNUC__)
#define RAV_UNROLL _Pragma("GCC unroll 16")
#else
#define RAV_UNROLL
#endif

// Inlines a small function wherever it is called, also into kernels compiled
// for another target: some compilers (MinGW's GCC for 32-bit Windows) otherwise
// call it, passing its vectors through memory in the innermost loops.
#if defined(__GNUC__)
#define RAV_ALWAYS_INLINE __attribute__((always_inline)) inline
#elif defined(_MSC_VER)
#define RAV_ALWAYS_INLINE __forceinline
#else
#define RAV_ALWAYS_INLINE inline
#endif

// Keeps a function out of its callers: rare work whose locals would
// otherwise enlarge the frame of a hot caller.
#if defined(__GNUC__)
#define RAV_OUT_OF_LINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define RAV_OUT_OF_LINE __declspec(noinline)
#else
#define RAV_OUT_OF_LINE
#endif

namespace rav {

// The condition, laid out as the exception.
inline bool seldom(bool condition) {
#if defined(__GNUC__)
  return __builtin_expect(condition, 0);
#else
  return condition;
#endif
}

// The value itself, as a result the compiler cannot see through: it neither
// regroups the sum that made it with later additions, nor replaces it by
// something it was just compared equal to, so the code that follows waits on
// this value alone.
template <class T>
T opaque(T value) {
#if defined(__GNUC__)
  asm("" : "+r"(value));
#endif
  return value;
}

}  // namespace rav
