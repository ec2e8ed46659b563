/*
 * Reads one fixed-size record and fills a short one up with zeros, so a positive result always
 * means `size` defined bytes.
 */
#include "reading/recordread.h"

#include <cstring>

long readrecord(File& in, Console& console, uint8_t* record, long size, int64_t number, bool meter) {
  long got = in.read(record, size);
  if (got > 0 && got < size) {
    std::memset(record + got, 0, static_cast<size_t>(size - got));
    console.printf("%s%cWarning: short record number: %lld%s", crlf, bell, static_cast<long long>(number), crlf);
    if (meter) console.workstart();
  }
  return got;
}
