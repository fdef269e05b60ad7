// Replaces the global allocation functions, in the libraries too, in order to count. The heap keeps
// malloc's own settings, as in a converter: a block that malloc does not recycle comes fresh from
// the system, and every page of it costs a fault on first touch.

#include <malloc.h>

#include <cstdlib>
#include <new>

#include "harness.h"

namespace {

std::size_t allocations = 0;
bool isTrackingBytes = false;
std::size_t bytesInUse = 0;

}  // namespace

// malloc maps a large block fresh from the system until it has seen one of that size freed; from
// then on it recycles blocks up to that size and keeps twice as much at the top of its heap. The
// largest block that it so adopts is 32 MiB. A converter's heap has long been there: it has freed a
// file's contents or a large net before it interpolates. Freeing one such block before the first
// row puts every row in that state, so that a row reads the same alone as after the rows before it.
void bench::warmHeap() {
  constexpr std::size_t kLargestAdoptedBlock = 32u << 20;
  // malloc adds a header and flag bits to the size that it compares; two pages leave room for them.
  constexpr std::size_t kChunkOverhead = 8192;
  void* const block = std::malloc(kLargestAdoptedBlock - kChunkOverhead);
  keep(block);
  std::free(block);
}

std::size_t bench::allocationCount() { return allocations; }
std::size_t bench::heapBytesInUse() { return bytesInUse; }

bench::HeapBytesTracked::HeapBytesTracked() { isTrackingBytes = true; }
bench::HeapBytesTracked::~HeapBytesTracked() { isTrackingBytes = false; }

void* operator new(std::size_t size) {
  void* const block = std::malloc(size == 0 ? 1 : size);
  if (!block) throw std::bad_alloc();
  ++allocations;
  if (isTrackingBytes) [[unlikely]] {
    bytesInUse += malloc_usable_size(block);
  }
  return block;
}

[[gnu::noinline]] void operator delete(void* block) noexcept {
  if (isTrackingBytes && block) [[unlikely]] {
    bytesInUse -= malloc_usable_size(block);
  }
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
