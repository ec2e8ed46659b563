// tarvo /t /s and /d /s as a user runs them: the text, the shade file and the
// console, byte for byte.
#include <gtest/gtest.h>

#include "shade/genshade.h"
#include "shade/sampleshade.h"
#include "shade/shadetestdata.h"
#include "testkit/harness.h"

namespace {

using namespace shadetest;
using testkit::runin;
using testkit::visible;

// One run of /t /s: the shade file put in, and the text and console expected from it. what names
// the case in a failure.
struct ToTextCase {
  const char* what;
  std::string shade;
  std::string text;
  std::string console;  // between the opening and the closing messages
};

TEST(ShadeToText, TextAndConsole) {
  // The meter shows whole records read against the file's total, rounded down, once after each
  // complete polygon, and 100 once more after EOF. With 8 records, a one-point polygon ends after
  // record 3 of 8, shown as 37, and a three-point one after 7 of 8, shown as 87. A polygon cut
  // short shows no meter, only the warning. In the last case the 3 bytes hold 350 and the low byte
  // of 640, which is 128; the missing high byte is filled with zero.
  const ToTextCase cases[] = {
      {"header and end record", header(350, 640) + endrecord(),
       "ST:SHD\r\nSC: 350 640 0\r\nPY: 0 0 0\r\nEOF\r\n", workstart + meter(100) + meter(100)},
      {"a negative count ends the file; the records after it are not read",
       header(1, 2) + polygon(-3, 7, 1.5f) + point(1, 2) + point(3, 4),
       "ST:SHD\r\nSC: 1 2 0\r\nPY: -3 7 1.5\r\nEOF\r\n", workstart + meter(50) + meter(100)},
      {"reals print with 15 digits of the widened single",
       header(-5, 32767, 100.3f) + polygon(2, -32768, 0.1f) + point(100.3f, -0.1f) + point(1e20f, 1.4e-45f) +
           endrecord(),
       "ST:SHD\r\nSC: -5 32767 100.300003051758\r\nPY: 2 -32768 0.100000001490116\r\n"
       "PT: 100.300003051758 -0.100000001490116\r\nPT: 1.00000002004088e+20 1.40129846432482e-45\r\n"
       "PY: 0 0 0\r\nEOF\r\n",
       workstart + meter(80) + meter(100) + meter(100)},
      {"one line per point, the meter once per polygon",
       header(3, 4) + polygon(1, 1) + point(0.5f, -2) + polygon(3, 2) + point(1, 1) + point(2, 2) + point(3, 3) +
           endrecord(),
       "ST:SHD\r\nSC: 3 4 0\r\nPY: 1 1 0\r\nPT: 0.5 -2\r\nPY: 3 2 0\r\nPT: 1 1\r\nPT: 2 2\r\nPT: 3 3\r\n"
       "PY: 0 0 0\r\nEOF\r\n",
       workstart + meter(37) + meter(87) + meter(100) + meter(100)},
      {"ends where a point is due: the points read, EOF, success",
       header(350, 640) + polygon(3, 5) + point(1, 2),
       "ST:SHD\r\nSC: 350 640 0\r\nPY: 3 5 0\r\nPT: 1 2\r\nEOF\r\n", workstart + endsearly + workstart + meter(100)},
      {"ends where a polygon is due", header(1, 1) + polygon(1, 5) + point(1, 2),
       "ST:SHD\r\nSC: 1 1 0\r\nPY: 1 5 0\r\nPT: 1 2\r\nEOF\r\n",
       workstart + meter(100) + endsearly + workstart + meter(100)},
      {"a short final record is completed with zeros",
       header(1, 1) + polygon(2, 5) + point(1, 2) + point(4.5f, 2).substr(0, 5),
       "ST:SHD\r\nSC: 1 1 0\r\nPY: 2 5 0\r\nPT: 1 2\r\nPT: 4.5 0\r\nEOF\r\n",
       workstart + shortrecord(3) + workstart + meter(100) + endsearly + workstart + meter(100)},
      {"an empty shade file is a header of zeros", "", "ST:SHD\r\nSC: 0 0 0\r\nEOF\r\n",
       workstart + endsearly + workstart + meter(100)},
      {"a file shorter than a record is a short record 0", header(350, 640).substr(0, 3),
       "ST:SHD\r\nSC: 350 128 0\r\nEOF\r\n", shortrecord(0) + workstart + endsearly + workstart + meter(100)},
  };
  for (const auto& c : cases) {
    auto got = runin(TARVO_EXE, {"plan", "/t", "/s"}, {{"plan.shd", c.shade}});
    EXPECT_EQ(got.run.status, 0) << c.what;
    EXPECT_EQ(visible(got.files["plan.twg"]), visible(c.text)) << c.what;
    EXPECT_EQ(visible(got.run.out), visible(shadetotext(c.console))) << c.what;
    // The shade file and the text, with nothing else left in the directory.
    EXPECT_EQ(got.files.size(), 2u) << c.what;
  }
}

// One run of /d /s, the other way round: text in, shade file out.
struct ToShadeCase {
  const char* what;
  std::string text;
  std::string shade;
  int polygons;  // PY lines read: each shows the meter
};

TEST(TextToShade, RecordsAndConsole) {
  const std::string end = endrecord();
  // One buffer serves all lines, so a number that is missing keeps the bytes already there. After
  // "SC: 7 8 9.5", the line "PY: 2 q" sets only the count and leaves 8 as colour and 9.5 as value;
  // "PT: 1" then replaces the first four bytes and keeps 9.5 as y. 65886 keeps its low 16 bits,
  // 65886 - 65536 = 350. In the two long cases the value is " 1 0 " and 250 zeros, exactly 255
  // characters, so whatever follows starts a new line.
  const ToShadeCase cases[] = {
      {"header and end record", "ST:SHD\r\nSC: 350 640 0\r\nPY: 0 0 0\r\nEOF\r\n", header(350, 640) + end, 1},
      {"the section name is not looked at", "ST:XYZ\r\nSC: 1 2 3\r\nPY: 0 0 0\r\nEOF\r\n", header(1, 2, 3) + end,
       1},
      {"a first EOF line is only the start", "EOF\r\nSC: 1 2 3\r\nPY: 0 0 0\r\nEOF\r\n", header(1, 2, 3) + end, 1},
      {"the third character of a label is not examined",
       "ST:SHD\r\nSC: 1 1 0\r\nPY 1 4 0\r\nPTx 1.5 2.5\r\nPY: 0 0 0\r\n",
       header(1, 1) + polygon(1, 4) + point(1.5f, 2.5f) + end, 2},
      {"a line of another label writes the record before it again",
       "ST:SHD\r\nSC: 1 1 0\r\nPY: 2 3 0\r\nPT: 1 2\r\nXY: 9 9\r\nPT: 3 4\r\nPY: 0 0 0\r\nEOF\r\n",
       header(1, 1) + polygon(2, 3) + point(1, 2) + point(1, 2) + point(3, 4) + end, 2},
      {"lines after the end record are not read",
       "ST:SHD\r\nSC: 1 1 0\r\nPY: 0 0 0\r\nPY: 1 2 3\r\nPT: 1 1\r\nEOF\r\n", header(1, 1) + end, 1},
      {"a negative count ends the text", "ST:SHD\r\nSC: 1 1 0\r\nPY: -3 1 0\r\nPT: 1 1\r\n",
       header(1, 1) + polygon(-3, 1), 1},
      {"a text without EOF and end record ends with its last line", "ST:SHD\r\nSC: 1 2 3\r\nPY: 1 0 0\r\nPT: 5 6",
       header(1, 2, 3) + polygon(1, 0) + point(5, 6), 1},
      {"missing numbers keep what the buffer held", "ST:SHD\r\nSC: 7 8 9.5\r\nPY: 2 q\r\nPT: 1\r\nPT:\r\n",
       header(7, 8, 9.5f) + polygon(2, 8, 9.5f) + bytesf(1) + bytesf(9.5f) + bytesf(1) + bytesf(9.5f), 1},
      {"%hd keeps the low 16 bits, %f rounds to a single",
       "ST:SHD\r\nSC: 65886 -1 100.3\r\nPY: 0 0 1e-50\r\n", header(350, -1, 100.3f) + end, 1},
      {"tabs vanish, a value longer than 255 goes on as a line",
       "ST:SHD\r\nSC:\t1 2\r\nPY: 1 0 " + std::string(250, '0') + "SC: 4 5 6\r\nPY: 0 0 0\r\n",
       header(1, 2) + polygon(1, 0) + header(4, 5, 6) + end, 2},
      {"the line end right after a value of exactly 255 ends that line",
       "ST:SHD\r\nSC: 1 2\r\nPY: 1 0 " + std::string(250, '0') + "\r\nPT: 1 2\r\nPY: 0 0 0\r\n",
       header(1, 2) + polygon(1, 0) + point(1, 2) + end, 2},
  };
  for (const auto& c : cases) {
    auto got = runin(TARVO_EXE, {"plan", "/d", "/s"}, {{"plan.twg", c.text}});
    EXPECT_EQ(got.run.status, 0) << c.what;
    EXPECT_EQ(visible(got.files["plan.shd"]), visible(c.shade)) << c.what;
    std::string shown = workstart;
    // One meter for each PY line and one at the end, hence <=. These texts are shorter than 4096
    // bytes, so the first load reaches their end and each meter shows 100.
    for (int i = 0; i <= c.polygons; ++i) shown += meter(100);
    EXPECT_EQ(visible(got.run.out), visible(texttoshade(shown))) << c.what;
  }
}

// The label is at most three characters and stops at a line end: "VR:" begins another kind of
// text, an empty file gives an empty label, and "S" is cut off by its line end. All three runs
// must stop with status 255, and the message quotes the label as it was read.
TEST(TextToShade, BadFirstLabelAborts) {
  const std::pair<std::string, std::string> cases[] = {
      {"VR: 54\r\nST:SHD\r\nEOF\r\n", "VR:"},
      {"", ""},
      {"S\r\nT:SHD\r\n", "S"},
  };
  for (const auto& [text, label] : cases) {
    auto got = runin(TARVO_EXE, {"plan", "/d", "/s"}, {{"plan.twg", text}});
    EXPECT_EQ(got.run.status, 255) << label;
    EXPECT_EQ(visible(got.run.out),
              visible(banner + "Tarvo ascii file: plan.twg to Shade file: plan.shd \r\n" +
                      "\r\ninvalid file, bad first label: '" + label + "'\r\nshould be 'ST:SHD' " + aborted +
                      "removing plan.shd"))
        << label;
    // Only the text that was put in remains; the shade file already begun has been removed.
    EXPECT_EQ(got.files.size(), 1u) << label;
  }
}

// The meter shows the text reader's position, which moves in 4096-byte loads.
TEST(TextToShade, MeterFollowsTheReadersLoads) {
  std::string text = "ST:SHD\r\nSC: 1 1 0\r\n";
  for (int i = 0; i < 1000; ++i) text += "PY: 1 1 0\r\nPT: 1 1\r\n";
  text += "PY: 0 0 0\r\nEOF\r\n";
  auto got = runin(TARVO_EXE, {"plan", "/d", "/s"}, {{"plan.twg", text}});
  ASSERT_EQ(got.run.status, 0);
  // The PY line of polygon i ends at byte 30 + 20 i; by then the reader has
  // loaded the 4096-byte pieces up to it.
  int64_t total = static_cast<int64_t>(text.size());
  std::string shown = workstart;
  // Polygon 0 ends its PY line at byte 30, within the first load: 4096 of 20035 shows 20. From
  // polygon 204, whose line ends at byte 4110, two loads are needed and 8192 shows 40. Round 1000
  // is the PY line of the end record; five loads would be 20480 bytes, so the total caps it and
  // 100 is shown.
  for (int64_t i = 0; i <= 1000; ++i) {
    int64_t loaded = std::min<int64_t>(total, (30 + 20 * i + 4095) / 4096 * 4096);
    shown += meter(static_cast<int>(loaded * 100 / total));
  }
  // The last meter, shown once the end record has stopped the reading.
  shown += meter(100);
  EXPECT_EQ(visible(got.run.out), visible(texttoshade(shown)));
}

// Translating to text and back gives the same bytes for every well-formed
// shade file whose reals are finite: 15 digits of a widened single read back
// to that single.
TEST(ShadeRoundTrip, GeneratedFilesComeBackByteForByte) {
  // Sizes run from 350 to 2000 records, and each third seed allows polygons of up to 40 corners.
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    std::string shade = shade::generateshade(seed, 200 + seed * 150, seed % 3 == 0 ? 40 : 8);
    auto text = runin(TARVO_EXE, {"plan", "/t", "/s"}, {{"plan.shd", shade}});
    ASSERT_EQ(text.run.status, 0) << seed;
    // A well-formed file gives neither the short record warning nor the one for a missing end
    // record.
    EXPECT_EQ(text.run.out.find("Warning"), std::string::npos) << seed;
    auto back = runin(TARVO_EXE, {"plan", "/d", "/s"}, {{"plan.twg", text.files["plan.twg"]}});
    ASSERT_EQ(back.run.status, 0) << seed;
    // Compared inside EXPECT_TRUE, a mismatch prints the seed and not two binary files.
    EXPECT_TRUE(back.files["plan.shd"] == shade) << "seed " << seed;
  }
}

// The sample adds fixed shapes to the random ones: polygons of one and two corners, a coordinate
// with a fraction and a header value other than zero must all survive both translations.
TEST(ShadeRoundTrip, SampleComesBack) {
  std::string shade = shade::sampleshade();
  auto text = runin(TARVO_EXE, {"plan", "/t", "/s"}, {{"plan.shd", shade}});
  ASSERT_EQ(text.run.status, 0);
  EXPECT_EQ(text.run.out.find("Warning"), std::string::npos);
  auto back = runin(TARVO_EXE, {"plan", "/d", "/s"}, {{"plan.twg", text.files["plan.twg"]}});
  ASSERT_EQ(back.run.status, 0);
  EXPECT_TRUE(back.files["plan.shd"] == shade);
}

}  // namespace
