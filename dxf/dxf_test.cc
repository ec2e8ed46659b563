// DXF files of drawings and shade files, read back by a real, independent
// reader (ezdxf, through dxf/dxfcheck.py): its audit finds nothing to
// report or fix, and every entity has the layer, the colour and the
// coordinates of its object.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "draw2d/layout2d.h"
#include "draw2d/gen2d.h"
#include "dxf/colour.h"
#include "dxf/dxfwriter.h"
#include "geom/geom.h"
#include "shade/genshade.h"
#include "interchange/fieldtext.h"
#include "platform/file.h"
#include "shapes/palette.h"
#include "shapes/records.h"
#include "svg/svgtest.h"
#include "testkit/harness.h"

namespace {

using namespace draw2d;
using svgtest::Drawing;
using testkit::TempDir;

const std::string python = "/usr/bin/python3";
// SOURCE_DIR comes from the build as a string literal.
const std::string checker = std::string(SOURCE_DIR) + "/dxf/dxfcheck.py";

// One "entity" line of the checker's output; the "text" and "xdata" lines that follow it fill the
// last two members.
struct Entity {
  std::string type, layer;
  int aci = 0;
  // No 0xRRGGBB value is negative, so an entity whose colour was not read cannot match a pen.
  long truecolour = -1;
  long acidistance = 0, bestdistance = 0;  // of our colour index, and of the nearest, to the true colour
  std::vector<double> values;
  std::string text;                 // TEXT: the string, as JSON
  std::vector<std::string> xdata;   // "code value", the value as JSON
};

// What ezdxf makes of a DXF file.
struct Read {
  bool skipped = false;  // no ezdxf here
  std::string failure;   // what went wrong running the checker
  // The start of -1 makes a checker run without an "audit" line fail the comparisons with 0.
  int errors = -1, fixes = -1;
  std::vector<std::string> problems;
  std::string version, codepage;
  std::vector<double> extents;
  std::vector<std::string> layers, appids;
  std::vector<Entity> entities;
};

// Tries the import once per process and keeps the answer, so that each later readback costs no
// extra interpreter start.
bool haveezdxf() {
  static const bool have = [] {
    TempDir dir;
    return testkit::run(python, {"-c", "import ezdxf"}, dir.path()).status == 0;
  }();
  return have;
}

// Takes what is left of the line, so the fixed fields must be read from `in` first.
std::vector<std::string> words(std::istringstream& in) {
  std::vector<std::string> all;
  std::string w;
  while (in >> w) all.push_back(w);
  return all;
}

// Writes the DXF into a temporary directory, runs the checker on it and sorts its output lines by
// their first word. A failed run leaves `failure` filled and everything else at its defaults; a
// line with an unknown first word is passed over.
Read readback(const std::string& dxf) {
  Read r;
  if (!haveezdxf()) {
    r.skipped = true;
    return r;
  }
  TempDir dir;
  dir.write("file.dxf", dxf);
  testkit::Run got = testkit::run(python, {checker, "file.dxf"}, dir.path(), {}, 120);
  if (got.status != 0) {
    r.failure = got.err;
    return r;
  }
  std::istringstream lines(got.out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string what;
    in >> what;
    if (what == "audit") {
      in >> r.errors >> r.fixes;
    } else if (what == "problem") {
      r.problems.push_back(line);
    } else if (what == "version") {
      in >> r.version;
    } else if (what == "codepage") {
      in >> r.codepage;
    } else if (what == "extents") {
      for (const std::string& w : words(in)) r.extents.push_back(std::stod(w));
    } else if (what == "layers") {
      r.layers = words(in);
    } else if (what == "appids") {
      r.appids = words(in);
    } else if (what == "entity") {
      Entity e;
      in >> e.type >> e.layer >> e.aci >> e.truecolour >> e.acidistance >> e.bestdistance;
      for (const std::string& w : words(in)) e.values.push_back(std::stod(w));
      r.entities.push_back(e);
    } else if (what == "text" && !r.entities.empty()) {
      // The text is the rest of the line, not one word, since the JSON string may hold blanks. It
      // goes to the entity read last, so the order of the checker's lines matters.
      std::getline(in >> std::ws, r.entities.back().text);
    } else if (what == "xdata" && !r.entities.empty()) {
      std::string rest;
      std::getline(in >> std::ws, rest);
      r.entities.back().xdata.push_back(rest);
    }
  }
  return r;
}

// Converts in memory. Without a `report` from the caller the counts land in a local one and are
// dropped. The check is an EXPECT because an ASSERT needs a function that returns nothing.
std::string dxfofdrawing(const std::string& drawing, shapes::Reading reading = {}, shapes::Report* report = nullptr) {
  MemoryFile in(drawing), out;
  shapes::BinarySource source(in, recordsize);
  shapes::Report mine;
  EXPECT_TRUE(dxf::writedrawing(source, out, reading, report != nullptr ? *report : mine));
  return out.bytes();
}

std::string dxfofshade(const std::string& shade) {
  MemoryFile in(shade), out;
  // Shade records are 8 bytes long, unlike the recordsize of a drawing.
  shapes::BinarySource source(in, 8);
  shapes::Report report;
  EXPECT_TRUE(dxf::writeshade(source, out, report));
  return out.bytes();
}

// A macro rather than a function, because the skip and the ASSERT return from the function they
// stand in: here they must leave the test itself. Checks placed before it run even where ezdxf is
// missing.
#define READ_OR_SKIP(r)                                                                 \
  if ((r).skipped) GTEST_SKIP() << "ezdxf is missing (Debian: python3-ezdxf)";           \
  ASSERT_EQ((r).failure, "");                                                           \
  EXPECT_EQ((r).errors, 0) << testing::PrintToString((r).problems);                     \
  EXPECT_EQ((r).fixes, 0) << testing::PrintToString((r).problems)

void expectnear(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
  // The sizes must agree before the loop, which indexes `got` by the length of `want`.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " value " << i;
}

void expectvalues(const Entity& e, const std::vector<double>& want) { expectnear(e.values, want, e.type); }

void expectcolour(const Entity& e, int pen) {
  // Works out the palette's colour without dxf::truecolour, so that a mistake there would show.
  EXPECT_EQ(e.truecolour, static_cast<long>(std::strtol(shapes::colourof(pen) + 1, nullptr, 16))) << e.type;
  // The colour index is the nearest to it by the reader's own table of the
  // standard colours (ties and small differences of the tables aside).
  EXPECT_LE(e.acidistance, e.bestdistance + 12) << e.type << " pen " << pen << " index " << e.aci;
}

TEST(Dxf, EveryClassOnItsLayerInItsColourAtItsCoordinates) {
  // The rectangle below is turned by 0.5: its corners need this cosine and sine.
  const double c = std::cos(0.5), s = std::sin(0.5);
  Drawing d;
  d.picture(LINEO, {"IN: 1.25 -2.5", "DL: 10 20", "LV: 3", "PN: 2"})
      .picture(RECTANGLE, {"IN: 100 50", "DL: 40 10", "RT: 0.5", "LV: 7", "PN: 5"})
      .picture(ELLIPSE, {"IN: 10 10", "AX: 30 10", "AN: 0.25 2", "RT: 0.5", "PN: 31"})
      .picture(ELLIPSE, {"IN: -10 5", "AX: 5 20", "AN: 1 3", "CK: 1", "PN: 12"})
      .picture(ELLIPSE, {"IN: 0 0", "AX: 8 8"})
      .picture(BEZIER, {"IN: 5 5", "D1: 1 9", "D2: 7 9", "ED: 8 0", "LV: 250"})
      .picture(WORDS, {"IN: 3 4", "WH: 9 2.5", "RT: 1", "NT:Caf\x82 \x9b 5\xf8 \xe3r"})
      .picture(POINT, {"IN: -7 -8", "PN: 0"})
      .picture(LINDIM, {"IN: 60 70", "FX: 210 5", "PN: 40"});
  std::string drawing = d.bytes();
  // One drawing holds an object of each kind of output, and the entities come back in the order of
  // the records, so the indices below follow the calls above.
  Read r = readback(dxfofdrawing(drawing));
  READ_OR_SKIP(r);
  EXPECT_EQ(r.version, "AC1015");
  EXPECT_EQ(r.codepage, "ANSI_1252");
  // Layer 0 and the levels used (the reader adds its Defpoints).
  EXPECT_EQ(r.layers, (std::vector<std::string>{"0", "Defpoints", "LEVEL-1", "LEVEL-250", "LEVEL-3", "LEVEL-7"}));
  EXPECT_NE(std::find(r.appids.begin(), r.appids.end(), "TARVO"), r.appids.end());
  ASSERT_EQ(r.entities.size(), 9u);

  const Entity& line = r.entities[0];
  EXPECT_EQ(line.type, "LINE");
  EXPECT_EQ(line.layer, "LEVEL-3");
  expectcolour(line, 2);
  // DL is an offset from IN: 1.25 + 10 and -2.5 + 20 give the end 11.25, 17.5.
  expectvalues(line, {1.25, -2.5, 11.25, 17.5});

  const Entity& rect = r.entities[1];
  EXPECT_EQ(rect.type, "LWPOLYLINE");
  EXPECT_EQ(rect.layer, "LEVEL-7");
  expectcolour(rect, 5);
  // The second corner lies 40 along the turned x axis (c, s), the third a further 10 along the
  // turned y axis (-s, c), and the fourth 10 along that axis from the first.
  expectvalues(rect, {1, 100, 50, 100 + 40 * c, 50 + 40 * s, 100 + 40 * c - 10 * s, 50 + 40 * s + 10 * c,
                      100 - 10 * s, 50 + 10 * c});

  // The ellipse's ends are the points of its two angles; its sweep runs
  // counter-clockwise from the first to the second.
  auto at = [](double x, double y, double rx, double ry, double rot, double t) {
    // The point at parameter t: first on the upright ellipse, then turned by rot, then moved to
    // the centre.
    return std::pair{x + rx * std::cos(t) * std::cos(rot) - ry * std::sin(t) * std::sin(rot),
                     y + rx * std::cos(t) * std::sin(rot) + ry * std::sin(t) * std::cos(rot)};
  };
  const Entity& arc = r.entities[2];
  EXPECT_EQ(arc.type, "ELLIPSE");
  expectcolour(arc, 31);
  auto [sx, sy] = at(10, 10, 30, 10, 0.5, 0.25);
  auto [ex, ey] = at(10, 10, 30, 10, 0.5, 2);
  // The ratio of the axes is 10 / 30, and the sweep 2 - 0.25 = 1.75.
  expectvalues(arc, {10, 10, 30, 1.0 / 3, sx, sy, ex, ey, 1.75});
  // Clockwise from angle 1 to angle 3, and its y semi-axis the longer: the
  // DXF runs counter-clockwise from the point of 3 to that of 1.
  const Entity& clockwise = r.entities[3];
  // The start is the point of 3 and the end that of 1. Going on from 3 through a full turn to 1
  // sweeps 1 + twopi - 3 = twopi - 2; the longer semi-axis is 20 and the ratio 5 / 20.
  auto [cx0, cy0] = at(-10, 5, 5, 20, 0, 3);
  auto [cx1, cy1] = at(-10, 5, 5, 20, 0, 1);
  expectvalues(clockwise, {-10, 5, 20, 0.25, cx0, cy0, cx1, cy1, twopi - 2});
  // Without angles the ellipse is whole: start and end are both the point 8, 0 and the sweep is a
  // full turn.
  expectvalues(r.entities[4], {0, 0, 8, 1, 8, 0, 8, 0, twopi});

  const Entity& bezier = r.entities[5];
  EXPECT_EQ(bezier.type, "SPLINE");
  EXPECT_EQ(bezier.layer, "LEVEL-250");
  // The degree 3, then the four control points. The offsets are from IN: 5 + 1, 5 + 9 gives 6, 14,
  // then come 12, 14 and 13, 5.
  expectvalues(bezier, {3, 5, 5, 6, 14, 12, 14, 13, 5});

  const Entity& text = r.entities[6];
  EXPECT_EQ(text.type, "TEXT");
  // The height is the second value of WH, and RT in radians comes back in degrees.
  expectvalues(text, {3, 4, 2.5, 180 / pi});
  // The first three special characters have bytes in ANSI_1252. Pi has none and travels as the
  // escape \U+03C0, which the reader turns back into the letter.
  EXPECT_EQ(text.text, "\"Caf\\u00e9 \\u00a2 5\\u00b0 \\u03c0r\"");

  const Entity& point = r.entities[7];
  EXPECT_EQ(point.type, "POINT");
  expectcolour(point, 0);
  expectvalues(point, {-7, -8});
  // A true point carries no extended data; that is what tells it from a marker, which is a POINT
  // as well.
  EXPECT_TRUE(point.xdata.empty());

  // A dimension: a point, and its object as the long text writes it.
  const Entity& marker = r.entities[8];
  EXPECT_EQ(marker.type, "POINT");
  expectcolour(marker, 40);
  expectvalues(marker, {60, 70});
  TempDir dir;
  dir.write("plan.2d", drawing);
  // The expected lines come from the program's own long text of the same drawing, so that the
  // extended data and the interchange text cannot drift apart unnoticed.
  testkit::Run text9 = testkit::run(TARVO_EXE, {"plan.2d", "plan.twg", "/t", "/l"}, dir.path());
  ASSERT_EQ(text9.status, 0) << text9.out;
  std::string twg = dir.read("plan.twg");
  const std::string start = "ST:PD   {9}\r\n";
  size_t from = twg.find(start);
  ASSERT_NE(from, std::string::npos);
  from += start.size();
  // The object's section ends at the next "ST:" heading or, for the last object, at "EOF".
  size_t to = twg.find("ST:", from) == std::string::npos ? twg.find("EOF", from) : twg.find("ST:", from);
  // The object's class comes first, ahead of the lines of text.
  std::vector<std::string> want = {"1070 5"};
  std::istringstream section(twg.substr(from, to - from));
  // The lines end in CR LF and getline removes only the LF, so the last character is cut off here.
  for (std::string l; std::getline(section, l);) want.push_back("1000 \"" + l.substr(0, l.size() - 1) + "\"");
  EXPECT_EQ(marker.xdata, want);
}

TEST(Dxf, TheMarkersReadingAndTheExtents) {
  Drawing d;
  d.picture(ELLIPSE, {"IN: 10 10", "AX: 30 10"})
      .picture(BEZIER, {"IN: 5 5", "ED: 8 0"})
      .picture(RECTANGLE, {"IN: 0 0", "DL: 4 2", "RT: 1"});
  // The braces set the first member of the Reading, the one that asks for markers.
  Read r = readback(dxfofdrawing(d.bytes(), {true}));
  READ_OR_SKIP(r);
  ASSERT_EQ(r.entities.size(), 3u);
  EXPECT_EQ(r.entities[0].type, "POINT");
  // The markers name the class of the object they stand for, 3 for the ellipse and 6 for the
  // curve.
  EXPECT_EQ(r.entities[0].xdata.front(), "1070 3");
  EXPECT_EQ(r.entities[1].type, "POINT");
  EXPECT_EQ(r.entities[1].xdata.front(), "1070 6");
  expectvalues(r.entities[2], {1, 0, 0, 4, 0, 4, 2, 0, 2});  // RT unused
  // A marker adds only its point: 10, 10 is the far corner, and the rectangle that is not turned
  // gives 0, 0.
  expectnear(r.extents, {0, 0, 10, 10}, "extents");

  // Without it the extents hold the whole ellipse.
  Read full = readback(dxfofdrawing(d.bytes()));
  // The centre 10, 10 with semi-axes 30 and 10 reaches from -20 to 40 and from 0 to 20, which
  // takes in the other two objects.
  expectnear(full.extents, {-20, 0, 40, 20}, "extents");
}

TEST(Dxf, AShadeTriangleIsASolidHatchWithItsOutline) {
  svgtest::Shade s(350, 640);
  // Polygons of three, two and one corners. The first becomes two entities, a hatch and its
  // outline, and the others a line and a point, hence four in all.
  s.polygon(4, {{0, 0}, {10, 0}, {10, 5}}).polygon(33, {{1, 1}, {2, 3}}).polygon(7, {{9, 9}}).end();
  Read r = readback(dxfofshade(s.bytes()));
  READ_OR_SKIP(r);
  EXPECT_EQ(r.layers, (std::vector<std::string>{"0", "Defpoints", "LEVEL-1"}));
  ASSERT_EQ(r.entities.size(), 4u);
  EXPECT_EQ(r.entities[0].type, "HATCH");
  EXPECT_EQ(r.entities[0].layer, "LEVEL-1");
  expectcolour(r.entities[0], 4);
  expectvalues(r.entities[0], {1, 0, 0, 10, 0, 10, 5});
  EXPECT_EQ(r.entities[1].type, "LWPOLYLINE");
  expectcolour(r.entities[1], 4);
  expectvalues(r.entities[1], {1, 0, 0, 10, 0, 10, 5});
  EXPECT_EQ(r.entities[2].type, "LINE");
  expectcolour(r.entities[2], 2);  // colour 33 is pen 2
  expectvalues(r.entities[2], {1, 1, 2, 3});
  EXPECT_EQ(r.entities[3].type, "POINT");
  expectvalues(r.entities[3], {9, 9});
}

// Puts line ends, control bytes and backslashes into texts and checks that they neither start a
// group of their own nor come back as escapes.
TEST(Dxf, HostileTextsCannotBreakTheFile) {
  Drawing d;
  const char* texts[] = {"a\r\n  0\r\nEOF", "0\nEOF", "\x01\x07\x1b[2J\x7f", "back\\U+0041slash", "\\P\\"};
  for (const char* t : texts) {
    d.picture(WORDS, {"IN: 0 0", "NT:x"});
    // The text is written into the finished record, the last recordsize bytes. The pointer is
    // taken anew on each turn because adding a picture may move the string's storage.
    std::string& bytes = const_cast<std::string&>(d.bytes());
    uint8_t* record = reinterpret_cast<uint8_t*>(bytes.data() + bytes.size() - recordsize);
    fields::settext(record, fields::keyed(pictureclass(WORDS)->lines, "NT").values[0], t);
  }
  // A marker whose GP carries line ends into the extended data.
  d.picture(SYMB, {"IN: 1 1", "LN:p"});
  std::string& bytes = const_cast<std::string&>(d.bytes());
  uint8_t* record = reinterpret_cast<uint8_t*>(bytes.data() + bytes.size() - recordsize);
  fields::settext(record, fields::keyed(pictureattributes(), "GP").values[0], "\r\n0\nEOF");
  std::string dxf = dxfofdrawing(d.bytes());
  // Every value stands on its own line after its code.
  EXPECT_EQ(dxf.find('\r'), std::string::npos);
  // The first "\nEOF\n" found must be the file's last five bytes, so no text has produced an EOF
  // line earlier on.
  EXPECT_EQ(dxf.find("\nEOF\n"), dxf.size() - 5);
  Read r = readback(dxf);
  READ_OR_SKIP(r);
  ASSERT_EQ(r.entities.size(), 6u);
  std::vector<std::string> got;
  for (size_t i = 0; i < 5; ++i) got.push_back(r.entities[i].text);
  // Each CR, LF or tab becomes one blank: "\r\n" and two spaces give the four blanks after "a".
  // Control bytes vanish, and a backslash comes back as itself, so \U+0041 stays as typed and does
  // not turn into "A".
  EXPECT_EQ(got, (std::vector<std::string>{"\"a    0  EOF\"", "\"0 EOF\"", "\"[2J\"", "\"back\\\\U+0041slash\"",
                                           "\"\\\\P\\\\\""}));
  // The CR and LF ahead of the 0 are the two blanks after "GP:".
  EXPECT_NE(std::find(r.entities[5].xdata.begin(), r.entities[5].xdata.end(), "1000 \"GP:  0 eof\""),
            r.entities[5].xdata.end())
      << testing::PrintToString(r.entities[5].xdata);
}

TEST(Dxf, ObjectsThatCannotBeDrawnAreLeftOutAndCounted) {
  Drawing d;
  // The second and third objects get a NaN and an infinity at the given offsets, so neither has
  // coordinates that can be drawn.
  d.picture(LINEO, {"IN: 0 0", "DL: 10 10"}).picture(LINEO, {"DL: 1 1"}, 28, NAN).picture(ELLIPSE, {"AX: 1 1"}, 96, INFINITY);
  shapes::Report report;
  Read r = readback(dxfofdrawing(d.bytes(), {}, &report));
  // Both passes meet the two bad objects, but each is counted once.
  EXPECT_EQ(report.skipped, 2);
  EXPECT_EQ(report.passes, 2);
  READ_OR_SKIP(r);
  ASSERT_EQ(r.entities.size(), 1u);
  // An object left out must not touch the extents either: they are those of the line alone.
  expectnear(r.extents, {0, 0, 10, 10}, "extents");
}

TEST(Dxf, TextsTurnedBeyondATurnKeepAFiniteAngle) {
  Drawing d;
  // The angle (RT, at 60) as it stands in the file.
  d.picture(WORDS, {"IN: 3 4", "NT:a"}, 60, 7).picture(WORDS, {"IN: 3 4", "NT:b"}, 60, 1e307);
  shapes::Report report;
  std::string dxf = dxfofdrawing(d.bytes(), {}, &report);
  EXPECT_EQ(report.skipped, 0);
  EXPECT_EQ(dxf.find("nan"), std::string::npos);
  EXPECT_EQ(dxf.find("inf"), std::string::npos);
  Read r = readback(dxf);
  READ_OR_SKIP(r);
  ASSERT_EQ(r.entities.size(), 2u);
  ASSERT_EQ(r.entities[0].values.size(), 4u);
  ASSERT_EQ(r.entities[1].values.size(), 4u);
  // 7 radians are about 401.07 degrees, of which 41.07 remain after one full turn is taken off.
  EXPECT_NEAR(r.entities[0].values[3], 7 * 180 / pi - 360, 1e-9);
  double huge = r.entities[1].values[3];
  EXPECT_TRUE(std::isfinite(huge) && std::fabs(huge) < 360) << huge;
}

TEST(Dxf, RandomDrawingsAndShadeFilesAuditClean) {
  // Every class with random values, and polygons of finite but arbitrary
  // corners: what reaches the file always satisfies the reader.
  for (uint64_t seed : {1, 2, 3}) {
    // Names the seed in a failure message, so that the failing input can be generated again.
    SCOPED_TRACE(seed);
    Read drawing = readback(dxfofdrawing(draw2d::generatedrawing(seed, 1500)));
    READ_OR_SKIP(drawing);
    // The lower bounds keep the test from passing on a file from which nearly everything was left
    // out.
    EXPECT_GT(drawing.entities.size(), 1000u);
    Read shade = readback(dxfofshade(shade::generateshade(seed, 1500)));
    READ_OR_SKIP(shade);
    EXPECT_GT(shade.entities.size(), 100u);
  }
}

TEST(Dxf, EveryPenHasTheNearestColourIndex) {
  for (int pen = 0; pen <= 32; ++pen) {
    uint32_t colour = dxf::truecolour(pen);
    int index = dxf::nearestindex(colour);
    EXPECT_NE(index, 7);
    // Repeats the squared distance independently of nearestindex. The channels are cast to long
    // before subtracting, as unsigned values would wrap round when the other one is larger.
    auto distance = [colour](uint32_t other) {
      long d = 0;
      for (int shift : {16, 8, 0}) {
        long diff = static_cast<long>(other >> shift & 255) - static_cast<long>(colour >> shift & 255);
        d += diff * diff;
      }
      return d;
    };
    // Compares with every index that nearestindex may choose, 7 being the one it passes over.
    for (int i = 1; i <= 255; ++i) {
      if (i == 7) continue;
      EXPECT_LE(distance(dxf::indexcolour(index)), distance(dxf::indexcolour(i))) << pen << " " << i;
    }
  }
  // A few of the standard colours: the named ones, a hue's shades, a grey.
  EXPECT_EQ(dxf::indexcolour(1), 0xFF0000u);
  // Index 20 is hue step 1 at full level: 255, 63, 0. Index 21 is half way to white: floor(63 +
  // 192 / 2) = 159 and floor(127.5) = 127. Index 24 has the level 127: 255 becomes 127 and 63
  // becomes 31.
  EXPECT_EQ(dxf::indexcolour(20), 0xFF3F00u);
  EXPECT_EQ(dxf::indexcolour(21), 0xFF9F7Fu);
  EXPECT_EQ(dxf::indexcolour(24), 0x7F1F00u);
  EXPECT_EQ(dxf::indexcolour(250), 0x000000u);
}

}  // namespace
