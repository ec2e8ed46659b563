/*
 * Turns 128-byte picture records and 8-byte shade records into Shape values, and measures those
 * shapes for the writers. For a picture, shapeof() checks the record's status, reads its numbers
 * through the field references that keys() looks up once, and chooses a reading by class code;
 * classes without a reading end in a shared marker tail. A shade file goes through ShadePolygons,
 * a small state machine that needs the records in file order and finish() after the last. Both
 * paths let NaN and huge numbers through, so drawable() has to be asked before extentof(), whose
 * box is meant for drawable shapes.
 */
#include "shapes/shapes.h"

#include <algorithm>

#include "draw2d/layout2d.h"
#include "geom/geom.h"
#include "interchange/fieldtext.h"
#include "shade/shadelayout.h"

namespace shapes {

namespace {

using namespace draw2d;
using fields::Value;

// The fields a shape is read from, found once in the layout's tables.
struct Keys {
  // keys() fills these members by position, and they share one type: a member moved here without
  // its initialiser still compiles, but reads the wrong field.
  const Value &inx, &iny, &level, &pen, &rotation;
  const Value &linedx, &linedy, &rectdx, &rectdy;
  const Value &axisx, &axisy, &angle0, &angle1, &steps, &polygon, &clockwise;
  const Value &height, &text;
  const Value &d1x, &d1y, &d2x, &d2y, &endx, &endy;
};

// Keys keeps the reference returned here for the rest of the program, so the table entry behind it
// must live as long.
const Value& value(fields::Table table, std::string_view key, int i) { return fields::keyed(table, key).values[i]; }

// The lambda runs on the first call, under C++'s thread-safe initialisation of statics, so later
// records cost no search by key. The results of pictureclass() are used without a null check:
// these five classes must be in the layout.
const Keys& keys() {
  static const Keys k = [] {
    fields::Table a = pictureattributes();
    fields::Table line = pictureclass(LINEO)->lines, rect = pictureclass(RECTANGLE)->lines;
    fields::Table ell = pictureclass(ELLIPSE)->lines, words = pictureclass(WORDS)->lines;
    fields::Table bez = pictureclass(BEZIER)->lines;
    return Keys{value(a, "IN", 0),     value(a, "IN", 1),     value(a, "LV", 0),     value(a, "PN", 0),
                value(a, "RT", 0),     value(line, "DL", 0),  value(line, "DL", 1),  value(rect, "DL", 0),
                value(rect, "DL", 1),  value(ell, "AX", 0),   value(ell, "AX", 1),   value(ell, "AN", 0),
                value(ell, "AN", 1),   value(ell, "SD", 0),   value(ell, "PG", 0),   value(ell, "CK", 0),
                value(words, "WH", 1), value(words, "NT", 0), value(bez, "D1", 0),   value(bez, "D1", 1),
                value(bez, "D2", 0),   value(bez, "D2", 1),   value(bez, "ED", 0),   value(bez, "ED", 1)};
  }();
  return k;
}

double get(const uint8_t* r, const Value& v) { return fields::number(r, v); }

// `v` turned by the angle of cosine c and sine s.
Point turned(double x, double y, double c, double s) { return {x * c - y * s, x * s + y * c}; }

Point plus(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }

// An angle into [0, 2 pi); NaN and the infinities stay as they are.
double oneturn(double a) {
  // fmod of an infinity is NaN, so without this return an infinite angle would change its value.
  if (!std::isfinite(a)) return a;
  a = std::fmod(a, twopi);
  if (a < 0) a += twopi;
  // A tiny negative angle such as -1e-20 plus 2 pi rounds to 2 pi itself, which lies outside the
  // half-open range; it becomes 0.
  return a >= twopi ? 0 : a;
}

// The ellipse of record `r`: the arc, or its polygon.
void ellipse(const uint8_t* r, const Keys& k, Point in, double rotation, Shape& s) {
  Arc& arc = s.arc;
  arc.centre = in;
  arc.rx = get(r, k.axisx);
  arc.ry = get(r, k.axisy);
  arc.rotation = rotation;
  double from = get(r, k.angle0), to = get(r, k.angle1);
  bool clockwise = get(r, k.clockwise) != 0;
  // The counter-clockwise sweep from the first angle to the second, or back
  // for a clockwise arc; none at all (angles equal, or whole turns apart)
  // is the whole ellipse.
  double sweep = oneturn(clockwise ? from - to : to - from);
  // The tolerance catches angles meant to be equal or a turn apart that rounding has left slightly
  // off, on either side: a sweep of 1e-15 is a whole ellipse, not a sliver.
  bool whole = !(sweep > 1e-12 && sweep < twopi - 1e-12);
  // NaN fails both comparisons above and would pass for a whole ellipse with a sweep of 2 pi. Kept
  // as NaN, it reaches drawable(), which refuses the arc.
  if (std::isnan(sweep)) whole = false;
  // An Arc runs counter-clockwise, so a clockwise one is stored from its second angle. From 0 to
  // pi/2 clockwise gives start pi/2 and sweep 3 pi/2.
  arc.start = oneturn(clockwise ? to : from);
  arc.sweep = whole ? twopi : sweep;
  if (get(r, k.polygon) == 0) {
    s.kind = Kind::arc;
    return;
  }
  // The polygon follows the path in its own direction, from the first angle.
  s.kind = Kind::polyline;
  s.closed = whole;
  int steps = std::max(3, static_cast<int>(get(r, k.steps)));
  double step = arc.sweep / steps * (clockwise ? -1 : 1);
  // The stored arc is walked backwards for a clockwise path. From pi/2 to 0 in 3 steps: start 0,
  // sweep pi/2, first pi/2, step -pi/6, hence points at pi/2, pi/3, pi/6 and 0.
  double first = clockwise ? arc.start + arc.sweep : arc.start;
  // An open path needs both ends, so 3 steps give 4 points. On a whole ellipse the extra point
  // would repeat the first, which `closed` already joins.
  int count = whole ? steps : steps + 1;
  s.points.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) s.points.push_back(arc.at(first + step * i));
}

}  // namespace

// The exact comparison works because ellipse() stores twopi itself for a whole ellipse, near
// misses included.
bool Arc::whole() const { return sweep >= twopi; }

// The axes scale the point before the turn, so t is the ellipse's parameter and not the direction
// seen from the centre.
Point Arc::at(double t) const {
  Point p = turned(rx * std::cos(t), ry * std::sin(t), std::cos(rotation), std::sin(rotation));
  return plus(centre, p);
}

const char* classname(int code) {
  const PictureClass* c = pictureclass(code);
  return c == nullptr ? "unknown" : c->name;
}

std::optional<Shape> shapeof(const uint8_t* r, int64_t number, const Reading& reading) {
  if (statusof(r) != PICDATA) return std::nullopt;
  const Keys& k = keys();
  Shape s;
  s.level = static_cast<int>(get(r, k.level));
  s.pen = static_cast<int>(get(r, k.pen));
  s.record = number;
  s.objectclass = classof(r);
  Point in{get(r, k.inx), get(r, k.iny)};
  // With rotation 0 the cosine is 1 and the sine 0, so the rectangle and text cases need no test
  // of `markers` of their own.
  double rotation = reading.markers ? 0 : get(r, k.rotation);
  double c = std::cos(rotation), sn = std::sin(rotation);
  switch (s.objectclass) {
    case LINEO:
      s.kind = Kind::line;
      s.points = {in, {in.x + get(r, k.linedx), in.y + get(r, k.linedy)}};
      return s;
    case RECTANGLE: {
      double dx = get(r, k.rectdx), dy = get(r, k.rectdy);
      s.kind = Kind::polyline;
      s.closed = true;
      // The offsets are turned before IN is added, which keeps IN fixed. With IN (1, 1), DL (2, 3)
      // and RT pi/2, the offset (2, 0) becomes (0, 2) and the second corner (1, 3).
      s.points = {in, plus(in, turned(dx, 0, c, sn)), plus(in, turned(dx, dy, c, sn)),
                  plus(in, turned(0, dy, c, sn))};
      return s;
    }
    case WORDS: {
      s.kind = Kind::text;
      s.points = {in};
      double h = get(r, k.height);
      // NaN fails h > 0 and an infinity fails drawable(), so both give 0 and the text is still
      // drawn, at the default size.
      s.height = h > 0 && drawable(h) ? h : 0;
      s.rotation = rotation;
      s.text = fields::textof(r, k.text);
      return s;
    }
    case POINT:
      s.kind = Kind::point;
      s.points = {in};
      return s;
    case ELLIPSE:
      // Leaving the switch here leads to the marker code below it, as for the classes without a
      // reading.
      if (reading.markers) break;
      ellipse(r, k, in, rotation, s);
      return s;
    case BEZIER:
      if (reading.markers) break;
      s.kind = Kind::cubic;
      s.points = {in,
                  {in.x + get(r, k.d1x), in.y + get(r, k.d1y)},
                  {in.x + get(r, k.d2x), in.y + get(r, k.d2y)},
                  {in.x + get(r, k.endx), in.y + get(r, k.endy)}};
      return s;
    default:
      break;
  }
  s.kind = Kind::marker;
  s.points = {in};
  return s;
}

namespace {

bool drawablepoint(Point p) { return drawable(p.x) && drawable(p.y); }

// The half extents of an ellipse of semi-axes a and b turned by `rotation`.
Point halfextent(double a, double b, double rotation) {
  // A turned ellipse has x = a c cos t - b s sin t, a wave of amplitude hypot(a c, b s); y
  // likewise. Axes 2 and 1 turned by pi/2 give (1, 2). Negative axes still give extents of 0 or
  // more.
  double c = std::cos(rotation), s = std::sin(rotation);
  return {std::hypot(a * c, b * s), std::hypot(a * s, b * c)};
}

// The cubic of the four points `p` at t.
Point cubicat(const std::vector<Point>& p, double t) {
  double u = 1 - t, a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x, a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y};
}

// The box of the curve itself: its ends, and the points inside where it
// turns in x or in y (where the derivative of a coordinate, a quadratic in
// t, is 0).
void cubicextent(const std::vector<Point>& p, Box& box) {
  box.add(p[0]);
  box.add(p[3]);
  for (int axis = 0; axis < 2; ++axis) {
    auto v = [&](int i) { return axis == 0 ? p[static_cast<size_t>(i)].x : p[static_cast<size_t>(i)].y; };
    // The derivative divided by 3 is a t^2 + b t + c. For the values 0, 5, 0, 0 that is 15, -20
    // and 5, with roots 1 and 1/3; at 1/3 the curve reaches 20/9.
    double a = -v(0) + 3 * v(1) - 3 * v(2) + v(3), b = 2 * (v(0) - 2 * v(1) + v(2)), c = v(1) - v(0);
    double roots[2];
    int count = 0;
    // The derivative is taken as linear when a is negligible beside b and c, as dividing by 2a
    // would blow up. The 1e-300 lets the test hold when all three are 0, where the quadratic
    // branch would divide 0 by 0.
    if (std::fabs(a) < 1e-12 * (std::fabs(b) + std::fabs(c) + 1e-300)) {
      if (b != 0) roots[count++] = -c / b;
    } else {
      double d = b * b - 4 * a * c;
      if (d >= 0) {
        double r = std::sqrt(d);
        roots[count++] = (-b + r) / (2 * a);
        roots[count++] = (-b - r) / (2 * a);
      }
    }
    for (int i = 0; i < count; ++i) {
      if (roots[i] > 0 && roots[i] < 1) box.add(cubicat(p, roots[i]));
    }
  }
}

}  // namespace

double degreesof(double radians) {
  if (std::fabs(radians) > twopi) radians = std::fmod(radians, twopi);
  return radians * 180 / pi;
}

bool drawable(const Shape& shape) {
  for (const Point& p : shape.points) {
    if (!drawablepoint(p)) return false;
  }
  switch (shape.kind) {
    case Kind::arc: {
      const Arc& a = shape.arc;
      if (!drawablepoint(a.centre) || !drawable(a.rx) || !drawable(a.ry)) return false;
      if (!std::isfinite(a.rotation) || !std::isfinite(a.start) || !std::isfinite(a.sweep)) return false;
      // The farthest point of the path must be drawable too.
      Point h = halfextent(a.rx, a.ry, a.rotation);
      // Centre and axes can each be within the limit and their sum beyond it: 9e14 + 2e14. The
      // full ellipse is tested even when the arc covers a part of it.
      return drawable(a.centre.x + h.x) && drawable(a.centre.x - h.x) && drawable(a.centre.y + h.y) &&
             drawable(a.centre.y - h.y);
    }
    case Kind::text:
      return std::isfinite(shape.rotation);
    default:
      return !shape.points.empty();
  }
}

// The stored bound comes first in each call because std::min and std::max return their first
// argument when the second is NaN: a NaN coordinate leaves the box as it was.
void Box::add(Point p) {
  minx = std::min(minx, p.x);
  maxx = std::max(maxx, p.x);
  miny = std::min(miny, p.y);
  maxy = std::max(maxy, p.y);
}

void Box::add(const Box& b) {
  // The corners of an empty box are infinities; adding them would stretch this box without end.
  if (b.empty()) return;
  add(Point{b.minx, b.miny});
  add(Point{b.maxx, b.maxy});
}

Box extentof(const Shape& shape) {
  Box box;
  if (shape.kind == Kind::arc) {
    const Arc& a = shape.arc;
    if (a.whole()) {
      Point h = halfextent(a.rx, a.ry, a.rotation);
      box.add(Point{a.centre.x - h.x, a.centre.y - h.y});
      box.add(Point{a.centre.x + h.x, a.centre.y + h.y});
      return box;
    }
    // The ends, and every point where the path turns in x or in y.
    box.add(a.at(a.start));
    box.add(a.at(a.start + a.sweep));
    double c = std::cos(a.rotation), s = std::sin(a.rotation);
    // These are the parameters where the derivative of x (tx) and of y (ty) is 0; the opposite
    // turning point lies pi further on.
    double tx = std::atan2(-a.ry * s, a.rx * c), ty = std::atan2(a.ry * c, a.rx * s);
    for (double t : {tx, tx + pi, ty, ty + pi}) {
      // Measured counter-clockwise from the start, a turning point counts if it comes before the
      // sweep ends. For an arc from pi/4 to 3 pi/4, the top at pi/2 has offset pi/4 and counts;
      // angle 0 has offset 7 pi/4 and does not.
      double offset = std::fmod(t - a.start, twopi);
      if (offset < 0) offset += twopi;
      if (offset <= a.sweep) box.add(a.at(t));
    }
    return box;
  }
  if (shape.kind == Kind::cubic) {
    cubicextent(shape.points, box);
    return box;
  }
  for (const Point& p : shape.points) box.add(p);
  if (shape.kind == Kind::text && shape.height > 0) {
    double c = std::cos(shape.rotation), s = std::sin(shape.rotation);
    double w = shape.height * 0.6 * static_cast<double>(shape.text.size()), h = shape.height;
    Point in = shape.points[0];
    // The insertion point is already in the box. drawable() tests no other corner of a text, so a
    // far corner can exceed the limit and is then left out.
    for (Point corner : {turned(w, 0, c, s), turned(w, h, c, s), turned(0, h, c, s)}) {
      Point p = plus(in, corner);
      if (drawablepoint(p)) box.add(p);
    }
  }
  return box;
}

// left_ is the state: at 0 the next record opens a polygon, above 0 it is a corner. A polygon
// record of count 3 returns false, as do the next two corners; the third corner returns true.
bool ShadePolygons::add(const uint8_t* r) {
  if (ended_) return false;
  if (records_++ == 0) {
    height_ = shade::height(r);
    width_ = shade::width(r);
    return false;
  }
  if (left_ == 0) {
    int count = shade::pointcount(r);
    if (count <= 0) {
      ended_ = true;
      return false;
    }
    left_ = count;
    polygon_.kind = Kind::polygon;
    polygon_.level = 1;
    polygon_.pen = shade::colour(r);
    // records_ already counts this record, so its number from 0 is one less.
    polygon_.record = records_ - 1;
    polygon_.closed = true;
    // The one polygon_ is reused, so a caller that wants to keep a polygon must copy it before
    // feeding the next record.
    polygon_.points.clear();
    return false;
  }
  polygon_.points.push_back({shade::pointx(r), shade::pointy(r)});
  return --left_ == 0;
}

// left_ is cleared, so a second call returns false. A file that ends right after a polygon record
// yields a polygon without corners, which drawable() refuses.
bool ShadePolygons::finish() {
  if (left_ == 0) return false;
  left_ = 0;
  return true;
}

}  // namespace shapes
