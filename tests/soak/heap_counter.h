// Counts the objects the program holds on the heap through operator new: the soak test's measure of
// what a long session piles up, beside the bytes the allocator hands out.
#pragma once

#include <cstddef>

namespace kvr::test {

// Blocks from operator new (any form) not yet given back to operator delete, and their bytes.
long LiveHeapObjects();
std::size_t LiveHeapObjectBytes();
// Bytes the C allocator has handed out and not taken back (every arena, mapped blocks included).
std::size_t HeapBytesInUse();

}  // namespace kvr::test
