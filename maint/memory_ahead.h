// The run's memory made ready in one step. Every page a program first
// touches costs it a trap into the system; the run's buffers (the accounts
// read whole, the notes, the pieces written) take some hundreds of them.
// Asked for ahead, the pages come in one call, and the buffers made after
// it reuse them.
#pragma once

#include <cstddef>

namespace kv {

// Makes about bytes of memory ready for the buffers allocated after this
// call, and keeps the allocator from giving memory back until the program
// ends. Where the system cannot fill pages ahead, they come one at a time
// at their first use, as without this call.
void MemoryAhead(size_t bytes);

}  // namespace kv
