// Reading the fixed-size records of the binary files.
#pragma once

#include <cstdint>

// Reads record `number` (`size` bytes) at the current position. Returns the
// number of bytes read, or -1 at the end of the file (errno 0) or on a failed
// read. A short record, the last of a file whose length is not a multiple of
// `size`, is completed with zeros after the warning "Warning: short record
// number: N" and, when `meter` is set, a fresh meter header.
long readrecord(int handle, uint8_t* record, long size, int64_t number, bool meter);
