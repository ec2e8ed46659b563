// Reading the fixed-size records of the binary files.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "platform/file.h"

// Reads record `number` (`size` bytes) at the current position of `in`.
// Returns the number of bytes read, or -1 at the end of the file (errno 0) or
// on a failed read. A short record, the last of a file whose length is not a
// multiple of `size`, is completed with zeros after the warning "Warning:
// short record number: N" on `console` and, when `meter` is set, a fresh
// meter header.
long readrecord(File& in, Console& console, uint8_t* record, long size, int64_t number, bool meter);
