#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// Long loops of plain SSE arithmetic (the traces' mapping, building and reduction) run several times
// slower on some x86 processors while a library has left the upper halves of the AVX registers in
// use: every SSE instruction then waits on them. Clearing that state before such a loop costs one
// instruction (measured: a 100,000-point reduction went from 1.2 ms to 0.5 ms).
namespace vector_state {

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
__attribute__((target("avx"))) inline void clearUpperAvx() {
    _mm256_zeroupper();
}
inline void clearUpper() {
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        clearUpperAvx();
}
#else
inline void clearUpper() {}
#endif

} // namespace vector_state
