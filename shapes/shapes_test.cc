/*
 * Checks how records become shapes, and what drawable() and extentof() make of them, on records
 * built in memory. Picture sets fields by key through the layout tables that the reading itself
 * uses; its calls chain and end in shape(), which runs shapeof(). The cases sit mostly in tables
 * of input and expected result, and expectpoints() compares points in order, so the direction of a
 * path is tested along with its place. Shade records come from counts() and corner() and are fed
 * to ShadePolygons one at a time, as a reader of a file would do.
 */
#include "shapes/shapes.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "draw2d/layout2d.h"
#include "geom/geom.h"
#include "interchange/fieldtext.h"
#include "text/bytes.h"

namespace {

using namespace draw2d;
using shapes::Kind;
using shapes::Point;
using shapes::Shape;

// An absolute tolerance, fit for the small coordinates used here; values that are copied unchanged
// are compared exactly instead.
constexpr double eps = 1e-12;

// A picture object record of class `code`, its fields set by key.
struct Picture {
  // Starts as zeros, and the tests lean on it: an ellipse whose AN is not set has equal angles and
  // so is whole, and a picture whose IN is not set lies at the origin.
  uint8_t bytes[128] = {};

  // The status makes shapeof() accept the record. The class must be in place before field() is
  // called, which finds its table by reading the class back from the bytes.
  explicit Picture(int code) {
    setstatus(bytes, PICDATA);
    bytes[classword] = static_cast<uint8_t>(code);
  }
  // For fields common to the classes, such as IN, LV, PN and RT; field() is for those of the
  // record's own class.
  Picture& attr(std::string_view key, double v0, double v1 = 0) { return set(pictureattributes(), key, v0, v1); }
  // Needs a class that the layout knows, since the result of pictureclass() is used unchecked. The
  // marker test therefore sets just IN, through attr(), on codes 0 and 12.
  Picture& field(std::string_view key, double v0, double v1 = 0) {
    return set(pictureclass(classof(bytes))->lines, key, v0, v1);
  }
  // Looks NT up in the WORDS table whatever the record's class, so it belongs on a WORDS picture.
  Picture& text(std::string_view t) {
    fields::settext(bytes, fields::keyed(pictureclass(WORDS)->lines, "NT").values[0], t);
    return *this;
  }
  // The record number 7 is arbitrary but fixed; KeepLevelPenRecordAndClass expects it back. If no
  // shape comes, the test is marked failed and goes on with a default Shape instead of reading an
  // empty optional.
  Shape shape(shapes::Reading reading = {}) const {
    std::optional<Shape> s = shapes::shapeof(bytes, 7, reading);
    EXPECT_TRUE(s.has_value());
    return s.value_or(Shape{});
  }

 private:
  Picture& set(fields::Table table, std::string_view key, double v0, double v1) {
    const fields::Line& line = fields::keyed(table, key);
    fields::setnumber(bytes, line.values[0], v0);
    // A field with a second value gets v1 even when the caller left it out, so it is then set to
    // 0; a field of one value, such as LV, ignores v1.
    if (line.count > 1) fields::setnumber(bytes, line.values[1], v1);
    return *this;
  }
};

// The size is asserted first because the loop indexes both lists. A failed ASSERT leaves this
// helper, not the test that called it.
void expectpoints(const Shape& s, const std::vector<Point>& want) {
  ASSERT_EQ(s.points.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(s.points[i].x, want[i].x, eps) << "point " << i;
    EXPECT_NEAR(s.points[i].y, want[i].y, eps) << "point " << i;
  }
}

// The line's end is IN + DL: (1 + 3, 2 - 4) = (4, -2).
TEST(Shapes, KeepLevelPenRecordAndClass) {
  Shape s = Picture(LINEO).attr("LV", 250).attr("PN", 17).attr("IN", 1, 2).field("DL", 3, -4).shape();
  EXPECT_EQ(s.kind, Kind::line);
  EXPECT_EQ(s.level, 250);
  EXPECT_EQ(s.pen, 17);
  EXPECT_EQ(s.record, 7);
  EXPECT_EQ(s.objectclass, LINEO);
  expectpoints(s, {{1, 2}, {4, -2}});
}

TEST(Shapes, OnlyPictureObjects) {
  uint8_t settings[128] = {};
  setstatus(settings, SAV1DATA);
  EXPECT_FALSE(shapes::shapeof(settings, 1).has_value());
}

// At pi/6 the offset (2, 0) turns into (sqrt 3, 1) and (0, 3) into (-1.5, 1.5 sqrt 3); the third
// corner is IN plus both. The last case repeats pi/2 with markers set and expects the upright
// corners.
TEST(Shapes, RectangleTurnsAboutItsInsertionPoint) {
  struct Case {
    double rotation;
    bool markers;
    std::vector<Point> corners;
  } cases[] = {
      {0, false, {{1, 1}, {3, 1}, {3, 4}, {1, 4}}},
      {pi / 2, false, {{1, 1}, {1, 3}, {-2, 3}, {-2, 1}}},
      {pi, false, {{1, 1}, {-1, 1}, {-1, -2}, {1, -2}}},
      {pi / 6, false, {{1, 1}, {1 + std::sqrt(3.0), 2}, {1 + std::sqrt(3.0) - 1.5, 2 + 1.5 * std::sqrt(3.0)},
                       {1 - 1.5, 1 + 1.5 * std::sqrt(3.0)}}},
      {pi / 2, true, {{1, 1}, {3, 1}, {3, 4}, {1, 4}}},  // markers: RT unused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    Shape s = Picture(RECTANGLE).attr("IN", 1, 1).attr("RT", c.rotation).field("DL", 2, 3).shape({c.markers});
    EXPECT_EQ(s.kind, Kind::polyline);
    EXPECT_TRUE(s.closed);
    expectpoints(s, c.corners);
  }
}

// Clockwise cases expect start and sweep of the same path run counter-clockwise: from 0 to pi/2
// clockwise is the three quarters that start at pi/2. Equal angles keep their start, 1, and sweep
// a full turn.
TEST(Shapes, EllipseArcs) {
  struct Case {
    double from, to;
    bool clockwise;
    double start, sweep;
  } cases[] = {
      {0, pi / 2, false, 0, pi / 2},
      {0, pi / 2, true, pi / 2, 3 * pi / 2},
      {pi / 2, 0, true, 0, pi / 2},
      {3 * pi / 2, pi / 2, false, 3 * pi / 2, pi},  // across angle 0
      {1, 1, false, 1, twopi},                      // equal: the whole ellipse
      {1, 1, true, 1, twopi},
      {0, twopi, false, 0, twopi},                  // a whole turn apart
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " " << c.to << " " << c.clockwise);
    Shape s = Picture(ELLIPSE).attr("IN", 5, 6).attr("RT", 0.5).field("AX", 3, 2).field("AN", c.from, c.to)
                  .field("CK", c.clockwise).shape();
    ASSERT_EQ(s.kind, Kind::arc);
    EXPECT_NEAR(s.arc.start, c.start, eps);
    EXPECT_NEAR(s.arc.sweep, c.sweep, eps);
    // An exact comparison on purpose: whole() tests against twopi itself, so a sweep merely close
    // to it would not do.
    EXPECT_EQ(s.arc.whole(), c.sweep == twopi);
    EXPECT_EQ(s.arc.centre.x, 5);
    EXPECT_EQ(s.arc.centre.y, 6);
    EXPECT_EQ(s.arc.rx, 3);
    EXPECT_EQ(s.arc.ry, 2);
    EXPECT_EQ(s.arc.rotation, 0.5);
  }
}

// at(0) is the offset (2, 0), turned to (0, 2) and moved to (1, 3); at(pi/2) is (0, 1), turned to
// (-1, 0) and moved to (0, 1).
TEST(Shapes, EllipsePointsTurnWithRotation) {
  Shape s = Picture(ELLIPSE).attr("IN", 1, 1).attr("RT", pi / 2).field("AX", 2, 1).shape();
  Point p = s.arc.at(0), q = s.arc.at(pi / 2);
  EXPECT_NEAR(p.x, 1, eps);  // the x semi-axis now points up
  EXPECT_NEAR(p.y, 3, eps);
  EXPECT_NEAR(q.x, 0, eps);
  EXPECT_NEAR(q.y, 1, eps);
}

// With axes 2 and 1, a quarter in 3 steps has its inner points at pi/6, (2h, 0.5), and at pi/3,
// (1, h). The clockwise cases expect the points in reverse travel, starting from the first angle.
// SD 0 is raised to 3 steps, at 0, 120 and 240 degrees.
TEST(Shapes, EllipsePolygonForm) {
  double h = std::sqrt(3.0) / 2;
  struct Case {
    double from, to;
    bool clockwise;
    int steps;
    bool closed;
    std::vector<Point> points;
  } cases[] = {
      {0, 0, false, 4, true, {{2, 0}, {0, 1}, {-2, 0}, {0, -1}}},
      {0, 0, true, 4, true, {{2, 0}, {0, -1}, {-2, 0}, {0, 1}}},
      {0, pi / 2, false, 3, false, {{2, 0}, {2 * h, 0.5}, {1, h}, {0, 1}}},
      {pi / 2, 0, true, 3, false, {{0, 1}, {1, h}, {2 * h, 0.5}, {2, 0}}},
      {0, 0, false, 0, true, {{2, 0}, {-1, h}, {-1, -h}}},  // fewer than 3 steps: 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " " << c.to << " " << c.clockwise << " " << c.steps);
    Shape s = Picture(ELLIPSE).field("AX", 2, 1).field("AN", c.from, c.to).field("CK", c.clockwise)
                  .field("PG", 1).field("SD", c.steps).shape();
    ASSERT_EQ(s.kind, Kind::polyline);
    EXPECT_EQ(s.closed, c.closed);
    expectpoints(s, c.points);
  }
}

// The first WH value, 99, must not turn up as the height. The bytes 0x82 and 0x9b lie outside
// ASCII and must come through unconverted.
TEST(Shapes, Words) {
  struct Case {
    double height, rotation;
    bool markers;
    double wantheight, wantrotation;
  } cases[] = {
      {2.5, 0.25, false, 2.5, 0.25},
      {0, 1, false, 0, 1},     // no height of its own
      {-3, 1, false, 0, 1},
      {2.5, 0.25, true, 2.5, 0},
  };
  for (const Case& c : cases) {
    Shape s = Picture(WORDS).attr("IN", -1, 2).attr("RT", c.rotation).field("WH", 99, c.height)
                  .text("Caf\x82 \x9b").shape({c.markers});
    ASSERT_EQ(s.kind, Kind::text);
    expectpoints(s, {{-1, 2}});
    EXPECT_EQ(s.height, c.wantheight);
    EXPECT_EQ(s.rotation, c.wantrotation);
    EXPECT_EQ(s.text, "Caf\x82 \x9b");
  }
}

// The three Bezier offsets each count from IN, not from the point before: D2 (3, 2) gives (4, 3).
TEST(Shapes, BezierAndPoint) {
  Shape b = Picture(BEZIER).attr("IN", 1, 1).field("D1", 1, 2).field("D2", 3, 2).field("ED", 4, 0).shape();
  EXPECT_EQ(b.kind, Kind::cubic);
  expectpoints(b, {{1, 1}, {2, 3}, {4, 3}, {5, 1}});
  Shape p = Picture(POINT).attr("IN", 8, 9).shape();
  EXPECT_EQ(p.kind, Kind::point);
  expectpoints(p, {{8, 9}});
}

// An ellipse and a Bezier under `markers` keep their class code, so classname() can still name
// what the marker stands for.
TEST(Shapes, MarkersForObjectsWithoutAReading) {
  struct Case {
    int code;
    bool markers;
    const char* name;
  } cases[] = {
      {LINDIM, false, "LINDIM"}, {ANGDIM, false, "ANGDIM"}, {SYMB, false, "SYMB"},
      {0, false, "unknown"},     {12, false, "unknown"},    {ELLIPSE, true, "ELLIPSE"},
      {BEZIER, true, "BEZIER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p(c.code);
    p.attr("IN", 3, 4);
    Shape s = p.shape({c.markers});
    EXPECT_EQ(s.kind, Kind::marker);
    EXPECT_EQ(s.objectclass, c.code);
    EXPECT_STREQ(shapes::classname(s.objectclass), c.name);
    expectpoints(s, {{3, 4}});
  }
}

// The limit itself, 1e15, is still drawable. The second line has a good start but its end at 2e15
// fails; the ellipse fails on 9e14 + 2e14 although centre and axis pass singly. An infinite text
// height does not fail, since the reading has already made it 0.
TEST(Shapes, Drawable) {
  double nan = std::nan("");
  EXPECT_TRUE(shapes::drawable(Picture(LINEO).attr("IN", 1e15, -1e15).shape()));
  EXPECT_FALSE(shapes::drawable(Picture(LINEO).attr("IN", nan, 0).shape()));
  EXPECT_FALSE(shapes::drawable(Picture(LINEO).field("DL", 0, 2e15).shape()));
  EXPECT_FALSE(shapes::drawable(Picture(ELLIPSE).attr("IN", 9e14, 0).field("AX", 2e14, 1).shape()));
  EXPECT_FALSE(shapes::drawable(Picture(ELLIPSE).field("AN", nan, 0).shape()));
  Shape tall = Picture(WORDS).field("WH", 0, INFINITY).shape();  // drawn at the default size
  EXPECT_TRUE(shapes::drawable(tall));
  EXPECT_EQ(tall.height, 0);
  EXPECT_FALSE(shapes::drawable(Picture(WORDS).attr("RT", nan).shape()));
}

// The text "abc" of height 2 is 3 * 0.6 * 2 = 3.6 wide, so from x = 1 it ends at 4.6; without a
// height it is the single point (1, 1). The standing ellipse has half extents 1 and 2 about (10,
// 0). The straight Bezier has a and b both 0, so no turning point is sought and its ends give the
// box.
TEST(Shapes, Extents) {
  struct Case {
    Shape shape;
    shapes::Box want;
  } cases[] = {
      // A quarter of the unit circle.
      {Picture(ELLIPSE).field("AX", 1, 1).field("AN", 0, pi / 2).shape(), {0, 0, 1, 1}},
      // The quarter from 45 to 135 degrees reaches its top inside.
      {Picture(ELLIPSE).field("AX", 1, 1).field("AN", pi / 4, 3 * pi / 4).shape(),
       {-std::sqrt(0.5), std::sqrt(0.5), std::sqrt(0.5), 1}},
      // A whole ellipse standing up.
      {Picture(ELLIPSE).attr("IN", 10, 0).attr("RT", pi / 2).field("AX", 2, 1).shape(), {9, -2, 11, 2}},
      // A cubic's box is that of the curve: its highest point, 20/9, at t = 1/3
      // lies well below its first control point.
      {Picture(BEZIER).field("D1", 1, 5).field("ED", 2, 0).shape(), {0, 0, 2, 20.0 / 9}},
      // A straight one (its coefficient of t squared 0).
      {Picture(BEZIER).field("D1", 1, 1).field("D2", 2, 2).field("ED", 3, 3).shape(), {0, 0, 3, 3}},
      // A text of its own height: 0.6 of the height a character.
      {Picture(WORDS).attr("IN", 1, 1).field("WH", 0, 2).text("abc").shape(), {1, 1, 4.6, 3}},
      {Picture(WORDS).attr("IN", 1, 1).text("abc").shape(), {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    shapes::Box b = shapes::extentof(c.shape);
    EXPECT_NEAR(b.minx, c.want.minx, eps);
    EXPECT_NEAR(b.miny, c.want.miny, eps);
    EXPECT_NEAR(b.maxx, c.want.maxx, eps);
    EXPECT_NEAR(b.maxy, c.want.maxy, eps);
  }
}

// Serves both kinds of count record: the header takes height and width, a polygon record its
// number of corners and its colour.
std::array<uint8_t, 8> counts(int16_t a, int16_t b) {
  std::array<uint8_t, 8> r{};
  store<int16_t>(r.data(), 0, a);
  store<int16_t>(r.data(), 2, b);
  return r;
}

// Corner records hold no mark of their kind; ShadePolygons knows them by their place after a
// polygon record.
std::array<uint8_t, 8> corner(float x, float y) {
  std::array<uint8_t, 8> r{};
  store<float>(r.data(), 0, x);
  store<float>(r.data(), 4, y);
  return r;
}

// Record 0 is the header, 1 opens three corners in colour 5, 5 opens one corner in colour -2, and
// 7, with count 0, is the end. The two records after it would open another polygon if they were
// read; finish() returning false shows that they were not.
TEST(Shapes, ShadePolygons) {
  std::vector<std::array<uint8_t, 8>> records = {
      counts(350, 640), counts(3, 5),   corner(0, 0), corner(10, 0),   corner(10, 5),
      counts(1, -2),    corner(7, 7),   counts(0, 0), counts(2, 9),    corner(1, 1),
  };
  shapes::ShadePolygons polygons;
  std::vector<Shape> got;
  for (const auto& r : records) {
    // The copy is made at once, because the next polygon record clears and refills the object
    // behind polygon().
    if (polygons.add(r.data())) got.push_back(polygons.polygon());
  }
  EXPECT_TRUE(polygons.ended());
  EXPECT_FALSE(polygons.finish());
  EXPECT_EQ(polygons.height(), 350);
  EXPECT_EQ(polygons.width(), 640);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, Kind::polygon);
  EXPECT_EQ(got[0].pen, 5);
  EXPECT_EQ(got[0].level, 1);
  EXPECT_EQ(got[0].record, 1);
  expectpoints(got[0], {{0, 0}, {10, 0}, {10, 5}});
  EXPECT_EQ(got[1].pen, -2);
  EXPECT_EQ(got[1].record, 5);
  expectpoints(got[1], {{7, 7}});

  // A file that ends inside a polygon: finish() gives what it has.
  shapes::ShadePolygons cut;
  // The polygon record promises four corners and two follow, so no call completes it and each
  // add() returns false.
  for (const auto& r : {counts(1, 1), counts(4, 3), corner(1, 2), corner(3, 4)}) EXPECT_FALSE(cut.add(r.data()));
  EXPECT_FALSE(cut.ended());
  ASSERT_TRUE(cut.finish());
  expectpoints(cut.polygon(), {{1, 2}, {3, 4}});
}

}  // namespace
