// What a drawing program draws of a 2D drawing or a shade file: one small
// value type, the shape, and the free functions that read it from the
// records. Every writer of pictures (SVG, DXF, JSON) writes shapes, so that
// each object has one reading; the record tables stay the one place that
// knows where the fields lie, and this module knows no output format.
//
// The readings of a picture object (its fields by their keys):
//
//   LINEO       a line from IN to IN + DL
//   RECTANGLE   a closed polyline of the four corners IN, IN + (DLx, 0),
//               IN + DL, IN + (0, DLy), turned by RT about IN
//   ELLIPSE     centre IN, semi-axes AX (x, y), turned by RT, from the
//               first AN angle to the second counter-clockwise (CK set:
//               clockwise); equal angles, or angles a whole turn apart, give
//               the whole ellipse. With PG set: the polyline of SD equal
//               steps along that path (at least 3), closed for a whole
//               ellipse
//   WORDS       the text NT at IN, its height the second WH value where that
//               is above 0 (and drawable), turned by RT
//   BEZIER      the cubic from IN with the control points IN + D1, IN + D2
//               and the end IN + ED
//   POINT       a point at IN
//   any other   (LINDIM, ANGDIM, SYMB, and the codes 0 and 10 to 15) a
//               marker at IN: their fields have no reading that the file
//               fixes, so no shape is guessed
//
// RT is the object's angle in radians, counter-clockwise. The AN angles are
// in radians too, the ellipse's parameter angles: the point of angle t is
// IN + R(RT) (AXx cos t, AXy sin t). The file itself fixes none of RT, the
// ellipse's and the Bezier's fields; these readings are the ones their names
// and ranges suggest, and Reading::markers turns them off.
//
// A shade file's polygon is a filled polygon of its corners, in the colour
// of its colour number, on level 1 (the level of the lines that the shade
// conversion makes of it).
//
// Every shape keeps the object's pen (PN; a shade polygon its colour number)
// and level (LV), and the number of the record it came from. Coordinates are
// taken as the file holds them: NaN, the infinities and huge values reach the
// shape, and drawable() tells the writer whether to draw it.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shapes {

struct Point {
  double x = 0, y = 0;
};

enum class Kind : uint8_t {
  line,      // points[0] to points[1]
  polyline,  // points in order; `closed` joins the last to the first
  arc,       // an elliptical arc or a whole ellipse: `arc`
  cubic,     // points[0] start, points[1] and points[2] control points, points[3] end
  text,      // `text` at points[0], `height`, `rotation`
  point,     // points[0]
  marker,    // points[0]: an object of class `objectclass` without a reading
  polygon,   // a filled polygon of the corners `points` (closed)
};

// An elliptical arc: the points centre + R(rotation) (rx cos t, ry sin t)
// for t from `start` counter-clockwise through `sweep` radians.
struct Arc {
  Point centre;
  double rx = 0, ry = 0;  // the semi-axes as the record holds them (may be negative or 0)
  double rotation = 0;    // radians, counter-clockwise
  double start = 0;       // in [0, 2 pi) for a finite angle
  double sweep = 0;       // in (0, 2 pi]; 2 pi is the whole ellipse

  bool whole() const;
  // The point of parameter angle t.
  Point at(double t) const;
};

struct Shape {
  Kind kind = Kind::point;
  int level = 0;        // LV, 0 to 255
  int pen = 0;          // PN, 0 to 255; a shade polygon: its colour number (-32768 to 32767)
  int64_t record = 0;   // the record's number, from 0 (a shade polygon: that of its polygon record)
  int objectclass = 0;  // the record's CLASS code, 0 to 15; 0 for a shade polygon
  bool closed = false;  // polyline: closed
  std::vector<Point> points;
  Arc arc;               // arc
  double height = 0;     // text: above 0, or 0 for the writer's default size
  double rotation = 0;   // text: radians, counter-clockwise
  std::string text;      // text: the bytes of NT, in code page 437
};

// Options of the reading.
struct Reading {
  // Ellipses and Beziers become markers and RT is not used (rectangles and
  // texts stand upright), for archives whose files mean these fields
  // otherwise.
  bool markers = false;
};

// The shape of the picture object `record` (128 bytes) of record number
// `number`; nothing for a record that is no picture object.
std::optional<Shape> shapeof(const uint8_t* record, int64_t number, const Reading& reading = {});

// The name of a class code: "LINEO" ... "ANGDIM", and "unknown" for 0 and 10
// to 15. Never null.
const char* classname(int code);

// Coordinates beyond this magnitude are not drawable, nor NaN and the
// infinities.
inline constexpr double coordinatelimit = 1e15;
inline bool drawable(double v) { return std::fabs(v) <= coordinatelimit; }  // false for NaN

// Whether every point of the shape, and every size and angle it has, is
// drawable: a shape that is not is left out by its writers (and counted).
// A text's rotation and an arc's rotation and angles must be finite as
// well.
bool drawable(const Shape& shape);

// A rotation or an angle of a shape in degrees, as the writers give it: an
// angle of more than a turn either way is taken within one turn first, so
// that no finite angle comes out infinite.
double degreesof(double radians);

// An axis-parallel box; empty until a point is added.
struct Box {
  double minx = INFINITY, miny = INFINITY, maxx = -INFINITY, maxy = -INFINITY;

  void add(Point p);
  void add(const Box& box);
  bool empty() const { return minx > maxx; }
};

// The box around a drawable shape: its points; an arc's whole path; a
// cubic's curve itself (not its control points); a text with a height of its own, the box of its
// turned rectangle, each character taken as 0.6 of the height wide (a text
// of the default size counts as its insertion point).
Box extentof(const Shape& shape);

// The polygons of a shade file, read from its 8-byte records in order.
// Record 0 is the header; each polygon record opens a polygon of its point
// count; a polygon record whose count is 0 or less is the end record, after
// which nothing more is read.
class ShadePolygons {
 public:
  // Takes the next record. True when it completes a polygon, which
  // polygon() then holds until the next call; a polygon of one corner is a
  // polygon all the same (its writer decides what to draw of it).
  bool add(const uint8_t* record);
  // Whether the end record has been read; add() then takes nothing more.
  bool ended() const { return ended_; }
  // Ends the records: true when a polygon was cut short by the end of the
  // file, which polygon() then holds with the corners it has.
  bool finish();
  const Shape& polygon() const { return polygon_; }
  // The header's extent of the picture, 0 before record 0.
  int height() const { return height_; }
  int width() const { return width_; }

 private:
  int64_t records_ = 0;
  int left_ = 0;
  bool ended_ = false;
  int height_ = 0, width_ = 0;
  Shape polygon_;
};

}  // namespace shapes
