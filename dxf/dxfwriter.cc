/*
 * Converts a source of records to a DXF file in two passes, because the header and the tables come
 * before the entities yet depend on them. The first pass fills a Survey with the levels used, the
 * extents and the number of entities; Writer::head writes from it all that precedes the entities.
 * The second pass sends the same shapes to Writer::shape, and finish adds the closing objects. A
 * record handler turns records into shapes for whichever sink the pass uses, so both passes must
 * yield the same shapes in the same order.
 */
#include "dxf/dxfwriter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <tuple>
#include <utility>
#include <vector>

#include "draw2d/layout2d.h"
#include "dxf/colour.h"
#include "dxf/groups.h"
#include "geom/geom.h"
#include "interchange/fieldtext.h"

namespace dxf {

namespace {

using shapes::Kind;
using shapes::Point;
using shapes::Shape;

// The handles of the fixed objects of the file; the layers' and the
// entities' follow.
enum Handle : uint64_t {
  // Handles must be unique within the file. The fixed ones stay below 0x100, the 256 possible
  // layers take 0x100 to 0x1FF, and the entities count up from 0x200, so a new fixed object needs
  // a free value below firstlayer.
  blockrecords = 0x1, layers = 0x2, styles = 0x3, ltypes = 0x5, views = 0x6, ucss = 0x7, vports = 0x8,
  appids = 0x9, dimstyles = 0xA, rootdictionary = 0xC, groupdictionary = 0xD, layer0 = 0x10,
  standardstyle = 0x11, acadapp = 0x12, tarvoapp = 0x13, byblock = 0x14, bylayer = 0x15, continuous = 0x16,
  layoutdictionary = 0x1A, paperrecord = 0x1B, paperblock = 0x1C, paperend = 0x1D, paperlayout = 0x1E,
  modelrecord = 0x1F, modelblock = 0x20, modelend = 0x21, modellayout = 0x22, standarddimstyle = 0x27,
  activevport = 0x29, firstlayer = 0x100, firstentity = 0x200,
};

constexpr int ellipsepoints = 64;  // the polyline of an ellipse too flat for an ELLIPSE

// What the records of one pass come to: each drawable shape and, for a
// marker, its record.
using ShapeSink = std::function<void(const Shape&, const uint8_t*)>;

// A drawing's records as shapes.
class DrawingShapes final : public shapes::RecordHandler {
 public:
  // Keeps references only: the reading, the report and the sink must outlive the pass. A handler
  // serves one pass, as its count of records starts at 0.
  DrawingShapes(const shapes::Reading& reading, Report& report, bool first, const ShapeSink& sink)
      : reading_(reading), report_(report), first_(first), sink_(sink) {}

  bool record(const uint8_t* r) override {
    // Counts every record, also those that give no shape, so the number is the record's place in
    // the file.
    int64_t number = records_++;
    if (first_ && number == 0 && draw2d::statusof(r) != draw2d::SAV0DATA) report_.badfirst = true;
    std::optional<Shape> s = shapes::shapeof(r, number, reading_);
    if (!s) return true;
    if (!shapes::drawable(*s)) {
      // Only the first pass counts, since the second meets the same records again.
      if (first_) ++report_.skipped;
      return true;
    }
    sink_(*s, r);
    return true;
  }

 private:
  const shapes::Reading& reading_;
  Report& report_;
  bool first_;
  const ShapeSink& sink_;
  int64_t records_ = 0;
};

// A shade file's records as shapes.
class ShadeShapes final : public shapes::RecordHandler {
 public:
  ShadeShapes(Report& report, bool first, const ShapeSink& sink) : report_(report), first_(first), sink_(sink) {}

  // Hands on a polygon as soon as `add` reports one complete, and returns false once the end has
  // been met, which stops the pass.
  bool record(const uint8_t* r) override {
    if (polygons_.add(r)) polygon();
    return !polygons_.ended();
  }
  // To be called after the pass: the last polygon may still be open when the records run out.
  // Records that stop without the end mark are noted in the first pass only.
  void finish() {
    if (polygons_.finish()) polygon();
    if (first_ && !polygons_.ended()) report_.endsearly = true;
  }

 private:
  void polygon() {
    const Shape& s = polygons_.polygon();
    if (!shapes::drawable(s)) {
      if (first_) ++report_.skipped;
      return;
    }
    // There is no single record behind a polygon; only the extended data of markers needs one.
    sink_(s, nullptr);
  }

  Report& report_;
  bool first_;
  const ShapeSink& sink_;
  shapes::ShadePolygons polygons_;
};

// What the header and the tables need, found in the first pass.
struct Survey {
  bool levels[256] = {};
  shapes::Box box;
  uint64_t entities = 0;

  // A text height for texts that have none: an eightieth of the longer side of the extents.
  // Extents of 40 by 20 give 0.5; without extents, or with all shapes on one point, it is 1.
  double defaultheight() const {
    if (box.empty()) return 1;
    double side = std::max(box.maxx - box.minx, box.maxy - box.miny);
    return side > 0 ? side / 80 : 1;
  }
};

// How many entities a shape becomes.
uint64_t entitiesof(const Shape& s) { return s.kind == Kind::polygon && s.points.size() >= 3 ? 2 : 1; }

std::string layername(int level) { return "LEVEL-" + std::to_string(level); }

class Writer {
 public:
  // The survey is held by reference and must be complete by now. The layer names are made once, as
  // each entity needs one.
  Writer(File& file, const Survey& survey) : g_(file), survey_(survey) {
    for (int level = 0; level < 256; ++level) names_[level] = layername(level);
  }

  // Comes once, before any shape, and leaves the ENTITIES section open for them; finish closes it.
  void head() {
    section("HEADER");
    variable("$ACADVER");
    g_.name(1, "AC1015");
    variable("$DWGCODEPAGE");
    g_.name(3, "ANSI_1252");
    variable("$INSBASE");
    g_.point(10, 0, 0);
    shapes::Box box = survey_.box;
    // A file without shapes gets extents at the origin.
    if (box.empty()) box = {0, 0, 0, 0};
    variable("$EXTMIN");
    g_.point(10, box.minx, box.miny);
    variable("$EXTMAX");
    g_.point(10, box.maxx, box.maxy);
    variable("$LIMMIN");
    g_.point(10, box.minx, box.miny, false);
    variable("$LIMMAX");
    g_.point(10, box.maxx, box.maxy, false);
    variable("$TEXTSTYLE");
    g_.name(7, "Standard");
    variable("$CLAYER");
    g_.name(8, "0");
    variable("$HANDSEED");
    // The next free handle, above all those in use: three entities take 0x200 to 0x202 and the
    // seed is 0x203.
    g_.handle(5, firstentity + survey_.entities);
    endsection();
    section("CLASSES");
    endsection();
    tables(box);
    blocks();
    section("ENTITIES");
  }

  // Writes one shape as its entities. `record` is read for a marker alone and must not be null
  // there.
  void shape(const Shape& s, const uint8_t* record) {
    switch (s.kind) {
      case Kind::line:
        line(s, s.points[0], s.points[1]);
        break;
      case Kind::polyline:
        polyline(s, s.points, s.closed);
        break;
      case Kind::arc:
        ellipse(s);
        break;
      case Kind::cubic:
        spline(s);
        break;
      case Kind::text:
        text(s);
        break;
      case Kind::point:
        point(s, s.points[0]);
        break;
      case Kind::marker:
        point(s, s.points[0]);
        xdata(s, record);
        break;
      case Kind::polygon:
        // A hatch needs an area, so two corners become a line and a single one a point. The
        // outline goes with the fill in the same colour.
        if (s.points.size() >= 3) {
          hatch(s);
          polyline(s, s.points, true);
        } else if (s.points.size() == 2) {
          line(s, s.points[0], s.points[1]);
        } else {
          point(s, s.points[0]);
        }
        break;
    }
  }

  // Ends the ENTITIES section that head opened, so it must follow the last shape. The result is
  // that of the final flush.
  bool finish() {
    endsection();
    objects();
    g_.name(0, "EOF");
    return g_.flush();
  }

  bool failed() const { return g_.error() != 0; }
  int error() const { return g_.error(); }

 private:
  void section(const char* name) {
    g_.name(0, "SECTION");
    g_.name(2, name);
  }
  void endsection() { g_.name(0, "ENDSEC"); }
  void variable(const char* name) { g_.name(9, name); }

  // The start of a table and of one of its records.
  void table(const char* name, uint64_t handle, int entries) {
    g_.name(0, "TABLE");
    g_.name(2, name);
    g_.handle(5, handle);
    g_.handle(330, 0);
    g_.name(100, "AcDbSymbolTable");
    // The number of entries has to be given before they are written, so callers count them
    // beforehand.
    g_.integer(70, entries);
  }
  // The groups common to the records of most tables; the caller adds the record's own groups
  // straight after.
  void entry(const char* type, uint64_t handle, uint64_t owner, const char* subclass) {
    g_.name(0, type);
    g_.handle(5, handle);
    g_.handle(330, owner);
    g_.name(100, "AcDbSymbolTableRecord");
    g_.name(100, subclass);
  }
  void endtable() { g_.name(0, "ENDTAB"); }

  void tables(const shapes::Box& box) {
    section("TABLES");
    // The active viewport shows the extents.
    table("VPORT", vports, 1);
    entry("VPORT", activevport, vports, "AcDbViewportTableRecord");
    g_.name(2, "*Active");
    g_.integer(70, 0);
    g_.point(10, 0, 0, false);
    g_.point(11, 1, 1, false);
    g_.point(12, (box.minx + box.maxx) / 2, (box.miny + box.maxy) / 2, false);
    g_.point(13, 0, 0, false);
    g_.point(14, 1, 1, false);
    g_.point(15, 1, 1, false);
    g_.point(16, 0, 0);
    g_.point(17, 0, 0);
    double width = box.maxx - box.minx, height = box.maxy - box.miny;
    // The window is 1.5 times as wide as high, so a wide drawing sets the height through its
    // width. Extents of 300 by 100 need 200, and with a tenth to spare 220.
    double viewheight = std::max(height, width / 1.5) * 1.1;
    // A drawing without size would give a view of height 0.
    g_.real(40, viewheight > 0 ? viewheight : 1);
    g_.real(41, 1.5);
    g_.real(42, 50);
    g_.real(43, 0);
    g_.real(44, 0);
    g_.real(50, 0);
    g_.real(51, 0);
    g_.integer(71, 0);
    g_.integer(72, 100);
    g_.integer(73, 1);
    g_.integer(74, 3);
    g_.integer(75, 0);
    g_.integer(76, 0);
    g_.integer(77, 0);
    g_.integer(78, 0);
    endtable();

    table("LTYPE", ltypes, 3);
    for (auto [handle, name, description] : {std::tuple{byblock, "ByBlock", ""}, {bylayer, "ByLayer", ""},
                                              {continuous, "Continuous", "Solid line"}}) {
      entry("LTYPE", handle, ltypes, "AcDbLinetypeTableRecord");
      g_.name(2, name);
      g_.integer(70, 0);
      g_.name(3, description);
      g_.integer(72, 65);
      g_.integer(73, 0);
      g_.real(40, 0);
    }
    endtable();

    // Layer 0 is always present and comes on top of the levels used: levels 1, 3, 7 and 250 make
    // five entries.
    int used = 0;
    for (bool level : survey_.levels) used += level ? 1 : 0;
    table("LAYER", layers, used + 1);
    layer(layer0, "0");
    for (int level = 0; level < 256; ++level) {
      // Level 250 gets the handle 0x1FA; even level 255 stays below firstentity.
      if (survey_.levels[level]) layer(firstlayer + static_cast<uint64_t>(level), layername(level));
    }
    endtable();

    table("STYLE", styles, 1);
    entry("STYLE", standardstyle, styles, "AcDbTextStyleTableRecord");
    g_.name(2, "Standard");
    g_.integer(70, 0);
    // A fixed height of 0 leaves the height to each TEXT.
    g_.real(40, 0);
    g_.real(41, 1);
    g_.real(50, 0);
    g_.integer(71, 0);
    g_.real(42, survey_.defaultheight());
    g_.name(3, "txt");
    g_.name(4, "");
    endtable();

    table("VIEW", views, 0);
    endtable();
    table("UCS", ucss, 0);
    endtable();

    // The extended data of the markers names TARVO, and a DXF application name has to be
    // registered here before it is used.
    table("APPID", appids, 2);
    for (auto [handle, name] : {std::pair{acadapp, "ACAD"}, {tarvoapp, "TARVO"}}) {
      entry("APPID", handle, appids, "AcDbRegAppTableRecord");
      g_.name(2, name);
      g_.integer(70, 0);
    }
    endtable();

    table("DIMSTYLE", dimstyles, 1);
    g_.name(100, "AcDbDimStyleTable");
    // Written out instead of through entry, because a DIMSTYLE record has its handle under group
    // 105 and not 5.
    g_.name(0, "DIMSTYLE");
    g_.handle(105, standarddimstyle);
    g_.handle(330, dimstyles);
    g_.name(100, "AcDbSymbolTableRecord");
    g_.name(100, "AcDbDimStyleTableRecord");
    g_.name(2, "Standard");
    g_.integer(70, 0);
    endtable();

    table("BLOCK_RECORD", blockrecords, 2);
    // Block record and layout point at each other: group 340 here names the layout, and the
    // layout's last group 330 in objects names the record. The two lists must pair them alike.
    for (auto [handle, name, layout] : {std::tuple{modelrecord, "*Model_Space", modellayout},
                                        {paperrecord, "*Paper_Space", paperlayout}}) {
      entry("BLOCK_RECORD", handle, blockrecords, "AcDbBlockTableRecord");
      g_.name(2, name);
      g_.handle(340, layout);
    }
    endtable();
    endsection();
  }

  void layer(uint64_t handle, const std::string& name) {
    entry("LAYER", handle, layers, "AcDbLayerTableRecord");
    g_.name(2, name);
    g_.integer(70, 0);
    // The layer's colour does not show on the entities, which each carry their own.
    g_.integer(62, 7);
    g_.name(6, "Continuous");
  }

  void blocks() {
    section("BLOCKS");
    // Both blocks stay empty: the drawing's entities stand in the ENTITIES section and name the
    // model space record as their owner.
    for (auto [record, block, end, name, paper] : {std::tuple{modelrecord, modelblock, modelend, "*Model_Space", false},
                                                   {paperrecord, paperblock, paperend, "*Paper_Space", true}}) {
      g_.name(0, "BLOCK");
      g_.handle(5, block);
      g_.handle(330, record);
      g_.name(100, "AcDbEntity");
      // Group 67 marks what belongs to paper space; without it an entity is in model space.
      if (paper) g_.integer(67, 1);
      g_.name(8, "0");
      g_.name(100, "AcDbBlockBegin");
      g_.name(2, name);
      g_.integer(70, 0);
      g_.point(10, 0, 0);
      g_.name(3, name);
      g_.name(1, "");
      g_.name(0, "ENDBLK");
      g_.handle(5, end);
      g_.handle(330, record);
      g_.name(100, "AcDbEntity");
      if (paper) g_.integer(67, 1);
      g_.name(8, "0");
      g_.name(100, "AcDbBlockEnd");
    }
    endsection();
  }

  void objects() {
    section("OBJECTS");
    // The root dictionary has to be the first object. It leads to the other two dictionaries, and
    // the layout dictionary to the two layouts.
    g_.name(0, "DICTIONARY");
    g_.handle(5, rootdictionary);
    g_.handle(330, 0);
    g_.name(100, "AcDbDictionary");
    g_.integer(281, 1);
    g_.name(3, "ACAD_GROUP");
    g_.handle(350, groupdictionary);
    g_.name(3, "ACAD_LAYOUT");
    g_.handle(350, layoutdictionary);
    g_.name(0, "DICTIONARY");
    g_.handle(5, groupdictionary);
    g_.handle(330, rootdictionary);
    g_.name(100, "AcDbDictionary");
    g_.integer(281, 1);
    g_.name(0, "DICTIONARY");
    g_.handle(5, layoutdictionary);
    g_.handle(330, rootdictionary);
    g_.name(100, "AcDbDictionary");
    g_.integer(281, 1);
    g_.name(3, "Layout1");
    g_.handle(350, paperlayout);
    g_.name(3, "Model");
    g_.handle(350, modellayout);
    // The names must equal the keys under which the layout dictionary lists these handles.
    for (auto [handle, name, order, record] : {std::tuple{modellayout, "Model", 0, modelrecord},
                                               {paperlayout, "Layout1", 1, paperrecord}}) {
      g_.name(0, "LAYOUT");
      g_.handle(5, handle);
      g_.handle(330, layoutdictionary);
      g_.name(100, "AcDbPlotSettings");
      g_.name(1, "");
      g_.name(2, "none_device");
      g_.name(4, "");
      g_.name(6, "");
      for (int code : {40, 41, 42, 43, 44, 45, 46, 47, 48, 49}) g_.real(code, 0);
      g_.real(140, 0);
      g_.real(141, 0);
      g_.real(142, 1);
      g_.real(143, 1);
      g_.integer(70, 688);
      g_.integer(72, 0);
      g_.integer(73, 0);
      g_.integer(74, 5);
      g_.name(7, "");
      g_.integer(75, 16);
      g_.real(147, 1);
      g_.real(148, 0);
      g_.real(149, 0);
      g_.name(100, "AcDbLayout");
      g_.name(1, name);
      g_.integer(70, 1);
      g_.integer(71, order);
      g_.point(10, 0, 0, false);
      g_.point(11, 12, 9, false);
      g_.point(12, 0, 0);
      g_.point(14, 0, 0);
      g_.point(15, 0, 0);
      g_.real(146, 0);
      g_.point(13, 0, 0);
      g_.point(16, 1, 0);
      g_.point(17, 0, 1);
      g_.integer(76, 0);
      // This second group 330 belongs to the layout's own part and names its block record; the
      // first one named the owner.
      g_.handle(330, record);
    }
    endsection();
  }

  // The colour index and the true colour of a pen, found once for each of
  // the palette's few colours.
  std::pair<int, uint32_t> colourof(int pen) {
    // The search goes by colour and not by pen, so pens of the same colour share one entry.
    uint32_t colour = truecolour(pen);
    for (const auto& [rgb, index] : colours_) {
      if (rgb == colour) return {index, colour};
    }
    // A miss costs a comparison with the whole table of indices, which is why the result is kept.
    int index = nearestindex(colour);
    colours_.push_back({colour, index});
    return {index, colour};
  }

  // The groups that every entity starts with.
  void entity(const char* type, const Shape& s, const char* subclass) {
    g_.name(0, type);
    // Each entity takes its handle here. An entity that entitiesof does not count would push the
    // handles up to or past $HANDSEED.
    g_.handle(5, next_++);
    g_.handle(330, modelrecord);
    g_.name(100, "AcDbEntity");
    // The same mask as in the survey, so the layer named here is in the LAYER table.
    g_.name(8, names_[s.level & 255]);
    auto [index, colour] = colourof(s.pen);
    g_.integer(62, index);
    g_.integer(420, static_cast<long>(colour));
    g_.name(100, subclass);
  }

  void line(const Shape& s, Point a, Point b) {
    entity("LINE", s, "AcDbLine");
    g_.point(10, a.x, a.y);
    g_.point(11, b.x, b.y);
  }

  void point(const Shape& s, Point p) {
    entity("POINT", s, "AcDbPoint");
    g_.point(10, p.x, p.y);
  }

  void polyline(const Shape& s, const std::vector<Point>& points, bool closed) {
    entity("LWPOLYLINE", s, "AcDbPolyline");
    // The count must match the vertices written below; a closed polyline does not repeat its first
    // one.
    g_.integer(90, static_cast<long>(points.size()));
    g_.integer(70, closed ? 1 : 0);
    g_.real(43, 0);
    for (const Point& p : points) g_.point(10, p.x, p.y, false);
  }

  void ellipse(const Shape& s) {
    const shapes::Arc& a = s.arc;
    double rx = std::fabs(a.rx), ry = std::fabs(a.ry);
    // The path's ends as parameters of the ellipse of positive semi-axes: a
    // negative semi-axis mirrors the path, and a single mirror turns its
    // direction.
    auto mapped = [&](double t) {
      // Changing the sign of the x semi-axis is the same as changing that of the cosine, and
      // cos(pi - t) = -cos(t); for y, sin(-t) = -sin(t).
      if (a.rx < 0) t = pi - t;
      if (a.ry < 0) t = -t;
      return t;
    };
    double from = mapped(a.start), to = mapped(a.start + a.sweep);
    // A DXF ellipse runs counter-clockwise from its start to its end. One mirror reverses a
    // counter-clockwise path, so its ends change places; two mirrors make a half turn and keep the
    // direction.
    if ((a.rx < 0) != (a.ry < 0)) std::swap(from, to);
    double major = std::max(rx, ry), minor = std::min(rx, ry);
    // Both semi-axes are 0. This has to come before the division by `major`.
    if (major == 0) {
      point(s, a.centre);
      return;
    }
    if (minor / major < 1e-6) {
      // Too flat for an ELLIPSE: the polyline through its points.
      std::vector<Point> points;
      // A whole ellipse takes 64 points and is closed, as a 65th would repeat the first. An arc
      // takes 65, so that both of its ends are included.
      int steps = a.whole() ? ellipsepoints : ellipsepoints + 1;
      // Uses the arc's own angles, not the mapped ones: at() works on the arc with its signed
      // semi-axes.
      for (int i = 0; i < steps; ++i) points.push_back(a.at(a.start + a.sweep * i / ellipsepoints));
      polyline(s, points, a.whole());
      return;
    }
    // The major axis: the x semi-axis turned, or the y semi-axis, whose
    // parameters then lie a quarter turn earlier.
    double angle = a.rotation;
    // With semi-axes 5 and 20 the major axis is the y one. The parameter 1 then becomes 1 - pi / 2
    // = -0.57, which oneturn lifts to 5.71.
    if (ry > rx) {
      angle += pi / 2;
      from -= pi / 2;
      to -= pi / 2;
    }
    entity("ELLIPSE", s, "AcDbEllipse");
    g_.point(10, a.centre.x, a.centre.y);
    // The end of the major axis is given relative to the centre.
    g_.point(11, major * std::cos(angle), major * std::sin(angle));
    // The normal 0, 0, 1 of the plane: the point gives x and y only, and group 230 the z of 1.
    g_.point(210, 0, 0, false);
    g_.real(230, 1);
    g_.real(40, minor / major);
    // Written directly, because oneturn would bring both ends of a full turn to the same value.
    if (a.whole()) {
      g_.real(41, 0);
      g_.real(42, twopi);
    } else {
      auto oneturn = [](double t) {
        // fmod keeps the sign of t, so a negative remainder is lifted by a turn into the range
        // from 0 to twopi.
        t = std::fmod(t, twopi);
        return t < 0 ? t + twopi : t;
      };
      g_.real(41, oneturn(from));
      g_.real(42, oneturn(to));
    }
  }

  void spline(const Shape& s) {
    entity("SPLINE", s, "AcDbSpline");
    g_.point(210, 0, 0, false);
    g_.real(230, 1);
    g_.integer(70, 8);  // planar
    g_.integer(71, 3);
    // Eight knots for four control points of degree 3: 4 + 3 + 1.
    g_.integer(72, 8);
    g_.integer(73, 4);
    g_.integer(74, 0);
    g_.real(42, 1e-10);
    g_.real(43, 1e-10);
    // With each end knot repeated four times and none between them, the B-spline is the Bezier
    // curve of its four control points and runs from the first to the last.
    for (int knot : {0, 0, 0, 0, 1, 1, 1, 1}) g_.real(40, knot);
    for (const Point& p : s.points) g_.point(10, p.x, p.y);
  }

  void text(const Shape& s) {
    entity("TEXT", s, "AcDbText");
    g_.point(10, s.points[0].x, s.points[0].y);
    g_.real(40, s.height > 0 ? s.height : survey_.defaultheight());
    g_.text(1, s.text);
    // Brings the angle between -360 and 360 and keeps its sign: 7 radians, 401.07 degrees, become
    // 41.07.
    double degrees = std::fmod(shapes::degreesof(s.rotation), 360);
    // An angle of 0 is the default and may be left out.
    if (degrees != 0) g_.real(50, degrees);
    g_.name(7, "Standard");
    // TEXT repeats its subclass marker; the format expects the second one even with no groups
    // after it.
    g_.name(100, "AcDbText");
  }

  void hatch(const Shape& s) {
    entity("HATCH", s, "AcDbHatch");
    g_.point(10, 0, 0);
    g_.point(210, 0, 0, false);
    g_.real(230, 1);
    g_.name(2, "SOLID");
    g_.integer(70, 1);   // filled
    g_.integer(71, 0);   // not associative
    g_.integer(91, 1);   // one boundary path:
    g_.integer(92, 3);   // external, a polyline
    g_.integer(72, 0);   // without bulges
    g_.integer(73, 1);   // closed
    g_.integer(93, static_cast<long>(s.points.size()));
    // The first corner is not repeated at the end, since group 73 closes the path.
    for (const Point& p : s.points) g_.point(10, p.x, p.y, false);
    g_.integer(97, 0);
    g_.integer(75, 0);   // odd parity
    g_.integer(76, 1);   // a predefined pattern
    g_.integer(98, 0);
  }

  // A marker's object, as the interchange text writes it.
  void xdata(const Shape& s, const uint8_t* record) {
    // Extended data must follow the groups of its entity directly, so shape calls this right after
    // point. The application name opens it.
    g_.name(1001, "TARVO");
    g_.integer(1070, s.objectclass);
    std::string line;
    for (const fields::Line& l : draw2d::pictureattributes()) {
      // writeline appends, so the buffer is emptied for each line and its storage used again.
      line.clear();
      fields::writeline(line, l, record, draw2d::currentversion);
      g_.text(1000, line);
    }
    const draw2d::PictureClass* c = draw2d::pictureclass(s.objectclass);
    // A class that is not known has only its attributes written.
    if (c == nullptr) return;
    g_.text(1000, std::string("CL:") + c->section);
    for (const fields::Line& l : c->lines) {
      line.clear();
      fields::writeline(line, l, record, draw2d::currentversion);
      g_.text(1000, line);
    }
  }

  Groups g_;
  const Survey& survey_;
  std::string names_[256];  // the layers' names
  std::vector<std::pair<uint32_t, int>> colours_;  // true colours and their indices
  // Counts up in the order of writing and ends at the value promised as $HANDSEED.
  uint64_t next_ = firstentity;
};

// The two passes of a conversion; `handler` makes the pass's record
// handler for a sink, and `finish` ends a pass.
template <typename MakeHandler>
bool convert(shapes::RecordSource& source, File& out, Report& report, MakeHandler makehandler) {
  // Filled by `measure` and read by the writer, so it has to outlive both passes.
  Survey survey;
  ShapeSink measure = [&survey](const Shape& s, const uint8_t*) {
    survey.levels[s.level & 255] = true;
    survey.box.add(shapes::extentof(s));
    survey.entities += entitiesof(s);
  };
  // Counted before the pass runs, so a pass that fails is included.
  ++report.passes;
  if (!makehandler(source, true, measure)) {
    report.failure = source.failure();
    return false;
  }
  report.shortrecord = source.shortrecord();
  // Only now is the survey complete, and head already needs all of it. Nothing is written to `out`
  // if the first pass fails.
  Writer writer(out, survey);
  writer.head();
  ShapeSink write = [&writer](const Shape& s, const uint8_t* r) { writer.shape(s, r); };
  ++report.passes;
  if (!makehandler(source, false, write)) {
    report.failure = source.failure();
    return false;
  }
  // A reading error has returned by now; what is left to fail is the writing, whose error goes
  // into the report.
  bool done = writer.finish();
  report.writeerror = writer.error();
  return done;
}

}  // namespace

bool writedrawing(shapes::RecordSource& source, File& out, const shapes::Reading& reading, Report& report) {
  return convert(source, out, report, [&](shapes::RecordSource& src, bool first, const ShapeSink& sink) {
    // A new handler for each pass starts its count of records at 0 again.
    DrawingShapes handler(reading, report, first, sink);
    return src.pass(handler);
  });
}

bool writeshade(shapes::RecordSource& source, File& out, Report& report) {
  // Names what the report's counts refer to.
  report.things = "polygon";
  return convert(source, out, report, [&](shapes::RecordSource& src, bool first, const ShapeSink& sink) {
    ShadeShapes handler(report, first, sink);
    bool read = src.pass(handler);
    // Done in both passes, so that a polygon left open at the end is measured as well as written.
    // After a failed read nothing more is handed on.
    if (read) handler.finish();
    return read;
  });
}

}  // namespace dxf
