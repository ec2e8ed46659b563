// Reading the shade file (shadeHandle) record by record from its start.
#pragma once

#include <cstdint>

namespace shade {

class ShadeReader {
 public:
  // Reads the next record into `record`. A short final record is completed
  // with zeros after its warning, followed by a fresh meter header when
  // `meter` is set. False when no record is left (the end of the file, the
  // buffer unchanged) or when the read failed (reported, errorFlag set).
  bool next(uint8_t* record, bool meter = true);

  // The position reached, in whole records: what filepos with unit 8 gives,
  // counted here rather than asked of the system once per polygon.
  int64_t position() const;

 private:
  int64_t number_ = 0;  // the number of the next record
  int64_t bytes_ = 0;   // bytes read from the start of the file
};

// The warning for a shade file that ends where a polygon or a point record is
// due, and a fresh meter header.
void endsearly();

}  // namespace shade
