// The replaced global operator new and delete of the soak test program: each keeps a count of live
// blocks and hands the work to malloc and free, as the standard library's own would.
#include "heap_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so both counters are ready before any static constructor in the program
// calls operator new. Relaxed order is enough because no other data is published through them, but
// a reader may see one updated before the other.
std::atomic<long> liveBlocks{0};
std::atomic<std::size_t> liveBytes{0};

void Count(void* block) {
  liveBlocks.fetch_add(1, std::memory_order_relaxed);
  // The usable size can exceed the size asked for. Release subtracts the same measure, so a block
  // adds and removes equal amounts.
  liveBytes.fetch_add(malloc_usable_size(block), std::memory_order_relaxed);
}

void* Allocate(std::size_t size) {
  // malloc(0) may return null, which the throwing operator new would take for exhausted memory, so
  // an empty request becomes one byte.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block != nullptr) Count(block);
  return block;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = (size + align - 1) / align * align;
  // With alignment 16, a size of 20 gives 35 / 16 * 16 = 32. A size of 0 rounds to 0 and takes one
  // whole alignment unit instead.
  void* block = std::aligned_alloc(align, rounded == 0 ? align : rounded);
  if (block != nullptr) Count(block);
  return block;
}

void Release(void* block) {
  // Deleting null is legal and was never counted, so it must leave the counters alone.
  if (block == nullptr) return;
  liveBlocks.fetch_sub(1, std::memory_order_relaxed);
  // The size has to be read before free, after which the block may no longer be examined.
  liveBytes.fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
  std::free(block);
}

}  // namespace

namespace kvr::test {

long LiveHeapObjects() { return liveBlocks.load(std::memory_order_relaxed); }

std::size_t LiveHeapObjectBytes() { return liveBytes.load(std::memory_order_relaxed); }

std::size_t HeapBytesInUse() {
  const struct mallinfo2 info = mallinfo2();
  // Blocks mapped on their own are not part of the arena figure, so the two are added. Direct
  // malloc calls count here too, unlike in the two counters.
  return info.uordblks + info.hblkhd;
}

}  // namespace kvr::test

void* operator new(std::size_t size) {
  if (void* block = Allocate(size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// Returns null on failure, as the nothrow form must; Allocate itself throws nothing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  if (void* block = AllocateAligned(size, alignment)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}

void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
// The size passed by the compiler is ignored, since Release asks the allocator.
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
// Memory from aligned_alloc goes back through plain free, so aligned blocks need no separate path.
void operator delete(void* block, std::align_val_t) noexcept { Release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Release(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { Release(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { Release(block); }
