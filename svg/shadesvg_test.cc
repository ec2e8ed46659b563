// Shade files as pictures, rendered in memory: the frame from the header (or
// the corners), one filled polygon per polygon record with its data, the
// end of the polygons, and the pixels of a filled triangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "interchange/inmemory.h"
#include "platform/file.h"
#include "shade/sampleshade.h"
#include "shade/shadetext.h"
#include "shapes/palette.h"
#include "shapes/records.h"
#include "svg/shadesvg.h"
#include "svg/svgcheck.h"
#include "svg/svgtest.h"

namespace {

using svgcheck::Document;
using svgtest::Shade;

struct Rendered {
  bool ok = false;
  std::string svg;
  shapes::Report report;
};

Rendered render(const std::string& shade) {
  MemoryFile in(shade), out;
  shapes::BinarySource source(in, 8);
  Rendered r;
  r.ok = svg::rendershade(source, out, "picture.shd", r.report);
  r.svg = out.bytes();
  return r;
}

TEST(ShadeSvg, TheSampleAsPolygonsInTheHeadersExtent) {
  Rendered r = render(shade::sampleshade());
  ASSERT_TRUE(r.ok) << r.report.failure;
  Document doc(r.svg);
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.value("/s:svg/@viewBox"), "0 -350 640 350");
  EXPECT_EQ(doc.value("/s:svg/@width") + "x" + doc.value("/s:svg/@height"), "640x350");
  EXPECT_EQ(doc.value("/s:svg/@data-width") + " " + doc.value("/s:svg/@data-height") + " " +
                doc.value("/s:svg/@data-header-value"),
            "640 350 1");
  const std::string polygons = "/s:svg/s:g[@id='polygons']/s:polygon";
  EXPECT_EQ(doc.values(polygons + "/@data-colour"), (std::vector<std::string>{"1", "4", "12", "31", "7"}));
  EXPECT_EQ(doc.values(polygons + "/@fill"), (std::vector<std::string>{shapes::colourof(1), shapes::colourof(4),
                                                                       shapes::colourof(12), shapes::colourof(31),
                                                                       shapes::colourof(7)}));
  EXPECT_EQ(doc.value(polygons + "[1]/@points"), "40,-40 200,-40 120,-160");
  EXPECT_EQ(doc.value(polygons + "[5]/@points"), "320,-250.5");
  // Only the two-corner polygon, which has no area, is stroked.
  EXPECT_EQ(doc.values(polygons + "/@stroke"), (std::vector<std::string>{shapes::colourof(31)}));
  EXPECT_EQ(doc.count(polygons + "[@data-polygon-value='0']"), 5);
  EXPECT_EQ(r.report.passes, 1);
  EXPECT_FALSE(r.report.endsearly);
}

TEST(ShadeSvg, ValuesAreKeptAsTheyStand) {
  Shade s(100, 200, 0.1f);
  s.polygon(3, {{1, 2}, {3, 4}, {5, 1}}, -2.5e-7f).polygon(-5, {{0, 0}, {1, 1}, {2, 0}}, NAN);
  s.polygon(40000, {{0, 0}, {1, 1}, {2, 0}}, -INFINITY).end();
  Rendered r = render(s.bytes());
  Document doc(r.svg);
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.value("/s:svg/@data-header-value"), "0.1");
  EXPECT_EQ(doc.values("//s:polygon/@data-polygon-value"), (std::vector<std::string>{"-2.5e-07", "NaN", "-Infinity"}));
  // 40000 is stored as the 16-bit -25536.
  EXPECT_EQ(doc.values("//s:polygon/@data-colour"), (std::vector<std::string>{"3", "-5", "-25536"}));
  EXPECT_EQ(doc.values("//s:polygon/@fill"), (std::vector<std::string>{shapes::colourof(3), "#808080", "#808080"}));
}

TEST(ShadeSvg, AHeaderWithoutAnExtentTakesTheBoxOfTheCorners) {
  for (auto [height, width] : {std::pair{0, 640}, std::pair{350, -1}, std::pair{0, 0}}) {
    Shade s(height, width);
    s.polygon(2, {{10, 10}, {110, 10}, {60, 60}}).end();
    Rendered r = render(s.bytes());
    Document doc(r.svg);
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(doc.value("/s:svg/@viewBox"), "-34 -104 188 138") << height << " " << width;
    EXPECT_EQ(doc.value("/s:svg/@data-height"), std::to_string(height));
    EXPECT_EQ(doc.count("//s:polygon"), 1);
    EXPECT_EQ(r.report.passes, 2);
  }
  // An empty file is a header of zeros and nothing else.
  Rendered empty = render("");
  ASSERT_TRUE(empty.ok);
  Document doc(empty.svg);
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.value("/s:svg/@viewBox"), "0 -100 100 100");
  EXPECT_EQ(doc.count("//s:polygon"), 0);
  EXPECT_TRUE(empty.report.endsearly);
}

TEST(ShadeSvg, ThePolygonsEndAtTheEndRecordOrWhereTheFileEnds) {
  Shade s(100, 100);
  s.polygon(1, {{1, 1}, {2, 2}, {3, 1}});
  std::string ended = Shade(s).end().polygon(2, {{5, 5}, {6, 6}, {7, 5}}).bytes();
  Rendered r = render(ended);
  EXPECT_EQ(Document(r.svg).count("//s:polygon"), 1);
  EXPECT_FALSE(r.report.endsearly);

  // Cut inside the second polygon: drawn with the corners it has.
  std::string cut = s.polygon(2, {{5, 5}, {6, 6}, {7, 5}}).bytes();
  cut.resize(cut.size() - 8);
  r = render(cut);
  ASSERT_TRUE(r.ok);
  Document doc(r.svg);
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.values("//s:polygon/@points"), (std::vector<std::string>{"1,-1 2,-2 3,-1", "5,-5 6,-6"}));
  EXPECT_TRUE(r.report.endsearly);

  // Cut inside a record: the short record counts, with zeros for its end.
  r = render(cut.substr(0, cut.size() - 2));
  EXPECT_TRUE(r.report.shortrecord);
  EXPECT_EQ(Document(r.svg).value("//s:polygon[2]/@points"), "5,-5 6,0");
}

TEST(ShadeSvg, APolygonWithACornerThatCannotBeDrawnIsLeftOut) {
  Shade s(10, 10);
  s.polygon(1, {{1, 1}, {NAN, 2}, {3, 1}}).polygon(2, {{1, 1}, {2, INFINITY}}).polygon(3, {{2e15f, 0}});
  s.polygon(4, {{1, 1}, {2, 2}, {3, 1}}).end();
  Rendered r = render(s.bytes());
  EXPECT_EQ(r.report.skipped, 3);
  Document doc(r.svg);
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_EQ(doc.values("//s:polygon/@data-colour"), (std::vector<std::string>{"4"}));
}

TEST(ShadeSvg, TheTextOfAShadeFileGivesTheSamePicture) {
  std::string shade = shade::sampleshade();
  interchange::Translated text = interchange::translateinmemory(shadeToText, shade);
  ASSERT_TRUE(text.ok);

  MemoryFile in(text.output), out;
  EXPECT_TRUE(shapes::isshadetext(in));
  shapes::TextSource source(in, textToShade, 8);
  shapes::Report report;
  ASSERT_TRUE(svg::rendershade(source, out, "picture.shd", report));
  EXPECT_EQ(out.bytes(), render(shade).svg);
  MemoryFile drawingtext("ST:S0   {0}\r\nVR: 54\r\nEOF\r\n");
  EXPECT_FALSE(shapes::isshadetext(drawingtext));
}

TEST(ShadeSvg, AnyBytesGiveAWellFormedPicture) {
  std::mt19937_64 random(5);
  for (int i = 0; i < 300; ++i) {
    std::string bytes(random() % 600, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    // Small corner counts, so that polygons end inside the file.
    for (size_t at = 8; at + 8 <= bytes.size(); at += 8 * (1 + random() % 6)) bytes[at + 1] = 0;
    Rendered r = render(bytes);
    ASSERT_TRUE(r.ok);
    Document doc(r.svg);
    ASSERT_TRUE(doc.ok()) << doc.error();
    for (const std::string& v : doc.values("//@points | /s:svg/@viewBox | /s:svg/@width | /s:svg/@height")) {
      ASSERT_EQ(v.find_first_of("nN"), std::string::npos) << v;
      ASSERT_EQ(v.find_first_of("iI"), std::string::npos) << v;
    }
  }
}

// How deep the point (x, y) lies inside the triangle (corners counter-
// clockwise): the least of its signed distances from the edges' lines. At 1
// or more it is that far inside; at -1 or less at least that far outside.
double depth(double x, double y, const std::pair<double, double> (&t)[3]) {
  double least = INFINITY;
  for (int i = 0; i < 3; ++i) {
    auto [ax, ay] = t[i];
    auto [bx, by] = t[(i + 1) % 3];
    double ex = bx - ax, ey = by - ay;
    least = std::min(least, (ex * (y - ay) - ey * (x - ax)) / std::hypot(ex, ey));
  }
  return least;
}

TEST(ShadeSvg, ATriangleIsFilledInItsColourWhereItShouldBeAndNowhereElse) {
  const std::pair<double, double> triangle[3] = {{10, 10}, {90, 10}, {50, 70}};
  Shade s(80, 100);
  s.polygon(4, {{10, 10}, {90, 10}, {50, 70}}).end();
  Rendered r = render(s.bytes());
  bool skipped = false;
  svgcheck::Image image = svgtest::rasterise(r.svg, 2, skipped);
  if (skipped) GTEST_SKIP() << "rsvg-convert is missing (Debian: librsvg2-bin)";
  ASSERT_EQ(image.error, "");
  ASSERT_EQ(image.width, 200);
  ASSERT_EQ(image.height, 160);
  const uint32_t blue = static_cast<uint32_t>(std::stoul(shapes::colourof(4) + 1, nullptr, 16));
  int in = 0, out = 0;
  for (int py = 0; py < image.height; ++py) {
    for (int px = 0; px < image.width; ++px) {
      // Pixel centres in the drawing's units, y upwards from the bottom.
      double x = (px + 0.5) / 2, y = 80 - (py + 0.5) / 2;
      double d = depth(x, y, triangle);
      if (d >= 1) {
        ASSERT_EQ(image.rgb(px, py), blue) << px << "," << py;
        ++in;
      } else if (d <= -1) {
        ASSERT_EQ(image.rgb(px, py), 0xFFFFFFu) << px << "," << py;
        ++out;
      }  // else along an edge, where the colours blend
    }
  }
  EXPECT_GT(in, 8000);  // of the 9600 pixels of its area
  EXPECT_GT(out, 20000);
}

}  // namespace
