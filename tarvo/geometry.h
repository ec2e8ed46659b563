// The geometry of the records: the one place where the reading API asks the
// shape module what a picture object or a shade polygon is drawn as.
#pragma once

#include <cstdint>
#include <memory>

#include "tarvo/records.h"

namespace tarvo::detail {

class Geometry {
 public:
  Geometry();
  ~Geometry();
  Geometry(const Geometry&) = delete;
  Geometry& operator=(const Geometry&) = delete;

  // Appends the shape of the drawing's picture object `bytes` to
  // record.shapes.
  void picture(const uint8_t* bytes, Record& record);
  // Takes the shade file's next record, `bytes`, in order from record 0, and
  // appends to record.shapes the polygon that it completes.
  void shade(const uint8_t* bytes, Record& record);

 private:
  struct Polygons;
  std::unique_ptr<Polygons> polygons_;
};

}  // namespace tarvo::detail
