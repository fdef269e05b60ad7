/*
 * Replaces global new and delete to count blocks and request an abort at a chosen allocation.
 */
#include "allocation_clock.h"

#include <norbel/base/gk_errmgr.h>

#include <cstdlib>
#include <new>

void* operator new(std::size_t size) {
  void* const block = std::malloc(size == 0 ? 1 : size);
  if (!block) throw std::bad_alloc();
  ++blocksInUse;
  // Counting starts at 1, so an abortAt of 0 never matches.
  if (++allocations == abortAt) Gk_ErrMgr::setAbort();
  return block;
}

[[gnu::noinline]] void operator delete(void* block) noexcept {
  if (block) --blocksInUse;
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
