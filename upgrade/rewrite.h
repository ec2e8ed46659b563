// Rewriting the head of an open file in place, all or nothing.
#pragma once

#include <cstdint>
#include <span>

// Writes `now` over the first bytes of the file open as `handle` with one
// positioned write and brings the file to disk. Returns 1 on success. If the
// write fails or is short, or the file cannot be brought to disk, `before`
// (what those bytes held) is written back and the result is 0: the file is
// never left with a part of `now` in it, unless the system refuses the
// restore as well.
int rewritehead(int handle, std::span<const uint8_t> now, std::span<const uint8_t> before);
