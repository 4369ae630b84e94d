#pragma once
// Hands the heap's freed blocks back to the system. glibc keeps them in its arenas, so after a
// burst of short-lived allocations the resident size would stay at the burst's peak.

namespace kestil {

void releaseFreedMemory();
// The same, two seconds after the last call: once the items a change left behind are deleted,
// and once for a burst of calls. Never in the way of the frame that follows the change.
void releaseFreedMemorySoon();

} // namespace kestil
