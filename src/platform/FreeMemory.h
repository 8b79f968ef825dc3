#pragma once

namespace platform {

// Gives the memory the program has freed back to the system, where the C library keeps freed
// heap memory for reuse (glibc keeps it resident until asked). Costs a pass over the heap;
// nothing else changes. Never fails; does nothing where the library offers no such call.
void releaseFreeMemory();

} // namespace platform
