// Replaces the global allocation functions, in the libraries too, in order to count. The heap keeps
// malloc's own settings, as in a converter: a large block comes fresh from the system, and every
// page of it costs a fault on first touch.

#include <malloc.h>

#include <cstdlib>
#include <new>

#include "harness.h"

namespace {

std::size_t allocations = 0;
std::size_t bytesInUse = 0;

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
