// Drawings as pictures, rendered in memory: what each kind of object becomes,
// the groups of levels and markers, the frame, what is not drawn, and the
// pixels that a real renderer makes of a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <random>
#include <set>

#include "draw2d/drawingtotext.h"
#include "draw2d/gen2d.h"
#include "draw2d/layout2d.h"
#include "draw2d/texttodrawing.h"
#include "geom/geom.h"
#include "interchange/inmemory.h"
#include "platform/file.h"
#include "svg/drawingsvg.h"
#include "shapes/records.h"
#include "svg/svgcheck.h"
#include "svg/svgtest.h"

namespace {

using namespace draw2d;
using svgcheck::Document;
using svgtest::Drawing;

struct Rendered {
  bool ok = false;
  std::string svg;
  shapes::Report report;
};

Rendered render(const std::string& drawing, size_t budget = svg::defaultbudget, shapes::Reading reading = {}) {
  MemoryFile in(drawing);
  shapes::BinarySource source(in, recordsize);
  MemoryFile out;
  Rendered r;
  r.ok = svg::renderdrawing(source, out, "plan.2d", r.report, reading, budget);
  r.svg = out.bytes();
  return r;
}

// Whether any attribute or text of the document spells a number that is none.
bool hasnonnumber(const Document& doc) {
  for (std::string v : svgcheck::everyvalue(doc)) {
    std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return std::tolower(c); });
    if (v.find("nan") != std::string::npos || v.find("inf") != std::string::npos) return true;
  }
  return false;
}

TEST(DrawingSvg, ObjectsDrawnAsTheFileFixesThem) {
  Drawing d;
  d.picture(LINEO, {"IN: 10 10", "PN: 2", "DL: 200 0"})
      .picture(RECTANGLE, {"IN: 20 20", "PN: 3", "DL: 120 -80"})
      .picture(POINT, {"IN: 500 300", "PN: 4"})
      .picture(WORDS, {"IN: 20 300", "WH: 8 12", "PN: 5", "NT:Sample drawing"})
      .picture(WORDS, {"IN: 40 200", "WH: 8 0", "NT:default size"});
  Rendered r = render(d.bytes());
  ASSERT_TRUE(r.ok) << r.report.failure;
  Document doc(r.svg);
  ASSERT_TRUE(doc.ok()) << doc.error();
  const std::string level = "//s:g[@id='drawing']/s:g[@id='level-1']";
  EXPECT_EQ(doc.count(level + "/*"), 5);
  EXPECT_EQ(doc.values(level + "/s:path/@d"), (std::vector<std::string>{"M10 -10L210 -10", "M20 -20L140 -20 140 60 20 60z"}));
  EXPECT_EQ(doc.values(level + "/s:path/@stroke"), (std::vector<std::string>{"#d62728", "#2ca02c"}));
  EXPECT_EQ(doc.value(level + "/s:use/@xlink:href"), "#cross");
  EXPECT_EQ(doc.value(level + "/s:use/@x") + " " + doc.value(level + "/s:use/@y"), "500 -300");
  EXPECT_EQ(doc.value(level + "/s:use/@stroke"), "#1f4fd8");
  EXPECT_EQ(doc.values(level + "/s:text"), (std::vector<std::string>{"Sample drawing", "default size"}));
  EXPECT_EQ(doc.value(level + "/s:text[1]/@x") + " " + doc.value(level + "/s:text[1]/@y"), "20 -300");
  EXPECT_EQ(doc.value(level + "/s:text[1]/@font-size"), "12");
  EXPECT_EQ(doc.value(level + "/s:text[1]/@fill"), "#ff7f0e");
  EXPECT_EQ(doc.count(level + "/s:text[2]/@font-size"), 0);
  EXPECT_EQ(doc.count("//*[@id='cross']"), 1);
  EXPECT_EQ(doc.count("//s:g[@id='markers']"), 0);
  // The box of every point drawn, from the line's start and the rectangle's
  // far corner (10, -60) to the point (500, 300) and the top of the first
  // text (312): 490 by 372, and 44 pixels around it; y is flipped.
  EXPECT_EQ(doc.value("/s:svg/@viewBox"), "-34 -356 578 460");
  EXPECT_EQ(doc.value("/s:svg/s:title"), "plan.2d");
  EXPECT_EQ(r.report.skipped, 0);
  EXPECT_EQ(r.report.passes, 2);
}

TEST(DrawingSvg, AWordsTextIsInThePictureConvertedAndEscaped) {
  Drawing d;
  d.picture(WORDS, {"IN: 0 0", "NT:<b> & caf\x82 \xE1 \x01\"q\""});
  Rendered r = render(d.bytes());
  Document doc(r.svg);
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.value("//s:g[@id='drawing']//s:text"), "<b> & caf\xC3\xA9 \xC3\x9F \"q\"");
}

// Whether `got` is `want` with every number within 1e-9 of the one there.
testing::AssertionResult near(const std::string& got, const std::string& want) {
  size_t i = 0, j = 0;
  while (i < got.size() && j < want.size()) {
    bool a = std::isdigit(static_cast<unsigned char>(got[i])) || got[i] == '-';
    bool b = std::isdigit(static_cast<unsigned char>(want[j])) || want[j] == '-';
    if (a && b) {
      size_t n = 0, m = 0;
      double x = std::stod(got.substr(i), &n), y = std::stod(want.substr(j), &m);
      if (std::fabs(x - y) > 1e-9) return testing::AssertionFailure() << got << " is not " << want;
      i += n;
      j += m;
    } else if (got[i++] != want[j++]) {
      return testing::AssertionFailure() << got << " is not " << want;
    }
  }
  if (i != got.size() || j != want.size()) return testing::AssertionFailure() << got << " is not " << want;
  return testing::AssertionSuccess();
}

TEST(DrawingSvg, TurnedRectanglesAndTextsEllipsesAndBeziers) {
  Drawing d;
  d.picture(RECTANGLE, {"IN: 10 10", "DL: 20 10", "RT: 1.5707963267949"})
      .picture(WORDS, {"IN: 5 5", "RT: 0.523598775598299", "NT:turned"})
      .picture(ELLIPSE, {"IN: 100 50", "AX: 40 20", "RT: 1.5707963267949", "PN: 2"})
      .picture(ELLIPSE, {"IN: 100 50", "AX: 40 20", "AN: 0 1.5707963267949"})
      .picture(ELLIPSE, {"IN: 100 50", "AX: 40 20", "AN: 0 1.5707963267949", "CK: 1"})
      .picture(ELLIPSE, {"IN: 0 0", "AX: 10 10", "PG: 1", "SD: 4"})
      .picture(BEZIER, {"IN: 0 0", "D1: 10 20", "D2: 30 20", "ED: 40 0"});
  Rendered r = render(d.bytes());
  ASSERT_TRUE(r.ok) << r.report.failure;
  Document doc(r.svg);
  ASSERT_TRUE(doc.ok()) << doc.error();
  const std::string level = "//s:g[@id='level-1']";
  std::vector<std::string> paths = doc.values(level + "/s:path/@d");
  ASSERT_EQ(paths.size(), 5u);
  // Turned a quarter counter-clockwise about IN: the long side points up.
  EXPECT_TRUE(near(paths[0], "M10 -10L10 -30 0 -30 0 -10z"));
  EXPECT_TRUE(near(doc.value(level + "/s:text/@transform"), "rotate(-30 5 -5)"));
  EXPECT_EQ(doc.value(level + "/s:ellipse/@cx") + " " + doc.value(level + "/s:ellipse/@cy") + " " +
                doc.value(level + "/s:ellipse/@rx") + " " + doc.value(level + "/s:ellipse/@ry"),
            "100 -50 40 20");
  EXPECT_TRUE(near(doc.value(level + "/s:ellipse/@transform"), "rotate(-90 100 -50)"));
  EXPECT_EQ(doc.value(level + "/s:ellipse/@stroke"), "#d62728");
  // A quarter counter-clockwise from the end of the x semi-axis to that of
  // the y semi-axis; clockwise, the other three quarters.
  EXPECT_TRUE(near(paths[1], "M140 -50A40 20 0 0 0 100 -70"));
  EXPECT_TRUE(near(paths[2], "M100 -70A40 20 0 1 0 140 -50"));
  EXPECT_TRUE(near(paths[3], "M10 0L0 -10 -10 0 0 10z"));
  EXPECT_EQ(paths[4], "M0 0C10 -20 30 -20 40 0");
  EXPECT_EQ(doc.count("//s:g[@id='markers']"), 0);
}

TEST(DrawingSvg, MarkersCarryTheirClassAndALabelOnlyWhereItHasRoom) {
  Drawing d;
  d.picture(LINDIM, {"IN: 10 5", "FX: 210 5", "LV: 4", "PN: 2"})
      .picture(SYMB, {"IN: 550 100", "LN:parts"})
      .picture(ANGDIM, {"IN: 300 150", "FX: 360 150"})
      .picture(ANGDIM, {"IN: 300 152"})  // its label would cover the one before
      .picture(0, {"IN: 1 200"})
      .picture(12, {"IN: 3 300", "LV: 9"});
  Rendered r = render(d.bytes());
  Document doc(r.svg);
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.count("//s:g[@id='drawing']/*"), 0);
  const std::string markers = "/s:svg/s:g[@id='markers']";
  EXPECT_EQ(doc.values(markers + "/s:use/@data-class"),
            (std::vector<std::string>{"LINDIM", "SYMB", "ANGDIM", "ANGDIM", "unknown", "unknown"}));
  EXPECT_EQ(doc.values(markers + "/s:use/s:title"),
            (std::vector<std::string>{"LINDIM (record 1)", "SYMB (record 2)", "ANGDIM (record 3)",
                                      "ANGDIM (record 4)", "unknown (record 5)", "unknown (record 6)"}));
  EXPECT_EQ(doc.values(markers + "/s:use/@data-level"), (std::vector<std::string>{"4", "1", "1", "1", "1", "9"}));
  EXPECT_EQ(doc.count(markers + "/s:use[@xlink:href='#marker']"), 6);
  EXPECT_EQ(doc.count("/s:svg/s:defs/s:path[@id='marker']"), 1);
  EXPECT_EQ(doc.value(markers + "/s:use[1]/@color"), "#d62728");
  EXPECT_EQ(doc.value(markers + "/s:use[1]/@x") + " " + doc.value(markers + "/s:use[1]/@y"), "10 -5");
  EXPECT_EQ(doc.values(markers + "/s:text"), (std::vector<std::string>{"LINDIM", "SYMB", "ANGDIM", "unknown", "unknown"}));
  EXPECT_EQ(doc.value(markers + "/s:text[1]/@fill"), "#d62728");

  // With the markers reading, ellipses and Beziers are markers too.
  Drawing curves;
  curves.picture(ELLIPSE, {"IN: 0 0", "AX: 5 5"}).picture(BEZIER, {"IN: 100 0", "ED: 10 0"});
  Document marked(render(curves.bytes(), svg::defaultbudget, {true}).svg);
  EXPECT_EQ(marked.values(markers + "/s:use/@data-class"), (std::vector<std::string>{"ELLIPSE", "BEZIER"}));
  EXPECT_EQ(marked.count("//s:g[@id='drawing']/*"), 0);
}

TEST(DrawingSvg, LevelsAreGroupsInAscendingOrderObjectsInFileOrder) {
  Drawing d;
  d.picture(LINEO, {"IN: 1 0", "DL: 1 0", "LV: 7"})
      .picture(LINEO, {"IN: 2 0", "DL: 1 0", "LV: 2"})
      .picture(ELLIPSE, {"IN: 0 0", "AX: 1 1", "LV: 2"})
      .picture(LINEO, {"IN: 3 0", "DL: 1 0", "LV: 7"})
      .picture(POINT, {"IN: 4 0", "LV: 0"})
      .picture(LINEO, {"IN: 5 0", "DL: 1 0", "LV: 255"});
  Rendered r = render(d.bytes());
  Document doc(r.svg);
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.values("//s:g[@id='drawing']/s:g/@id"),
            (std::vector<std::string>{"level-0", "level-2", "level-7", "level-255"}));
  EXPECT_EQ(doc.values("//s:g[@id='level-7']/s:path/@d"), (std::vector<std::string>{"M1 0L2 0", "M3 0L4 0"}));
  EXPECT_EQ(doc.value("//s:g[@id='level-2']/@data-level"), "2");
  EXPECT_EQ(doc.count("//s:g[@id='level-2']/*"), 2);
  EXPECT_EQ(doc.count("//s:g[@id='level-2']/s:ellipse"), 1);
}

TEST(DrawingSvg, TheSamePictureWhateverTheMemoryBudget) {
  std::string drawing = generatedrawing(16, 3000);
  Rendered whole = render(drawing);
  ASSERT_TRUE(whole.ok);
  ASSERT_TRUE(Document(whole.svg).ok());
  EXPECT_EQ(whole.report.passes, 2);
  for (size_t budget : {size_t(0), size_t(1), size_t(5000), size_t(40000)}) {
    Rendered parts = render(drawing, budget);
    ASSERT_TRUE(parts.ok) << budget;
    EXPECT_EQ(parts.svg, whole.svg) << budget;
    EXPECT_GT(parts.report.passes, 2) << budget;
  }
  // With nothing gathered, every group has a pass of its own.
  Document doc(whole.svg);
  int groups = doc.count("//s:g[@id='drawing']/s:g") + doc.count("//s:g[@id='markers']");
  EXPECT_EQ(render(drawing, 0).report.passes, 1 + groups);
}

TEST(DrawingSvg, TheTextOfADrawingGivesTheSamePicture) {
  std::string drawing = generatedrawing(7, 500);
  interchange::Translated text = interchange::translateinmemory(drawingToText, drawing);
  ASSERT_TRUE(text.ok);

  MemoryFile in(text.output), out;
  shapes::TextSource source(in, textToDrawing, recordsize);
  shapes::Report report;
  ASSERT_TRUE(svg::renderdrawing(source, out, "plan.2d", report));
  EXPECT_EQ(out.bytes(), render(drawing).svg);

  MemoryFile notext("VR: 54\r\nEOF\r\n"), none;
  shapes::TextSource bad(notext, textToDrawing, recordsize);
  EXPECT_FALSE(svg::renderdrawing(bad, none, "bad.twg", report));
  EXPECT_NE(report.failure.find("not an interchange text"), std::string::npos);
}

TEST(DrawingSvg, CoordinatesThatCannotBeDrawnSkipTheObject) {
  Drawing d;
  d.picture(LINEO, {"IN: 0 0", "DL: 10 10"})
      .picture(LINEO, {"DL: 1 1"}, 28, NAN)            // IN x
      .picture(POINT, {}, 36, -INFINITY)               // IN y
      .picture(RECTANGLE, {"IN: 5 5"}, 80, 1e300)      // the far corner
      .picture(LINEO, {"IN: 1 1"}, 88, NAN)            // DL y
      .picture(ELLIPSE, {}, 28, 1.5e15)                // IN x beyond the limit
      .picture(WORDS, {"IN: 2 2", "NT:kept"}, 88, INFINITY);  // its height only
  Rendered r = render(d.bytes());
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.report.skipped, 5);
  Document doc(r.svg);
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_FALSE(hasnonnumber(doc)) << r.svg;
  EXPECT_EQ(doc.count("//s:g[@id='level-1']/*"), 2);
  EXPECT_EQ(doc.value("//s:g[@id='drawing']//s:text"), "kept");
  EXPECT_EQ(doc.value("/s:svg/@viewBox"), "-0.5 -10.5 11 11");
}

TEST(DrawingSvg, AnglesBeyondATurnAreDrawnWithinOne) {
  // A drawing's angle (RT, at 60) as it stands in the file: 7 radians are a
  // turn and 0.72 more; 1e307 radians are more than any number of degrees
  // can hold as they stand.
  for (double rt : {7.0, 1e307}) {
    SCOPED_TRACE(rt);
    Drawing d;
    d.picture(WORDS, {"IN: 5 5", "NT:turned"}, 60, rt).picture(ELLIPSE, {"IN: 100 50", "AX: 40 20", "AN: 0 1"}, 60, rt);
    Rendered r = render(d.bytes());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.report.skipped, 0);
    Document doc(r.svg);
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_FALSE(hasnonnumber(doc)) << r.svg;
    double within = std::fmod(rt, twopi) * 180 / pi;
    double text = 0, arc = 0;
    ASSERT_EQ(std::sscanf(doc.value("//s:text/@transform").c_str(), "rotate(%lf", &text), 1) << r.svg;
    std::string path = doc.value("//s:path[contains(@d, 'A')]/@d");
    ASSERT_NE(path.find('A'), std::string::npos) << r.svg;
    ASSERT_EQ(std::sscanf(path.c_str() + path.find('A') + 1, "%*f %*f %lf", &arc), 1) << path;
    EXPECT_NEAR(text, -within, 1e-6);
    EXPECT_NEAR(arc, -within, 1e-6);
  }
}

TEST(DrawingSvg, ReportsAStrangeFirstRecordAndAShortLastOne) {
  Drawing d;
  d.picture(LINEO, {"IN: 0 0", "DL: 10 0"});
  std::string bytes = d.bytes().substr(recordsize) + d.bytes().substr(0, 50);
  Rendered r = render(bytes);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.report.badfirst);
  EXPECT_TRUE(r.report.shortrecord);
  EXPECT_EQ(Document(r.svg).count("//s:path[@d='M0 0L10 0']"), 1);

  Rendered fine = render(d.bytes());
  EXPECT_FALSE(fine.report.badfirst);
  EXPECT_FALSE(fine.report.shortrecord);
}

TEST(DrawingSvg, AnyBytesGiveAWellFormedPicture) {
  std::mt19937_64 random(2);
  for (int i = 0; i < 300; ++i) {
    std::string bytes(random() % 2000, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    // Most records made picture objects, of every class.
    for (size_t at = 0; at + 1 < bytes.size(); at += recordsize) {
      if (random() % 4 != 0) bytes[at + 1] = static_cast<char>((bytes[at + 1] & 7) | PICDATA << 3);
    }
    Rendered r = render(bytes, random() % 2 == 0 ? svg::defaultbudget : 100);
    ASSERT_TRUE(r.ok);
    Document doc(r.svg);
    ASSERT_TRUE(doc.ok()) << doc.error();
    ASSERT_FALSE(hasnonnumber(doc)) << r.svg;
  }
}

TEST(DrawingSvg, ALineFromZeroTo100IsAHorizontalRunOfDarkPixels) {
  Drawing d;
  d.picture(LINEO, {"IN: 0 0", "DL: 100 0", "PN: 1"});
  Rendered r = render(d.bytes());
  ASSERT_TRUE(r.ok);
  // The frame is -44 .. 144 by -44 .. 44, one pixel a unit: at zoom 4 the
  // line lies on row 176 from column 176 to 576, and is 6 pixels thick.
  ASSERT_EQ(Document(r.svg).value("/s:svg/@viewBox"), "-44 -44 188 88");
  bool skipped = false;
  svgcheck::Image image = svgtest::rasterise(r.svg, 4, skipped);
  if (skipped) GTEST_SKIP() << "rsvg-convert is missing (Debian: librsvg2-bin)";
  ASSERT_EQ(image.error, "");
  ASSERT_EQ(image.width, 752);
  ASSERT_EQ(image.height, 352);
  auto dark = [&](int x, int y) {
    uint32_t c = image.rgb(x, y);
    return (c >> 16 & 255) < 64 && (c >> 8 & 255) < 64 && (c & 255) < 64;
  };
  for (int y = 174; y <= 177; ++y) {
    for (int x = 176; x <= 576; ++x) ASSERT_TRUE(dark(x, y)) << x << "," << y;
  }
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      bool away = y < 170 || y > 182 || x < 170 || x > 582;
      if (away) {
        ASSERT_EQ(image.rgb(x, y), 0xFFFFFFu) << x << "," << y;
      }
    }
  }
}

TEST(DrawingSvg, ManyTextHeightsAreDrawnInAFewSizeClasses) {
  // 64 heights are drawn as they are; 65 in classes twelve to the octave,
  // each within 3 % of its height, as the drawing's one font size scaled.
  for (int count : {64, 65}) {
    SCOPED_TRACE(count);
    Drawing d;
    std::vector<double> heights;
    for (int i = 0; i < count; ++i) {
      std::string height = std::to_string(1 + i * 0.37);
      heights.push_back(std::stod(height));
      d.picture(WORDS, {"IN: 0 " + std::to_string(i * 10), "WH: 0 " + height, "NT:t"});
    }
    Document doc(render(d.bytes()).svg);
    ASSERT_TRUE(doc.ok()) << doc.error();
    std::vector<std::string> sizes = doc.values("//s:g[@id='level-1']/s:text/@font-size");
    if (count == 65) {
      // Placed and scaled by a transform, of the font size of the drawing.
      ASSERT_TRUE(sizes.empty());
      double font = std::stod(doc.value("//s:g[@id='drawing']/@font-size"));
      std::vector<std::string> transforms = doc.values("//s:g[@id='level-1']/s:text/@transform");
      for (size_t i = 0; i < transforms.size(); ++i) {
        double x = -1, y = -1, scale = 0;
        ASSERT_EQ(std::sscanf(transforms[i].c_str(), "translate(%lf %lf) scale(%lf)", &x, &y, &scale), 3)
            << transforms[i];
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, -10.0 * static_cast<double>(i));
        sizes.push_back(std::to_string(font * scale));
      }
    }
    ASSERT_EQ(sizes.size(), heights.size());
    std::set<std::string> classes(sizes.begin(), sizes.end());
    for (size_t i = 0; i < sizes.size(); ++i) {
      double size = std::stod(sizes[i]);
      if (count == 64) {
        EXPECT_EQ(size, heights[i]);
      } else {
        EXPECT_NEAR(size / heights[i], 1, 0.03) << heights[i];
        double steps = std::log2(size) * 12;
        EXPECT_NEAR(steps, std::round(steps), 0.01) << size;  // on the scale of classes
        EXPECT_EQ(doc.count("//s:g[@id='level-1']/s:text[" + std::to_string(i + 1) + "]/@x"), 0);
      }
    }
    if (count == 65) {
      EXPECT_LT(classes.size(), 40u);
    }
  }
}

// The picture of `d` at zoom 4 through rsvg-convert, and whether the point
// (x, y) of the drawing is drawn dark there.
struct Pixels {
  svgcheck::Image image;
  double left = 0, top = 0, scale = 4;  // image pixels a drawing unit
  bool skipped = false;

  explicit Pixels(const Drawing& d) {
    Rendered r = render(d.bytes());
    EXPECT_TRUE(r.ok);
    Document doc(r.svg);
    double width = 0;
    std::sscanf(doc.value("/s:svg/@viewBox").c_str(), "%lf %lf %lf", &left, &top, &width);
    scale = 4 * std::stod(doc.value("/s:svg/@width")) / width;
    image = svgtest::rasterise(r.svg, 4, skipped);
  }
  bool dark(double x, double y) const {
    int px = static_cast<int>(std::lround((x - left) * scale)), py = static_cast<int>(std::lround((-y - top) * scale));
    if (px < 0 || py < 0 || px >= image.width || py >= image.height) return false;
    uint32_t c = image.rgb(px, py);
    return (c >> 16 & 255) < 96 && (c >> 8 & 255) < 96 && (c & 255) < 96;
  }
};

TEST(DrawingSvg, ATextOfASizeClassLooksAsTheTextOfItsExactHeight) {
  // A turned text of height 32, a size class of its own, drawn of its height
  // alone, and among 65 other heights (tiny texts in a corner of their own),
  // scaled from the drawing's font size: the same pixels, but for the
  // smoothing of their edges. Two points fix the frame of both.
  auto picture = [](bool classes, bool& skipped) {
    Drawing d;
    d.picture(POINT, {"IN: 0 0"})
        .picture(POINT, {"IN: 400 400"})
        .picture(WORDS, {"IN: 60 100", "WH: 0 32", "RT: 0.523598775598299", "NT:Turned words"});
    for (int i = 0; classes && i < 65; ++i) {
      d.picture(WORDS, {"IN: 396 " + std::to_string(396 - i * 0.05), "WH: 0 " + std::to_string(0.01 + i * 0.001), "NT:."});
    }
    Rendered r = render(d.bytes());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(Document(r.svg).count("//s:text[@transform and contains(@transform, 'scale')]"), classes ? 66 : 0);
    return svgtest::rasterise(r.svg, 1, skipped);
  };
  bool skipped = false;
  svgcheck::Image exact = picture(false, skipped), classed = picture(true, skipped);
  if (skipped) GTEST_SKIP() << "rsvg-convert is missing (Debian: librsvg2-bin)";
  ASSERT_EQ(exact.error, "");
  ASSERT_EQ(classed.error, "");
  ASSERT_EQ(exact.width, classed.width);
  ASSERT_EQ(exact.height, classed.height);
  auto grey = [](uint32_t c) { return ((c >> 16 & 255) + (c >> 8 & 255) + (c & 255)) / 3; };
  int dark = 0, apart = 0;
  // Left of the corner of tiny texts: nine tenths of the width.
  for (int y = 0; y < exact.height; ++y) {
    for (int x = 0; x < exact.width * 9 / 10; ++x) {
      int a = static_cast<int>(grey(exact.rgb(x, y))), b = static_cast<int>(grey(classed.rgb(x, y)));
      if (a < 128) ++dark;
      if (std::abs(a - b) > 96) ++apart;
    }
  }
  EXPECT_GT(dark, 500);
  EXPECT_LT(apart, dark / 100) << dark;
}

TEST(DrawingSvg, EllipsesAndArcsInARealRenderersPixels) {
  const double d = 40 / std::sqrt(2.0);
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::pair<double, double>> dark, light;
  } cases[] = {
      // A whole circle: dark all round, light inside and out.
      {{"AX: 40 40"}, {{40, 0}, {0, 40}, {-40, 0}, {0, -40}, {d, d}, {-d, -d}}, {{0, 0}, {30, 0}, {50, 0}, {0, -50}}},
      // An ellipse turned a quarter: its long axis stands up.
      {{"AX: 40 20", "RT: 1.5707963267949"}, {{0, 40}, {0, -40}, {20, 0}, {-20, 0}}, {{40, 0}, {0, 20}}},
      // The quarter counter-clockwise from angle 0 to a quarter turn.
      {{"AX: 40 40", "AN: 0 1.5707963267949"}, {{d, d}}, {{-d, -d}, {-d, d}, {d, -d}}},
      // The same angles clockwise: the other three quarters.
      {{"AX: 40 40", "AN: 0 1.5707963267949", "CK: 1"}, {{-d, -d}, {-d, d}, {d, -d}}, {{d, d}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    Drawing drawing;
    std::vector<std::string> lines = {"IN: 0 0", "PN: 1"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    drawing.picture(ELLIPSE, lines);
    Pixels p(drawing);
    if (p.skipped) GTEST_SKIP() << "rsvg-convert is missing (Debian: librsvg2-bin)";
    ASSERT_EQ(p.image.error, "");
    for (auto [x, y] : c.dark) EXPECT_TRUE(p.dark(x, y)) << x << "," << y;
    for (auto [x, y] : c.light) EXPECT_FALSE(p.dark(x, y)) << x << "," << y;
  }
}

TEST(DrawingSvg, ABezierInARealRenderersPixels) {
  Drawing drawing;
  drawing.picture(BEZIER, {"IN: 0 0", "PN: 1", "D1: 0 60", "D2: 60 60", "ED: 60 0"});
  Pixels p(drawing);
  if (p.skipped) GTEST_SKIP() << "rsvg-convert is missing (Debian: librsvg2-bin)";
  ASSERT_EQ(p.image.error, "");
  // The curve's ends and its point at t = 1/2, (30, 45); the control points
  // and the points above and below its top are not drawn.
  for (auto [x, y] : {std::pair{0.0, 0.0}, {60, 0}, {30, 45}, {6.24, 28.8}}) EXPECT_TRUE(p.dark(x, y)) << x << "," << y;
  for (auto [x, y] : {std::pair{0.0, 60.0}, {60, 60}, {30, 55}, {30, 35}}) EXPECT_FALSE(p.dark(x, y)) << x << "," << y;
}

}  // namespace
