// Reading the shade file (the translation's input) record by record from its
// start.
#pragma once

#include <cstdint>

#include "interchange/context.h"

namespace shade {

class ShadeReader {
 public:
  explicit ShadeReader(interchange::Context& ctx) : ctx_(ctx) {}

  // Reads the next record into `record`. A short final record is completed
  // with zeros after its warning, followed by a fresh meter header when
  // `meter` is set. False when no record is left (the end of the file, the
  // buffer unchanged) or when the read failed (reported, the translation
  // failed).
  bool next(uint8_t* record, bool meter = true);

  // The position reached, in whole records: what the file's position with
  // unit 8 is, counted here rather than asked of the system once per polygon.
  int64_t position() const;

 private:
  interchange::Context& ctx_;
  int64_t number_ = 0;  // the number of the next record
  int64_t bytes_ = 0;   // bytes read from the start of the file
};

// The warning for a shade file that ends where a polygon or a point record is
// due, and a fresh meter header.
void endsearly(interchange::Context& ctx);

}  // namespace shade
