// tarvo /x as a user runs it: the drawing file byte for byte, its console,
// and what the 2D translators make of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "draw2d/defaults2d.h"
#include "draw2d/layout2d.h"
#include "shade/sampleshade.h"
#include "shade/shadetestdata.h"
#include "testkit/harness.h"

namespace {

using namespace shadetest;
using testkit::runin;
using testkit::visible;

constexpr size_t recordsize = 128;

// Copies the value's bytes as they lie in memory, so it needs no alignment: the reals of sav1
// start at byte 2. Nothing checks the range; the caller keeps `at` plus the value's size within
// the record.
void put16(std::string& r, size_t at, uint16_t v) { std::memcpy(r.data() + at, &v, 2); }
void put32(std::string& r, size_t at, uint32_t v) { std::memcpy(r.data() + at, &v, 4); }
void putreal(std::string& r, size_t at, double v) { std::memcpy(r.data() + at, &v, 8); }
uint16_t get16(const std::string& r, size_t at) {
  uint16_t v;
  std::memcpy(&v, r.data() + at, 2);
  return v;
}

// Record 0 as a successful run leaves it.
std::string sav0(uint16_t objects) {
  std::string r(recordsize, '\0');
  // The status number sits above the low 11 bits of the first word: 1 for this record, 2 in sav1,
  // 12 in a line object.
  put16(r, 0, 1 << 11);
  put16(r, 2, 54);
  const uint16_t tt[] = {7, objects, 0, 0, 100};
  // The five words of TT fill bytes 4 to 13, so the object count is the word at byte 6.
  for (int i = 0; i < 5; ++i) put16(r, 4 + 2 * i, tt[i]);
  put32(r, 14, 1);
  return r;
}

// Takes the height first, as header() does, but the record holds the width first. The pairs CX,
// CY, BX and BY run from byte 2, which puts the width at bytes 10 and 42 and the height at 26 and
// 58.
std::string sav1(double height, double width) {
  std::string r(recordsize, '\0');
  put16(r, 0, 2 << 11);
  const double values[] = {0, width, 0, height, 0, width, 0, height};
  for (int i = 0; i < 8; ++i) putreal(r, 2 + 8 * i, values[i]);
  return r;
}

// Records 2 to 6: the defaults of a text section of each kind.
std::string defaults() {
  std::string out;
  for (int status = draw2d::SAV2DATA; status <= draw2d::SAV6DATA; ++status) {
    uint8_t r[recordsize] = {};
    draw2d::setstatus(r, status);
    // The expected bytes come from the same defsettings call that the translator makes. A changed
    // default therefore moves both sides, and the comparison checks the order, status and place of
    // these records.
    draw2d::defsettings(r, status);
    out.append(reinterpret_cast<const char*>(r), recordsize);
  }
  return out;
}

std::string settings(double height, double width, uint16_t objects) {
  return sav0(objects) + sav1(height, width) + defaults();
}

// One LINEO object: status 12 with VD set, level 1, DN 1, LW 1, LS 1, the
// pen, IN and DL, the shade colour above CLASS 1.
std::string lineobject(uint8_t pen, uint16_t shadecolour, double sx, double sy, double dx, double dy) {
  // dx and dy are the displacement from the start point, not the end point: the triangle's closing
  // edge from (10, 5) to (0, 0) has -10 and -5.
  std::string r(recordsize, '\0');
  put16(r, 0, 12 << 11 | 1 << 10);
  put16(r, 2, 1 << 8 | 1);
  r[4] = 1;
  r[5] = static_cast<char>(pen);
  r[7] = 1;
  putreal(r, 28, sx);
  putreal(r, 36, sy);
  putreal(r, 80, dx);
  putreal(r, 88, dy);
  // The shade colour takes the upper 12 bits and the class the lower 4, so colour 5 gives 5 * 16 +
  // 1 = 81.
  put16(r, 78, static_cast<uint16_t>(shadecolour << 4 | 1));
  return r;
}

struct DrawingCase {
  const char* what;
  std::string shade;
  std::string drawing;
  std::string console;
};

TEST(ShadeToDrawing, RecordsAndConsole) {
  // The meter steps once after each polygon, by records read out of the total, rounded down. The
  // triangle's file has 6 records: 5 are read after its last point (83), 6 after the end record
  // (100), and the finished run shows 100 once more. In the second case 3, 6, 11 and 12 of 12
  // records give 25, 50, 91 and 100.
  const DrawingCase cases[] = {
      {"a triangle gives its three edges, the closing one last",
       header(350, 640) + polygon(3, 5) + point(0, 0) + point(10, 0) + point(10, 5) + endrecord(),
       settings(350, 640, 3) + lineobject(5, 5, 0, 0, 10, 0) + lineobject(5, 5, 10, 0, 0, 5) +
           lineobject(5, 5, 10, 5, -10, -5),
       workstart + meter(83) + meter(100) + meter(100)},
      {"one corner gives nothing, two give one edge, four give four",
       header(2, 3) + polygon(1, 9) + point(7, 7) + polygon(2, 2) + point(0.5f, 1) + point(0.25f, -1) +
           polygon(4, 3) + point(0, 0) + point(1, 0) + point(1, 1) + point(0, 1) + endrecord(),
       settings(2, 3, 5) + lineobject(2, 2, 0.5, 1, -0.25, -2) + lineobject(3, 3, 0, 0, 1, 0) +
           lineobject(3, 3, 1, 0, 0, 1) + lineobject(3, 3, 1, 1, -1, 0) + lineobject(3, 3, 0, 1, 0, -1),
       workstart + meter(25) + meter(50) + meter(91) + meter(100) + meter(100)},
      {"singles are widened before the displacement is taken",
       header(1, 1) + polygon(2, 1) + point(0.1f, 100.3f) + point(0.3f, -100.3f) + endrecord(),
       settings(1, 1, 1) +
           lineobject(1, 1, double{0.1f}, double{100.3f}, double{0.3f} - double{0.1f}, double{-100.3f} - double{100.3f}),
       workstart + meter(80) + meter(100) + meter(100)},
      {"an empty picture", header(350, 640) + endrecord(), settings(350, 640, 0),
       workstart + meter(100) + meter(100)},
      {"ends where a point is due: no closing edge, no meter step",
       header(350, 640) + polygon(3, 5) + point(0, 0) + point(10, 0),
       settings(350, 640, 1) + lineobject(5, 5, 0, 0, 10, 0), workstart + endsearly + workstart + meter(100)},
      {"a short final record is completed with zeros",
       header(4, 5) + polygon(2, 1) + point(1, 2) + point(4.5f, 2).substr(0, 5),
       settings(4, 5, 1) + lineobject(1, 1, 1, 2, 3.5, -2),
       workstart + shortrecord(3) + workstart + meter(100) + endsearly + workstart + meter(100)},
      {"an empty shade file", "", settings(0, 0, 0), workstart + endsearly + workstart + meter(100)},
  };
  for (const auto& c : cases) {
    auto got = runin(TARVO_EXE, {"plan", "/x"}, {{"plan.shd", c.shade}});
    // A shade file that ends early is reported on the console but still counts as success, so
    // every case expects status 0.
    EXPECT_EQ(got.run.status, 0) << c.what;
    const std::string& drawing = got.files["plan.2d"];
    // Equal sizes keep the substr calls below within both strings.
    ASSERT_EQ(drawing.size(), c.drawing.size()) << c.what;
    for (size_t at = 0; at < drawing.size(); at += recordsize) {
      EXPECT_EQ(visible(drawing.substr(at, recordsize)), visible(c.drawing.substr(at, recordsize)))
          << c.what << ", record " << at / recordsize;
    }
    EXPECT_EQ(visible(got.run.out), visible(shadetodrawing(c.console))) << c.what;
  }
}

TEST(ShadeToDrawing, PenAndShadeColourFromTheColour) {
  struct Pen {
    int16_t colour;
    uint8_t pen;
    uint16_t shadecolour;
  };
  // The remainder keeps the sign of its left side, so colours below 1 fall outside 1 to 31: -1
  // gives -2 rem 31 + 1 = -1, stored as byte 255. For -32768 the subtraction wraps to 32767, which
  // is 31 * 1057, so the pen is 1. Colour 4096 gives 4095 rem 31 + 1 = 4, and its low 12 bits are
  // 0.
  const Pen pens[] = {
      {1, 1, 1},     {31, 31, 31}, {32, 1, 32},   {33, 2, 33},    {0, 0, 0},        {-1, 255, 0xFFF},
      {-31, 0, 0xFE1}, {4096, 4, 0}, {4095, 3, 4095}, {32767, 31, 0xFFF}, {-32768, 1, 0},
  };
  std::string shade = header(1, 1);
  // Two corners give one edge and no closing one, so object i belongs to pens[i].
  for (const Pen& p : pens) shade += polygon(2, p.colour) + point(0, 0) + point(1, 1);
  shade += endrecord();
  auto got = runin(TARVO_EXE, {"plan", "/x"}, {{"plan.shd", shade}});
  ASSERT_EQ(got.run.status, 0);
  const std::string& drawing = got.files["plan.2d"];
  ASSERT_EQ(drawing.size(), (7 + std::size(pens)) * recordsize);
  for (size_t i = 0; i < std::size(pens); ++i) {
    std::string object = drawing.substr((7 + i) * recordsize, recordsize);
    EXPECT_EQ(static_cast<uint8_t>(object[5]), pens[i].pen) << "colour " << pens[i].colour;
    EXPECT_EQ(get16(object, 78), pens[i].shadecolour << 4 | 1) << "colour " << pens[i].colour;
  }
}

// More than 32767 objects: the drawing holds them all, and the TT word keeps
// the low 16 bits of the count.
TEST(ShadeToDrawing, ObjectCountKeepsItsLow16Bits) {
  std::string shade = header(10, 10);
  for (int p = 0; p < 2; ++p) {
    // 20000 corners give 19999 edges and a closing one, so the two polygons make 40000 objects.
    shade += polygon(20000, 6);
    for (int i = 0; i < 20000; ++i) shade += point(static_cast<float>(i), static_cast<float>(p));
  }
  shade += endrecord();
  auto got = runin(TARVO_EXE, {"plan", "/x"}, {{"plan.shd", shade}});
  ASSERT_EQ(got.run.status, 0);
  const std::string& drawing = got.files["plan.2d"];
  EXPECT_EQ(drawing.size(), (7 + 40000) * recordsize);
  EXPECT_EQ(visible(drawing.substr(0, recordsize)), visible(sav0(static_cast<uint16_t>(40000))));
}

// A write that fails inside the translation (the file size limit stands in
// for a full disk) aborts the run; the output's name is left as it was.
TEST(ShadeTranslations, FailedWriteAbortsAndRemoves) {
  std::string shade = header(1, 1) + polygon(3000, 1);
  for (int i = 0; i < 3000; ++i) shade += point(static_cast<float>(i) + 0.123f, -1.5f);
  shade += endrecord();
  const std::pair<std::vector<std::string>, std::string> runs[] = {
      {{"plan", "/x"}, "plan.2d"},
      {{"plan", "/t", "/s"}, "plan.twg"},
  };
  for (const auto& [args, output] : runs) {
    testkit::TempDir dir;
    dir.write("plan.shd", shade);
    dir.write(output, "earlier");
    // An ignored signal stays ignored across exec, so a write over the limit returns an error
    // instead of killing the program. The limit is 16 blocks, far below the 3007 records of 128
    // bytes that the drawing needs. "$0" is the program's path, passed after the command string,
    // and exec makes its exit status the one seen here.
    std::string command = "trap '' XFSZ; ulimit -f 16; exec \"$0\"";
    for (const auto& a : args) command += " " + a;
    auto got = testkit::run("/bin/sh", {"-c", command, TARVO_EXE}, dir.path());
    EXPECT_EQ(got.status, 255) << output;
    // The error, the meter of the polygon that was under way, the abort.
    std::string error = "\n27: File too large\n";
    size_t at = got.out.find(error);
    ASSERT_NE(at, std::string::npos) << visible(got.out);
    std::string rest = got.out.substr(at + error.size());
    // A meter is four backspaces and four characters; it appears here only if the run got that
    // far, so it is dropped before the comparison.
    if (rest.starts_with("\b\b\b\b")) rest.erase(0, 8);
    EXPECT_EQ(visible(rest), visible(aborted + "removing " + output));
    EXPECT_EQ(got.out.find("Saving"), std::string::npos) << output;
    // Just these two names may remain, so a leftover temporary file fails the test. The sort is
    // needed because "plan.twg" comes after "plan.shd" while "plan.2d" comes before it.
    std::vector<std::string> left{output, "plan.shd"};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(dir.list(), left) << output;
    EXPECT_EQ(dir.read(output), "earlier") << output;
  }
}

// The drawing made from a shade file reads as any other drawing: to text,
// back to a drawing and to text again gives the same text.
TEST(ShadeToDrawing, DrawingTranslatesToTextAndBack) {
  testkit::TempDir dir;
  dir.write("plan.shd", shade::sampleshade());
  auto made = testkit::run(TARVO_EXE, {"plan", "/x"}, dir.path());
  ASSERT_EQ(made.status, 0) << visible(made.out);
  auto text = testkit::run(TARVO_EXE, {"plan", "/t"}, dir.path());
  ASSERT_EQ(text.status, 0) << visible(text.out);
  // The new drawing gets another name, so that neither plan.2d nor plan.twg is overwritten before
  // the texts are compared.
  auto back = testkit::run(TARVO_EXE, {"plan.twg", "again.2d", "/d"}, dir.path());
  ASSERT_EQ(back.status, 0) << visible(back.out);
  auto again = testkit::run(TARVO_EXE, {"again", "/t"}, dir.path());
  ASSERT_EQ(again.status, 0) << visible(again.out);
  std::string first = dir.read("plan.twg");
  EXPECT_EQ(visible(dir.read("again.twg")), visible(first));
  // The sample's polygons have 3, 4, 5, 2 and 1 corners.
  size_t objects = 0;
  for (size_t at = first.find("CL:LN"); at != std::string::npos; at = first.find("CL:LN", at + 1)) ++objects;
  // Three or more corners give as many edges, two give one and a single corner none: 3 + 4 + 5 + 1
  // + 0 = 13, the count that TT must also show.
  EXPECT_EQ(objects, 13u);
  EXPECT_NE(first.find("TT: 7 13 0 0 100\r\n"), std::string::npos);
  EXPECT_NE(first.find("CX: 0 640\r\nCY: 0 350\r\n"), std::string::npos);
}

}  // namespace
