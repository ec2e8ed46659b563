/*
 * Translates what the shape module draws into the shapes of the reading API. A picture object is
 * converted on its own, while shade records feed a collector that keeps state between calls. One
 * Geometry therefore serves one shade file, from its first record on.
 */
#include "tarvo/geometry.h"

#include "shapes/shapes.h"
#include "text/cp437.h"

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
  // Reached only by a value that is no enumerator. With no default above, compilers that check
  // switches can point out a kind that was left out.
  return "";
}

namespace detail {

namespace {

ShapeKind kindof(shapes::Kind kind) {
  switch (kind) {
    case shapes::Kind::line: return ShapeKind::line;
    case shapes::Kind::polyline: return ShapeKind::polyline;
    case shapes::Kind::arc: return ShapeKind::arc;
    case shapes::Kind::cubic: return ShapeKind::cubic;
    case shapes::Kind::text: return ShapeKind::text;
    case shapes::Kind::point: return ShapeKind::point;
    case shapes::Kind::marker: return ShapeKind::marker;
    case shapes::Kind::polygon: return ShapeKind::polygon;
  }
  return ShapeKind::marker;
}

// The common members are copied for each kind, and the arc and text members only for their own;
// elsewhere they keep the defaults of Shape. Rotation has two sources, the arc's own or the
// text's.
Shape shapeof(const shapes::Shape& s) {
  Shape out;
  out.kind = kindof(s.kind);
  out.level = s.level;
  out.pen = s.pen;
  out.record = s.record;
  if (s.kind == shapes::Kind::marker) out.objectclass = shapes::classname(s.objectclass);
  out.closed = s.closed;
  for (const shapes::Point& p : s.points) out.points.push_back({p.x, p.y});
  if (s.kind == shapes::Kind::arc) {
    out.centre = {s.arc.centre.x, s.arc.centre.y};
    out.rx = s.arc.rx;
    out.ry = s.arc.ry;
    out.rotation = s.arc.rotation;
    out.start = s.arc.start;
    out.sweep = s.arc.sweep;
  } else if (s.kind == shapes::Kind::text) {
    out.rotation = s.rotation;
    out.height = s.height;
    appendutf8(out.text, s.text);
  }
  return out;
}

}  // namespace

struct Geometry::Polygons {
  shapes::ShadePolygons polygons;
};

Geometry::Geometry() : polygons_(std::make_unique<Polygons>()) {}
// Defaulted here and not in the header, because unique_ptr needs the complete Polygons to delete
// it.
Geometry::~Geometry() = default;

// An object without a shape adds nothing, so record.shapes may stay empty.
void Geometry::picture(const uint8_t* bytes, Record& record) {
  if (std::optional<shapes::Shape> s = shapes::shapeof(bytes, record.number)) record.shapes.push_back(shapeof(*s));
}

// Most calls may only store the record; the polygon lands in the record whose arrival completes
// it.
void Geometry::shade(const uint8_t* bytes, Record& record) {
  if (polygons_->polygons.add(bytes)) record.shapes.push_back(shapeof(polygons_->polygons.polygon()));
}

}  // namespace detail

}  // namespace tarvo
