#include "HeapTuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void keepFreedTraceMemory() {
#if defined(__GLIBC__)
    // Blocks below 64 MiB come from the heap (two traces of 200,000 points and their buffers fit many
    // times), and the heap keeps up to 128 MiB free at its top rather than shrinking after each poll.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}
