// Memory blocks with the ownership spelled out: a Block frees itself, and
// memrelease frees it early and leaves it empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

using Block = std::unique_ptr<uint8_t[]>;

// A new block of `size` bytes, or empty if size is 0 or memory is exhausted.
Block memget(size_t size);

// A new zero-filled block of count * size bytes, or empty if either is 0, the
// product overflows, or memory is exhausted.
Block memzero(size_t count, size_t size);

void memrelease(Block& block);
