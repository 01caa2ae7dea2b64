#include "HeapPolicy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void keepFreedHeapForReuse()
{
#if defined(__GLIBC__)
    // Freed memory at the top of the heap is returned to the system only beyond this size: about
    // what an account of 100,000 keywords takes while its settings file is read.
    constexpr int kKeptBytes = 256 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, kKeptBytes);
#endif
}
