/*
 * Allocates byte blocks whose failure shows as an empty Block, not an exception.
 */
#include "text/memory.h"

#include <new>

Block memget(size_t size) {
  if (size == 0) return nullptr;
  return Block(new (std::nothrow) uint8_t[size]);
}

Block memzero(size_t count, size_t size) {
  // The zero test must precede the division by size.
  if (count == 0 || size == 0 || count > SIZE_MAX / size) return nullptr;
  return Block(new (std::nothrow) uint8_t[count * size]());
}

void memrelease(Block& block) { block.reset(); }
