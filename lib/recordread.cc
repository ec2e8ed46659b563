/*
 * Reads one record into the caller's buffer, padding a partial read so that no stale bytes follow
 * the data.
 */
#include "lib/recordread.h"

#include <cstring>

#include "lib/console.h"
#include "lib/file.h"
#include "lib/meter.h"

long readrecord(int handle, uint8_t* record, long size, int64_t number, bool meter) {
  long got = fileread(handle, record, size);
  if (got > 0 && got < size) {
    std::memset(record + got, 0, static_cast<size_t>(size - got));
    conprintf("%s%cWarning: short record number: %lld%s", crlf, bell, static_cast<long long>(number), crlf);
    if (meter) workstart();
  }
  // The count before padding: 100 bytes read of a 128-byte record give 100.
  return got;
}
