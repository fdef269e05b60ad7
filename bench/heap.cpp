// Replaces the global allocation functions, in the libraries too, in order to count.

#include <malloc.h>

#include <cstdlib>
#include <new>

#include "harness.h"

namespace {

std::size_t allocations = 0;
std::size_t bytesInUse = 0;

// By default malloc recycles small blocks and hands large ones back to the system. A comparison of
// two sizes would then charge only the larger one for fresh pages, at a price set by the machine.
constexpr int kLargestRecycledBlock = 32 << 20;
[[maybe_unused]] bool const heapKeepsItsPages =
    mallopt(M_MMAP_THRESHOLD, kLargestRecycledBlock) && mallopt(M_TRIM_THRESHOLD, -1);

}  // namespace

std::size_t bench::allocationCount() { return allocations; }
std::size_t bench::heapBytesInUse() { return bytesInUse; }

void* operator new(std::size_t size) {
  void* const block = std::malloc(size == 0 ? 1 : size);
  if (!block) throw std::bad_alloc();
  ++allocations;
  bytesInUse += malloc_usable_size(block);
  return block;
}

[[gnu::noinline]] void operator delete(void* block) noexcept {
  bytesInUse -= malloc_usable_size(block);
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
