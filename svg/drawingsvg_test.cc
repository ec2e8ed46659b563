// Drawings as pictures, rendered in memory: what each kind of object becomes,
// the groups of levels and markers, the frame, what is not drawn, and the
// pixels that a real renderer makes of a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <random>

#include "draw2d/drawingtotext.h"
#include "draw2d/gen2d.h"
#include "draw2d/layout2d.h"
#include "draw2d/texttodrawing.h"
#include "interchange/inmemory.h"
#include "platform/file.h"
#include "svg/drawingsvg.h"
#include "svg/records.h"
#include "svg/svgcheck.h"
#include "svg/svgtest.h"

namespace {

using namespace draw2d;
using svgcheck::Document;
using svgtest::Drawing;

struct Rendered {
  bool ok = false;
  std::string svg;
  svg::Report report;
};

Rendered render(const std::string& drawing, size_t budget = svg::defaultbudget) {
  MemoryFile in(drawing);
  svg::BinarySource source(in, recordsize);
  MemoryFile out;
  Rendered r;
  r.ok = svg::renderdrawing(source, out, "plan.2d", r.report, budget);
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
  EXPECT_EQ(doc.values(level + "/s:path/@d"), (std::vector<std::string>{"M10 -10l200 0", "M20 -20h120v80h-120z"}));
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

TEST(DrawingSvg, ObjectsWhoseGeometryIsNotFixedAreLabelledMarkers) {
  Drawing d;
  d.picture(ELLIPSE, {"IN: 300 150", "AX: 60 40", "LV: 4", "PN: 2"})
      .picture(LINDIM, {"IN: 10 5", "FX: 210 5"})
      .picture(BEZIER, {"IN: 400 50", "D1: 40 80"})
      .picture(SYMB, {"IN: 550 100", "LN:parts"})
      .picture(ANGDIM, {"IN: 300 150", "FX: 360 150"})
      .picture(0, {"IN: 1 2"})
      .picture(12, {"IN: 3 4", "LV: 9"});
  Rendered r = render(d.bytes());
  Document doc(r.svg);
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.count("//s:g[@id='drawing']/*"), 0);
  const std::string markers = "/s:svg/s:g[@id='markers']/s:use";
  std::vector<std::string> hrefs = doc.values(markers + "/@xlink:href");
  EXPECT_EQ(hrefs, (std::vector<std::string>{"#marker-ELLIPSE", "#marker-LINDIM", "#marker-BEZIER", "#marker-SYMB",
                                             "#marker-ANGDIM", "#marker-unknown", "#marker-unknown"}));
  for (const std::string& href : hrefs) {
    std::string id = href.substr(1);
    EXPECT_EQ(doc.count("/s:svg/s:defs/s:g[@id='" + id + "']/s:path"), 1) << id;
    EXPECT_EQ(doc.value("/s:svg/s:defs/s:g[@id='" + id + "']/s:text"), id.substr(7)) << id;
  }
  EXPECT_EQ(doc.values(markers + "/@data-level"), (std::vector<std::string>{"4", "1", "1", "1", "1", "1", "9"}));
  EXPECT_EQ(doc.value(markers + "[1]/@color"), "#d62728");
  EXPECT_EQ(doc.value(markers + "[1]/@x") + " " + doc.value(markers + "[1]/@y"), "300 -150");
}

TEST(DrawingSvg, LevelsAreGroupsInAscendingOrderObjectsInFileOrder) {
  Drawing d;
  d.picture(LINEO, {"IN: 1 0", "DL: 1 0", "LV: 7"})
      .picture(LINEO, {"IN: 2 0", "DL: 1 0", "LV: 2"})
      .picture(ELLIPSE, {"IN: 0 0", "LV: 2"})
      .picture(LINEO, {"IN: 3 0", "DL: 1 0", "LV: 7"})
      .picture(POINT, {"IN: 4 0", "LV: 0"})
      .picture(LINEO, {"IN: 5 0", "DL: 1 0", "LV: 255"});
  Rendered r = render(d.bytes());
  Document doc(r.svg);
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.values("//s:g[@id='drawing']/s:g/@id"),
            (std::vector<std::string>{"level-0", "level-2", "level-7", "level-255"}));
  EXPECT_EQ(doc.values("//s:g[@id='level-7']/s:path/@d"), (std::vector<std::string>{"M1 0l1 0", "M3 0l1 0"}));
  EXPECT_EQ(doc.value("//s:g[@id='level-2']/@data-level"), "2");
  EXPECT_EQ(doc.count("//s:g[@id='level-2']/*"), 1);
  EXPECT_EQ(doc.count("//s:g[@id='markers']/s:use[@data-level='2']"), 1);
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
  svg::TextSource source(in, textToDrawing, recordsize);
  svg::Report report;
  ASSERT_TRUE(svg::renderdrawing(source, out, "plan.2d", report));
  EXPECT_EQ(out.bytes(), render(drawing).svg);

  MemoryFile notext("VR: 54\r\nEOF\r\n"), none;
  svg::TextSource bad(notext, textToDrawing, recordsize);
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

TEST(DrawingSvg, ReportsAStrangeFirstRecordAndAShortLastOne) {
  Drawing d;
  d.picture(LINEO, {"IN: 0 0", "DL: 10 0"});
  std::string bytes = d.bytes().substr(recordsize) + d.bytes().substr(0, 50);
  Rendered r = render(bytes);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.report.badfirst);
  EXPECT_TRUE(r.report.shortrecord);
  EXPECT_EQ(Document(r.svg).count("//s:path[@d='M0 0l10 0']"), 1);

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

}  // namespace
