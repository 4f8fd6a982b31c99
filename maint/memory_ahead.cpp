// The allocator's free memory at the top of its heap, filled ahead.
#include "maint/memory_ahead.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace kv {

void MemoryAhead(size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  // Large blocks are taken from the heap, not mapped apart (a mapping of
  // its own is new pages again, and is unmapped when freed), and the heap
  // keeps what is freed at its top.
  constexpr int kLarge = 64 << 20;
  if (mallopt(M_MMAP_THRESHOLD, kLarge) == 0 || mallopt(M_TRIM_THRESHOLD, kLarge) == 0) return;
  void* block = std::malloc(bytes);
  if (block == nullptr) return;
  const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const uintptr_t from = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(page - 1);
  // A system without the call says so, and the pages come one at a time
  // as before.
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
  std::free(block);
#else
  (void)bytes;
#endif
}

}  // namespace kv
