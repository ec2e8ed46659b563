// The geometry of a library built without the shape module: records carry
// no shapes, and hasshapes() says so.
#include "tarvo/geometry.h"

namespace tarvo {

const char* shapename(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::line: return "line";
    case ShapeKind::polyline: return "polyline";
    case ShapeKind::arc: return "arc";
    case ShapeKind::cubic: return "cubic";
    case ShapeKind::text: return "text";
    case ShapeKind::point: return "point";
    case ShapeKind::marker: return "marker";
    case ShapeKind::polygon: return "polygon";
  }
  return "";
}

bool hasshapes() { return false; }

namespace detail {

struct Geometry::Polygons {};

Geometry::Geometry() = default;
Geometry::~Geometry() = default;

void Geometry::picture(const uint8_t*, Record&) {}

void Geometry::shade(const uint8_t*, Record&) {}

}  // namespace detail

}  // namespace tarvo
