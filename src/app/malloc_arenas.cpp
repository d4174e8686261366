#include "app/malloc_arenas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>  // defines __GLIBC__ where it applies
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

#include "text/huge_pages.h"

namespace qto::app {

void UseOneMallocArena() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 1);
#endif
}

namespace {

// The sanitizers bring allocators of their own, which neither heap nor settings touch.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define QTO_GLIBC_HEAP 1
#endif

#if defined(QTO_GLIBC_HEAP)
constexpr std::size_t kBlocksFromTheHeap = 256u << 20;  // the mmap threshold set below

// Grows the heap by about `bytes` without touching the new pages, and asks for them in huge pages.
// The growth is taken as blocks that stay under the mmap threshold, so that they come from the
// heap, and freed again: the heap is not trimmed, so later allocations land there. At most half
// the memory is asked for; where the heap cannot grow in one piece, nothing is.
void ReserveHeapInHugePages(std::size_t bytes) {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0)
    bytes = std::min(bytes, static_cast<std::size_t>(pages) / 2 * static_cast<std::size_t>(pageSize));
  const auto start = reinterpret_cast<std::uintptr_t>(sbrk(0));
  std::vector<void*> blocks;
  for (std::size_t taken = 0; taken < bytes; taken += kBlocksFromTheHeap / 2) {
    void* block = std::malloc(kBlocksFromTheHeap / 2);
    if (!block) break;
    blocks.push_back(block);
  }
  for (void* block : blocks) std::free(block);
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  if (end - start >= bytes / 2) text::AdviseHugePages(reinterpret_cast<const void*>(start), end - start);
}
#endif

}  // namespace

void KeepFreedMemoryForTheRun(std::size_t expectedBytes) {
#if defined(QTO_GLIBC_HEAP)
  mallopt(M_MMAP_THRESHOLD, kBlocksFromTheHeap);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, 16 << 20);
  ReserveHeapInHugePages(expectedBytes);
#else
  (void)expectedBytes;
#endif
}

}  // namespace qto::app
