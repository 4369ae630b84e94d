#pragma once
// Hands the heap's freed blocks back to the system. glibc keeps them in its arenas, so after a
// burst of short-lived allocations the resident size would stay at the burst's peak.
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kestil {

inline void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace kestil
