// tarvo /t /3 and /d /3 as a user runs them: the exact bytes of the files
// and of the console.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "interchange/fieldtext.h"
#include "model3d/layout3d.h"
#include "model3d/sample3d.h"
#include "testkit/harness.h"

namespace {

using testkit::visible;

// A scene record built field by field, as the file layout lists it.
class Rec {
 public:
  // The status takes bytes 0 and 1, and each later call appends right behind the one before, so a
  // field's offset is the sum of the widths in front of it. Gaps in the layout have to be spelled
  // out with zeros or ff.
  explicit Rec(uint16_t status) { put(status); }
  Rec& u8(uint8_t v) { return put(v); }
  // Flag words with the top bit set, such as 0xFFF3, need a cast to int16_t at the call.
  Rec& i16(int16_t v) { return put(v); }
  Rec& i32(int32_t v) { return put(v); }
  Rec& f32(float v) { return put(v); }
  Rec& f64(double v) { return put(v); }
  // Pads the text with zeros to the field's width and cuts a longer one. A text as long as the
  // field gets no terminator, as in chars("ABCDEFGH", 8).
  Rec& chars(const char* text, size_t width) {
    std::string field(width, '\0');
    std::memcpy(field.data(), text, std::min(width, std::strlen(text)));
    bytes_ += field;
    return *this;
  }
  Rec& zeros(size_t n) { return fill(n, '\0'); }
  Rec& ff(size_t n) { return fill(n, '\xFF'); }
  // The record, completed with zeros; a layout that overruns 32 bytes fails.
  std::string done() const {
    EXPECT_LE(bytes_.size(), 32u);
    std::string record = bytes_;
    record.resize(32, '\0');
    return record;
  }
  // Lets a finished chain stand where a std::string is expected, as in the tables and in cat. The
  // + of std::string does not apply such conversions to a Rec, so operands of + call done()
  // themselves.
  operator std::string() const { return done(); }

 private:
  template <typename T>
  Rec& put(T v) {
    // Copies the value's bytes as they lie in memory, without alignment, so a double may follow a
    // two-byte status directly, as it does in the file.
    bytes_.append(reinterpret_cast<const char*>(&v), sizeof v);
    return *this;
  }
  Rec& fill(size_t n, char c) {
    bytes_.append(n, c);
    return *this;
  }
  std::string bytes_;
};

// The last line gets its CR LF too, so the result can be compared with a whole text file.
std::string lines(std::initializer_list<std::string> text) {
  std::string out;
  for (const std::string& line : text) out += line + "\r\n";
  return out;
}

std::string cat(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& p : parts) out += p;
  return out;
}

const std::string banner =
    "DRAWING <---> Tarvo ascii conversion program Version 5.4 Revision 7 \r\n"
    "Copyright (c) 1989.\r\n";
const std::string totextopen = "Scene file: s.3d to Tarvo ascii file: s.twg\r\n";
const std::string totextclose = "\r\nClosing Scene file...\r\nSaving s.twg...\r\n";
const std::string tosceneopen = "Tarvo ascii file: s.twg to Scene file: s.3d \r\n";
const std::string tosceneclose = "\r\nClosing Tarvo ascii file...\r\nSaving s.3d...\r\n";
// Ends in three blanks and a percent sign, the four characters that the first reading backs over
// and replaces.
const std::string start = "Work done:    %";
const std::string full = "\b\b\b\b100%";

// The meter readings after its header, each four characters.
std::string shows(std::initializer_list<int> percents) {
  std::string out;
  char reading[8];
  for (int p : percents) {
    std::snprintf(reading, sizeof reading, "%3d%%", p);
    out += std::string("\b\b\b\b") + reading;
  }
  return out;
}

// No line end follows the file name: it is the last thing on the console of a run that gave up.
std::string aborted(const std::string& output) { return "\r\n\aProgram aborted\r\nremoving " + output; }

// Runs the program on a scene stored as s.3d; extra switches, such as "/o", go behind the usual
// ones.
testkit::Outcome totext(const std::string& scene, std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"s", "/t", "/3"};
  args.insert(args.end(), extra.begin(), extra.end());
  return testkit::runin(TARVO_EXE, args, {{"s.3d", scene}});
}

testkit::Outcome toscene(const std::string& text) {
  return testkit::runin(TARVO_EXE, {"s", "/d", "/3"}, {{"s.twg", text}});
}

// A successful text to scene translation: its scene file, and its console
// checked against `meter` (the header and readings between the opening and
// the closing lines).
std::string scenefrom(const std::string& text, const std::string& meter) {
  auto got = toscene(text);
  EXPECT_EQ(got.run.status, 0);
  EXPECT_EQ(visible(got.run.out), visible(banner + tosceneopen + meter + tosceneclose));
  return got.files["s.3d"];
}

// The counterpart of scenefrom. Comparing the whole console means that an unexpected warning fails
// the test as well. The checks do not stop the test, so the caller still compares the returned
// file after one of them fails.
std::string textfrom(const std::string& scene, const std::string& meter) {
  auto got = totext(scene);
  EXPECT_EQ(got.run.status, 0);
  EXPECT_EQ(visible(got.run.out), visible(banner + totextopen + meter + totextclose));
  return got.files["s.twg"];
}

// The fields end at byte 20 and done() fills the rest with zeros. This is also what a "ST:3S0"
// section without key lines turns into, so the tests use it in both directions.
const std::string newheader = Rec(1).i16(54).i16(0).i32(-1).i16(0).i32(-1).i32(220);

// Every kind's record made from a section without key lines.
TEST(TextToScene, NewRecordOfEveryKind) {
  struct Case {
    const char* section;
    std::string record;
  };
  // The expected bytes are written out by hand rather than taken from the preset tables, so a
  // changed preset shows up here. The place of a row matters: the check of the POLYGONS bytes at
  // the end counts on PL being row 17.
  const Case cases[] = {
      {"3S0", newheader},
      {"3S1", Rec(15).i16(0).i32(-1).i32(0).zeros(2).ff(4)},
      {"3S2", Rec(16).i16(0).i32(-1).i32(0)},
      {"3S3", Rec(14).u8(1).u8(1).f64(0.25).f64(1.5707963267948966).f64(1.0).zeros(4)},
      {"3S4", Rec(11).i16(0).i16(40).i16(0x1880)},
      {"3S5", Rec(10).i16(1).i16(1).i16(0).f32(1.0f)},
      {"3S6", Rec(21).chars("new", 30)},
      {"3S7", Rec(9).ff(16)},
      {"3S8", Rec(12).f64(1.0).f64(1.0).f64(1.0)},
      {"3S9", Rec(23)},
      {"DS", Rec(22).i16(0).i32(-1).i32(-1)},
      {"VP", Rec(20).f32(0).f32(0).f32(1).f32(1)},
      {"WN", Rec(17).i16(1).i32(-1).i32(-1).f64(1.0471975511965976)},
      {"PT", Rec(2)},
      {"OB", Rec(3).i16(0).zeros(2).i32(-1).i32(-1).ff(4).i32(-1).i32(0)},
      {"OA", Rec(18).i16(0).i16(0).i16(1).u8(1).u8(0).i16(0).f32(1.0f)},
      {"ON", Rec(4)},
      {"PL", Rec(5).i16(0).i16(0).i32(0).i16(1).zeros(2).u8(0).u8(1).i16(0x000C)},
      {"LN", Rec(6)},
      {"SH", Rec(19).zeros(9).i16(-1).i32(-1).i32(-1)},
  };
  std::string text, scene;
  int n = 0;
  for (const Case& c : cases) {
    // The number in braces imitates what the program writes; reading works without it, as other
    // tests show.
    text += "ST:" + std::string(c.section) + "   {" + std::to_string(n++) + "}\r\n";
    scene += c.record;
  }
  text += "EOF\r\n";
  std::string meter = start;
  // One reading per section and one more at the end, hence <=, which makes 21 for the 20 kinds.
  // Each says 100% because the reader takes in such a short text in one load.
  for (size_t i = 0; i <= std::size(cases); ++i) meter += full;
  std::string got = scenefrom(text, meter);
  // Stops the test on a wrong size, since substr in the loop below throws for a start beyond the
  // end.
  ASSERT_EQ(got.size(), scene.size());
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(visible(got.substr(i * 32, 32)), visible(scene.substr(i * 32, 32))) << cases[i].section;
  }

  // The HEADER and POLYGONS records byte for byte, as the file layout gives them.
  const unsigned char header[32] = {0x01, 0x00, 0x36, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00,
                                    0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xDC, 0x00, 0x00, 0x00};
  // PC is the 1 at byte 10 and PS the 1 at byte 15. The 0x0C at byte 16 is PT 1 shifted left by 3,
  // plus 4 for bit 2, which is the middle RT flag.
  const unsigned char polygons[32] = {0x05, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x0C};
  EXPECT_EQ(got.substr(0, 32), std::string(reinterpret_cast<const char*>(header), 32));
  EXPECT_EQ(got.substr(17 * 32, 32), std::string(reinterpret_cast<const char*>(polygons), 32));
}

// The two directions show a different number of readings: one record written gives a single 100%,
// while one section read gives its own reading and a closing one.
TEST(SceneToText, HeaderAloneGivesSixLines) {
  const std::string text = lines({"ST:3S0   {0}", "VR: 54", "DP: 0 -1", "WN: 0 -1", "FF: 220", "EOF"});
  EXPECT_EQ(visible(textfrom(newheader, start + full)), visible(text));
  EXPECT_EQ(visible(scenefrom(text, start + full + full)), visible(newheader));
  // A section start line with the kind alone reads the same.
  EXPECT_EQ(visible(scenefrom(lines({"ST:3S0", "EOF"}), start + full + full)), visible(newheader));
}

// The bundled sample, one record of every kind, and its text written by hand
// from the line formats.
TEST(SceneToText, EveryKindsLines) {
  // The flag words can be worked out from the text below. CS 2, TK, DC, OG, AK and BL give 0x4000
  // + 0x1000 + 0x0800 + 0x0400 + 0x0200 + 0x0080 = 0x5E80. PT 1 with RT "1 0 1" gives 8 + 1 + 2 =
  // 0x000B, as the second RT value is bit 2 and the third is bit 1. The OG flags in bits 15 and 8,
  // with CO in bit 3, give 0x8108. In LINES, 5 << 2 | 2 is H 5 with D 1.
  std::string scene = cat({
      Rec(1).i16(54).i16(0).i32(1).i16(0).i32(13).i32(220),
      Rec(2).f64(1.5).f64(-2.25).f64(10),
      Rec(3).i16(1).zeros(2).i32(1).i32(4).ff(4).i32(-1).i32(0),
      Rec(4).i32(3).chars("cube", 8).chars("solids", 18),
      Rec(5).i16(4).i16(0).i32(4).i16(1).zeros(2).u8(1).u8(1).i16(0x000B),
      Rec(6).i16(1).i16(2).i16(5 << 2 | 2).i16(2).i16(3).i16(5 << 2).i16(3).i16(4).i16(6 << 2 | 2).i16(4).i16(1).i16(6 << 2),
      Rec(9).i16(static_cast<int16_t>(0xFFF3)).ff(4).i16(static_cast<int16_t>(0xEFFF)).ff(6)
          .i16(static_cast<int16_t>(0xDFFF)),
      Rec(10).i16(1).i16(2).i16(0).f32(0.5f),
      Rec(11).i16(0).i16(40).i16(0x5E80),
      Rec(12).f64(0.5).f64(0.5).f64(0.25),
      // 15 significant digits: pi / 2 itself would come back as this.
      Rec(14).u8(1).u8(1).f64(0.25).f64(1.5707963267949).f64(1.0).chars("in", 2),
      Rec(15).i16(1).i32(2).i32(0).zeros(2).ff(4),
      Rec(16).i16(0).i32(3).i32(0),
      Rec(17).i16(1).i32(0).i32(1).f64(1.0471975511966).chars("PLAN", 8),
      Rec(18).i16(8).i16(6).i16(3).u8(1).u8(0).i16(static_cast<int16_t>(0x8108)).f32(1.0f),
      Rec(19).chars("door", 9).i16(1).i32(9).i32(14).i16(1).i16(8).i16(6),
      Rec(20).f32(0).f32(0).f32(0.5f).f32(0.5f),
      Rec(21).chars("scene", 30),
      Rec(22).i16(1).i32(2).i32(3).chars("front", 20),
      Rec(23),
  });
  // The zeros in the level lines are the cleared flags 2, 3, 60 and 125. L1 starts at flag 1, so 2
  // and 3 are its second and third digits; flag 60 is the tenth digit of L2, and 125 is the last
  // of the 25 in L3.
  const std::string text = lines({
      "ST:3S0   {0}", "VR: 54", "DP: 0 1", "WN: 0 13", "FF: 220",
      "ST:PT   {1}", "PT: 1.5 -2.25 10",
      "ST:OB   {2}", "OT: 1", "PO: 1 4", "SD: -1", "OS: 0",
      "ST:ON   {3}", "ON: cube", "GN: solids", "ID: 3",
      "ST:PL   {4}", "NL: 4", "HL: 0", "NP: 4", "PC: 1", "PS: 1", "PT: 1", "RT: 1 0 1", "IL: 1",
      "ST:LN   {5}", "L1: 1 2", "H1: 5", "D1: 1", "L2: 2 3", "H2: 5", "D2: 0", "L3: 3 4", "H3: 6", "D3: 1",
      "L4: 4 1", "H4: 6", "D4: 0", "L5: 0 0", "H5: 0", "D5: 0",
      "ST:3S7   {6}", "AL: 1", "L1: 100" + std::string(47, '1'), "L2: " + std::string(9, '1') + "0" + std::string(40, '1'),
      "L3: " + std::string(24, '1') + "0",
      "ST:3S5   {7}", "LV: 2", "SC: 1", "SH: 0", "DN: 0.5",
      "ST:3S4   {8}", "IM: 0", "PR: 40", "CS: 2", "TK: 1", "OG: 1", "AK: 1", "HD: 0", "BL: 1", "DC: 1",
      "ST:3S8   {9}", "GS: 0.5 0.5 0.25",
      "ST:3S3   {10}", "SI: 0.25", "IR: 1.5707963267949", "DU: 1", "EU: 1", "EF: 1", "UN: in",
      "ST:3S1   {11}", "OD: 1 2 0",
      "ST:3S2   {12}", "SD: 0 3 0",
      "ST:WN   {13}", "WN: 1 1.0471975511966", "NN: 0 1 PLAN",
      "ST:OA   {14}", "PT: 8", "PL: 6", "OC: 3", "OS: 0", "OL: 1", "OG: 1 0 0 0 0 0 0 1", "DC: 0", "CO: 1", "DN: 1",
      "ST:SH   {15}", "LB: door", "SN: 1", "PD: 9 14", "NO: 1", "PT: 8", "PL: 6",
      "ST:VP   {16}", "VP: 0 0 0.5 0.5",
      "ST:3S6   {17}", "GN: scene",
      "ST:DS   {18}", "DS: 1 2 3 front",
      "ST:3S9   {19}", "FF: 0",
      "EOF",
  });
  // Ties the sample, which is built through the field tables, to bytes laid out by hand. Without
  // this, a wrong offset in a table could cancel itself out on the way to text and back.
  EXPECT_EQ(visible(model3d::samplescene()), visible(scene));
  // 20 records: the meter shows record 11 of 20 after record 10.
  EXPECT_EQ(visible(textfrom(scene, start + shows({55, 100}))), visible(text));
  std::string meter = start;
  for (int i = 0; i <= 20; ++i) meter += full;
  EXPECT_EQ(visible(scenefrom(text, meter)), visible(scene));
}

// The version in the HEADER decides whether the IL bit is read: 54 writes the stored 1, while 53
// and 60 write the fixed "IL: 0" for the same polygon.
TEST(SceneToText, VersionsAndTheIlLine) {
  // Byte 14 of the POLYGONS record holds IL 1 in both files.
  std::string polygon = Rec(5).i16(0).i16(0).i32(-1).i16(1).zeros(2).u8(1).u8(1).i16(0x000C);
  // Everything but the IL line is the same for the three versions. "VR: 54" is among it, so the
  // text names 54 even when the scene says 53 or 60.
  auto text = [](const std::string& il) {
    return lines({"ST:3S0   {0}", "VR: 54", "DP: 0 -1", "WN: 0 -1", "FF: 220", "ST:PL   {1}", "NL: 0", "HL: 0",
                  "NP: -1", "PC: 1", "PS: 1", "PT: 1", "RT: 0 1 0", il, "EOF"});
  };
  std::string v54 = newheader;
  std::string v53 = Rec(1).i16(53).i16(0).i32(-1).i16(0).i32(-1).i32(220);
  std::string v60 = Rec(1).i16(60).i16(0).i32(-1).i16(0).i32(-1).i32(220);
  EXPECT_EQ(visible(textfrom(v54 + polygon, start + full)), visible(text("IL: 1")));
  EXPECT_EQ(visible(textfrom(v53 + polygon, start + full)), visible(text("IL: 0")));

  // An unfamiliar version is a warning and no failure: the run ends with status 0. The message
  // comes before the meter header, because the first record is examined before the meter starts.
  auto got = totext(v60 + polygon);
  EXPECT_EQ(got.run.status, 0);
  EXPECT_EQ(visible(got.run.out),
            visible(banner + totextopen +
                    "\r\nWarning, BAD Version Number:60\r\n  Version should be : 54\r\n"
                    "Will attempt to complete translation\r\n" +
                    start + full + totextclose));
  EXPECT_EQ(visible(got.files["s.twg"]), visible(text("IL: 0")));
}

TEST(TextToScene, VersionLine) {
  // Version 53 is accepted without a word, and the record still gets 54.
  EXPECT_EQ(visible(scenefrom(lines({"ST:3S0", "VR: 53", "EOF"}), start + full + full)), visible(newheader));
  // The warning appears after the meter header, which is not printed again behind it, unlike the
  // messages about unknown lines. FF 7 shows that the section is read on after the warning, and
  // the record gets version 54, not 60.
  auto got = toscene(lines({"ST:3S0", "VR: 60", "FF: 7", "EOF"}));
  EXPECT_EQ(got.run.status, 0);
  EXPECT_EQ(visible(got.run.out),
            visible(banner + tosceneopen + start +
                    "\r\nWarning: Tarvo ascii file is version: 60\r\n  should be: 54\r\n"
                    "Will attempt to complete conversion\r\n" +
                    full + full + tosceneclose));
  EXPECT_EQ(visible(got.files["s.3d"]), visible(Rec(1).i16(54).i16(0).i32(-1).i16(0).i32(-1).i32(7).done()));
}

TEST(SceneToText, RecordNumbersAndWholeNumbers) {
  // The record with status 0 is left out of the text but still counts, so the POINTS record behind
  // it is numbered 3. The two FF values check that large whole numbers are written digit by digit,
  // down to the smallest 32-bit one.
  std::string scene = cat({
      Rec(1).i16(54).i16(0).i32(-1).i16(0).i32(-1).i32(100000),
      Rec(2).f64(1).f64(2).f64(3),
      Rec(0),
      Rec(2).f64(4).f64(5).f64(6),
      Rec(5).i16(0).i16(0).i32(-1).i16(1).zeros(2).u8(0).u8(1).i16(0x000C),
      Rec(1).i16(54).i16(0).i32(-1).i16(0).i32(-1).i32(INT32_MIN),
  });
  EXPECT_EQ(visible(textfrom(scene, start + full)),
            visible(lines({"ST:3S0   {0}", "VR: 54", "DP: 0 -1", "WN: 0 -1", "FF: 100000",
                           "ST:PT   {1}", "PT: 1 2 3",
                           "ST:PT   {3}", "PT: 4 5 6",
                           "ST:PL   {4}", "NL: 0", "HL: 0", "NP: -1", "PC: 1", "PS: 1", "PT: 1", "RT: 0 1 0", "IL: 0",
                           "ST:3S0   {5}", "VR: 54", "DP: 0 -1", "WN: 0 -1", "FF: -2147483648",
                           "EOF"})));
  // Back again: the NULDATA record is gone, the numbers are whole.
  std::string back = scenefrom(lines({"ST:3S0", "FF: 100000", "ST:PL", "NP: -1", "EOF"}), start + full + full + full);
  // Keys that the short text leaves out, such as DP and WN, take their new-record values, which
  // are the ones this scene holds.
  EXPECT_EQ(visible(back), visible(scene.substr(0, 32) + Rec(5).i16(0).i16(0).i32(-1).i16(1).zeros(2).u8(0).u8(1).i16(0x000C).done()));
}

// Under the small-value rule a magnitude below 1e-7 is written as 0, while 1e-7 itself stays. As a
// single, 1e-7f is slightly larger than 1e-7 and appears as 1.0000000116861e-07. The DN fields are
// not under the rule, so 1e-9f keeps its digits there.
TEST(SceneToText, SmallValuesAndWindowNames) {
  std::string scene = cat({
      newheader,
      Rec(2).f64(1e-8).f64(-5e-8).f64(2.5),
      Rec(10).i16(1).i16(1).i16(0).f32(1e-9f),
      Rec(18).i16(0).i16(0).i16(1).u8(1).u8(0).i16(0).f32(-1e-9f),
      Rec(20).f32(1e-8f).f32(-0.0f).f32(0.1f).f32(1e-7f),
      Rec(12).f64(9.99e-8).f64(1e-7).f64(-1e-12),
      Rec(14).u8(0).u8(255).f64(1e-9).f64(-1e-8).f64(3).chars("m", 2),
      Rec(17).i16(1).i32(-1).i32(-1).f64(1e-8).chars("PLAN2", 8),
      Rec(17).i16(1).i32(-1).i32(-1).f64(-2e-7).chars("ABCDEFGH", 8).u8(0x41),
      Rec(17).i16(1).i32(-1).i32(-1).f64(0).chars("2PLAN", 8),
  });
  // The window names show where the run of letters ends: "PLAN2" loses its digit, and "2PLAN" has
  // no leading letter, so its line ends with the blank after the second -1. "ABCDEFGH" is followed
  // by one more letter in the ninth byte, which does not appear.
  EXPECT_EQ(visible(textfrom(scene, start + full)),
            visible(lines({"ST:3S0   {0}", "VR: 54", "DP: 0 -1", "WN: 0 -1", "FF: 220",
                           "ST:PT   {1}", "PT: 0 0 2.5",
                           "ST:3S5   {2}", "LV: 1", "SC: 1", "SH: 0", "DN: 9.99999971718069e-10",
                           "ST:OA   {3}", "PT: 0", "PL: 0", "OC: 1", "OS: 0", "OL: 1", "OG: 0 0 0 0 0 0 0 0",
                           "DC: 0", "CO: 0", "DN: -9.99999971718069e-10",
                           "ST:VP   {4}", "VP: 0 0 0.100000001490116 1.0000000116861e-07",
                           "ST:3S8   {5}", "GS: 0 1e-07 0",
                           "ST:3S3   {6}", "SI: 0", "IR: 0", "DU: 0", "EU: 255", "EF: 3", "UN: m",
                           "ST:WN   {7}", "WN: 1 0", "NN: -1 -1 PLAN",
                           "ST:WN   {8}", "WN: 1 -2e-07", "NN: -1 -1 ABCDEFGH",
                           "ST:WN   {9}", "WN: 1 0", "NN: -1 -1 ",
                           "EOF"})));
}

TEST(SceneToText, UnknownStatusShortRecordsAndBadFirstRecords) {
  // Status 7 names no kind: reported, skipped, counted.
  auto got = totext(newheader + Rec(7).i16(99).done() + Rec(2).f64(1).f64(0).f64(0).done());
  EXPECT_EQ(got.run.status, 0);
  // The meter header is printed again after a message, since the message broke the line that the
  // readings overwrite.
  EXPECT_EQ(visible(got.run.out), visible(banner + totextopen + start + "\r\n\aUnknown status: 7   rec num: 1\r\n" +
                                          start + full + totextclose));
  EXPECT_EQ(visible(got.files["s.twg"]),
            visible(lines({"ST:3S0   {0}", "VR: 54", "DP: 0 -1", "WN: 0 -1", "FF: 220", "ST:PT   {2}", "PT: 1 0 0",
                           "EOF"})));

  // A final record of 10 bytes: its missing bytes are zeros.
  std::string shortpoint = Rec(2).f64(1.5).done().substr(0, 10);
  got = totext(newheader + shortpoint);
  EXPECT_EQ(got.run.status, 0);
  EXPECT_EQ(visible(got.run.out), visible(banner + totextopen + start + "\r\n\aWarning: short record number: 1\r\n" +
                                          start + full + totextclose));
  EXPECT_EQ(visible(got.files["s.twg"]),
            visible(lines({"ST:3S0   {0}", "VR: 54", "DP: 0 -1", "WN: 0 -1", "FF: 220", "ST:PT   {1}",
                           "PT: 1.5 0 0", "EOF"})));

  // A file shorter than one record is a short record 0.
  got = totext(newheader.substr(0, 20));
  EXPECT_EQ(got.run.status, 0);
  EXPECT_EQ(visible(got.run.out),
            visible(banner + totextopen + "\r\n\aWarning: short record number: 0\r\n" + start + full + totextclose));
  EXPECT_EQ(visible(got.files["s.twg"]),
            visible(lines({"ST:3S0   {0}", "VR: 54", "DP: 0 -1", "WN: 0 -1", "FF: 220", "EOF"})));

  // An empty file cannot be read.
  got = totext("");
  // A run that gives up exits with 255 and leaves no output file behind, which the last check of
  // this case confirms.
  EXPECT_EQ(got.run.status, 255);
  EXPECT_EQ(visible(got.run.out), visible(banner + totextopen + "\n0: Unknown error\n\r\nERROR: Could not read file\r\n" +
                                          aborted("s.twg")));
  EXPECT_FALSE(got.files.contains("s.twg"));

  // A first record that is not a HEADER, refused and then taken under /o.
  std::string scene = Rec(2).f64(0).f64(0).f64(0).done() +
                      Rec(5).i16(0).i16(0).i32(0).i16(1).zeros(2).u8(1).u8(1).i16(0x000C).done();
  const std::string bad = "\r\nERROR, BAD first Record, STATUS:2\r\nShould be: 1\r\n";
  got = totext(scene);
  EXPECT_EQ(got.run.status, 255);
  EXPECT_EQ(visible(got.run.out), visible(banner + totextopen + bad + aborted("s.twg")));
  // Just the input is left.
  EXPECT_EQ(got.files.size(), 1u);
  got = totext(scene, {"/o"});
  EXPECT_EQ(got.run.status, 0);
  EXPECT_EQ(visible(got.run.out), visible(banner + totextopen + bad + start + full + totextclose));
  EXPECT_EQ(visible(got.files["s.twg"]),
            visible(lines({"ST:3S0   {0}", "VR: 54", "DP: 0 0", "WN: 0 0", "FF: 0", "ST:PL   {1}", "NL: 0", "HL: 0",
                           "NP: 0", "PC: 1", "PS: 1", "PT: 1", "RT: 0 1 0", "IL: 0", "EOF"})));
}

TEST(SceneToText, MeterEveryTenRecords) {
  std::string scene = newheader;
  for (int i = 1; i < 25; ++i) scene += Rec(2).f64(i).f64(0).f64(0).done();
  // There are 25 records. The reading after record 10 counts 11 of them, 11 / 25 = 44%, the one
  // after record 20 gives 21 / 25 = 84%, and the end adds 100.
  std::string text = textfrom(scene, start + shows({44, 84, 100}));
  EXPECT_NE(text.find("ST:PT   {24}\r\nPT: 24 0 0\r\nEOF\r\n"), std::string::npos);
}

// Each kind's index finds what a walk through its table finds.
TEST(TextToScene, IndexOfEveryKind) {
  for (const model3d::Kind& kind : model3d::allkinds()) {
    // The pointers compared below are equal only if the index refers to the kind's own table and
    // not to a copy of it.
    EXPECT_EQ(kind.keys.table().data(), kind.lines.data());
    for (const fields::Line& line : kind.lines) {
      for (std::string third : {":", " ", ""}) {
        std::string label = std::string(line.key, 2) + third;
        // For labels with a blank or nothing in third place the test does not say whether a line
        // is found, just that both searches give the same answer. With the colon the line must be
        // found.
        EXPECT_EQ(kind.keys.find(label), fields::findline(kind.lines, label)) << kind.name << " " << label;
        if (third == ":") {
          EXPECT_NE(kind.keys.find(label), nullptr);
        }
      }
    }
    EXPECT_EQ(kind.keys.find("QQ:"), nullptr);
  }
}

// Each case is a text of one section and the whole record it must produce. Since all 32 bytes are
// compared, a case also proves that fields it does not mention keep their new-record values.
TEST(TextToScene, KeyLinesAndTheirFields) {
  // Some rows turn on single characters. In "PT:\t4\t5 6" the tabs vanish without separating, so
  // the numbers are 45 and 6. AL looks at the second character of its value: "AL: 0" clears the
  // flag, "AL: x" sets it, and "AL:0" has no second character and changes nothing. "PT: 1 x"
  // replaces the first number and keeps the other two.
  struct Case {
    const char* name;
    std::string text;  // the key lines of one section after its start line
    std::string record;
  };
  // Numbers too large for an integer field keep their low bits: OS 300 becomes 300 - 256 = 44, CS
  // 13 becomes 5 in its three bits, H5 16385 becomes 1 in its fourteen, and PO 3000000000 wraps to
  // -1294967296. Reals under the clamp stop at 9999999 instead, while the window angle is not
  // clamped. The 30 zeros for L3 clear flags 101 to 125 and no more, which leaves 0x001F and
  // 0xC000 in the last two words.
  const Case cases[] = {
      {"clamped points", lines({"ST:PT", "PT: 1.5e8 -2e7 1.5"}), Rec(2).f64(9999999).f64(-9999999).f64(1.5)},
      {"third character of a label", lines({"ST:PT", "PTx 1 2 3"}), Rec(2).f64(1).f64(2).f64(3)},
      {"tab after the colon", lines({"ST:PT", "PT:\t4\t5 6"}), Rec(2).f64(45).f64(6)},
      {"missing numbers keep the field", lines({"ST:PT", "PT: 7 8 9", "PT: 1 x"}), Rec(2).f64(1).f64(8).f64(9)},
      {"window angle not clamped", lines({"ST:WN", "WN: 2 1.5e8", "NN: 5 6 ABCDEFGHIJ"}),
       Rec(17).i16(2).i32(5).i32(6).f64(1.5e8).chars("ABCDEFGH", 8)},
      {"levels", lines({"ST:3S7", "L1: 1 0 1", "L3:" + std::string(30, '0')}),
       Rec(9).i16(static_cast<int16_t>(0xFFFB)).ff(10).i16(static_cast<int16_t>(0x001F)).i16(static_cast<int16_t>(0xC000))},
      {"AL from its second character", lines({"ST:3S7", "AL: 0", "L1: 0"}),
       Rec(9).i16(static_cast<int16_t>(0xFFFC)).ff(14)},
      {"AL set again, and AL too short", lines({"ST:3S7", "AL: 0", "AL: x", "L1:0", "AL:0"}),
       Rec(9).i16(static_cast<int16_t>(0xFFFD)).ff(14)},
      {"RT order", lines({"ST:PL", "RT: 1 0 1", "PT: 8191", "IL: 3", "PS: 258"}),
       Rec(5).i16(0).i16(0).i32(0).i16(1).zeros(2).u8(1).u8(2).i16(static_cast<int16_t>(0xFFFB))},
      {"scratch keys with fewer numbers", lines({"ST:PL", "RT: 1", "PS:", "IL: x"}),
       Rec(5).i16(0).i16(0).i32(0).i16(1).zeros(2).u8(0).u8(1).i16(0x000D)},
      {"units", lines({"ST:3S3", "UN: inches", "DU: 513", "EF: -1e300", "SI: 0.5", "UN: x"}),
       Rec(14).u8(1).u8(1).f64(0.5).f64(1.5707963267948966).f64(-9999999).chars("x", 2)},
      {"empty UN keeps", lines({"ST:3S3", "UN: ab", "UN: "}),
       Rec(14).u8(1).u8(1).f64(0.25).f64(1.5707963267948966).f64(1.0).chars("ab", 2)},
      {"system flags", lines({"ST:3S4", "CS: 13", "TK: 2", "OG: 3", "IM: -5", "HD: 1", "BL: 0"}),
       Rec(11).i16(-5).i16(40).i16(static_cast<int16_t>(0xAD00))},
      {"object attributes", lines({"ST:OA", "OG: 1 1 0 1", "DC: 1", "CO: 3", "OS: 300", "OL: -1", "DN: 2e9"}),
       Rec(18).i16(0).i16(0).i16(1).u8(255).u8(44).i16(static_cast<int16_t>(0xD018)).f32(9999999.0f)},
      {"names cut to their fields", lines({"ST:ON", "ON: abcdefghij", "GN: " + std::string(20, 'g'), "ID: 70000"}),
       Rec(4).i32(70000).chars("abcdefg", 8).chars(std::string(17, 'g').c_str(), 18)},
      {"a shorter name clears the rest", lines({"ST:SH", "LB: abcdefgh", "LB: xy", "SN: 4", "PD: 1", "PL: 2"}),
       Rec(19).chars("xy", 9).i16(4).i32(1).i32(-1).i16(0).i16(0).i16(2)},
      {"display word", lines({"ST:DS", "DS: 1 2 3 " + std::string(25, 'd') + " more"}),
       Rec(22).i16(1).i32(2).i32(3).chars(std::string(19, 'd').c_str(), 20)},
      {"names defaults", lines({"ST:3S6", "GN: " + std::string(40, 'n')}), Rec(21).chars(std::string(29, 'n').c_str(), 30)},
      {"viewport singles", lines({"ST:VP", "VP: 0.1 2e9 -3"}), Rec(20).f32(0.1f).f32(9999999.0f).f32(-3).f32(1)},
      {"grid", lines({"ST:3S8", "GS: 0.5 1e9"}), Rec(12).f64(0.5).f64(9999999).f64(1)},
      {"lines entries", lines({"ST:LN", "L5: -1 -2", "H5: 16385", "D5: 3", "H2: 7"}),
       Rec(6).zeros(10).i16(7 << 2).zeros(12).i16(-1).i16(-2).i16(6)},
      {"object", lines({"ST:OB", "OT: 65537", "PO: 3000000000", "SD: 5", "OS: -7"}),
       Rec(3).i16(1).zeros(2).i32(-1294967296).i32(-1).ff(4).i32(5).i32(-7)},
      {"free reads nothing", lines({"ST:3S9", "FF: 12"}), Rec(23)},
      {"headers 2 and 3", lines({"ST:3S1", "OD: 1 2"}), Rec(15).i16(1).i32(2).i32(0).zeros(2).ff(4)},
  };
  for (const Case& c : cases) {
    // A single section, hence its reading and the closing one.
    std::string meter = start + full + full;
    EXPECT_EQ(visible(scenefrom(c.text + "EOF\r\n", meter)), visible(c.record)) << c.name;
  }
}

TEST(TextToScene, UnknownLinesAndSections) {
  // The three lines after "ST:XY" would be known keys of other kinds, yet they raise no message: a
  // section without a kind is passed over up to the next "ST:". L6 is reported because LINES has
  // entries 1 to 5. The text has no "EOF" and still ends normally.
  const std::string text = lines({"ST:PT   {1}", "PT: 1 2 3", "QQ: 5", "ST:XY   {4}", "PT: 9 9 9", "L1: 1", "VR: 1",
                                  "ST:LN", "L6: 1 2", "X1: 3", "L1: 4 5"});
  auto got = toscene(text);
  EXPECT_EQ(got.run.status, 0);
  EXPECT_EQ(visible(got.run.out),
            visible(banner + tosceneopen + start +
                    "\r\n\aunknown line in ST:PT\r\n    QQ: 5\r\n" + start + full +
                    "\r\n\aWarning bad status XY   {4}, dumping a NULDATA\r\n" + start + full +
                    "\r\n\aunknown line in ST:LN\r\n    L6: 1 2\r\n" + start +
                    "\r\n\aunknown line in ST:LN\r\n    X1: 3\r\n" + start + full + full + tosceneclose));
  // The unknown section leaves a record of zeros in its place, so the records after it keep their
  // positions.
  EXPECT_EQ(visible(got.files["s.3d"]),
            visible(Rec(2).f64(1).f64(2).f64(3).done() + Rec(0).done() + Rec(6).i16(4).i16(5).done()));

  // An empty line takes the next line as its value text; a name of "3S"
  // without its digit names no kind.
  got = toscene(lines({"ST:3S", "ST:PT", "", "PT: 1 2 3", "EOF"}));
  EXPECT_EQ(got.run.status, 0);
  EXPECT_EQ(visible(got.run.out),
            visible(banner + tosceneopen + start + "\r\n\aWarning bad status 3S, dumping a NULDATA\r\n" + start + full +
                    "\r\n\aunknown line in ST:PT\r\n    PT: 1 2 3\r\n" + start + full + full + tosceneclose));
  EXPECT_EQ(visible(got.files["s.3d"]), visible(Rec(0).done() + Rec(2).done()));
}

TEST(TextToScene, WhereTheTextStartsAndEnds) {
  // "EOF" first: an empty scene.
  auto got = toscene(lines({"EOF", "ST:PT", "PT: 1 2 3"}));
  EXPECT_EQ(got.run.status, 0);
  EXPECT_EQ(visible(got.run.out), visible(banner + tosceneopen + start + full + tosceneclose));
  EXPECT_EQ(got.files["s.3d"], "");

  // No "EOF" at the end, and no line end after the last line.
  EXPECT_EQ(visible(scenefrom("ST:3S0\r\nFF: 5\r\nST:PT\r\nPT: 1 2 3", start + full + full + full)),
            visible(Rec(1).i16(54).i16(0).i32(-1).i16(0).i32(-1).i32(5).done() + Rec(2).f64(1).f64(2).f64(3).done()));

  // A Ctrl-Z ends the text inside a section.
  EXPECT_EQ(visible(scenefrom("ST:PT\r\nPT: 1 2 3\r\n\x1aPT: 4 5 6\r\nEOF\r\n", start + full + full)),
            visible(Rec(2).f64(1).f64(2).f64(3).done()));

  // An empty text and a text that starts with a key line are refused.
  for (const auto& [text, label] : {std::pair<std::string, std::string>{"", ""}, {"VR: 54\r\nEOF\r\n", "VR:"}}) {
    got = toscene(text);
    EXPECT_EQ(got.run.status, 255);
    EXPECT_EQ(visible(got.run.out),
              visible(banner + tosceneopen + "\r\ninvalid file, bad first label: '" + label + "'\r\n" +
                      "should be 'ST:3S0' " + aborted("s.3d")));
    // Only the input may remain, so the refused translation has left no scene file.
    EXPECT_EQ(got.files.size(), 1u);
  }

  // A text that starts with a POINTS section makes a scene that starts with
  // one; /t /3 refuses that scene unless /o is given.
  std::string scene = scenefrom(lines({"ST:PT   {0}", "PT: 0 0 0", "ST:3S0   {1}", "EOF"}), start + full + full + full);
  EXPECT_EQ(visible(scene), visible(Rec(2).done() + newheader));
  got = totext(scene);
  EXPECT_EQ(got.run.status, 255);
  EXPECT_EQ(visible(got.run.out),
            visible(banner + totextopen + "\r\nERROR, BAD first Record, STATUS:2\r\nShould be: 1\r\n" + aborted("s.twg")));
}

// A VP line of four values in exponent form outgrows 80 characters and is
// read whole; only the tail of a line longer than 255 characters is read as a
// line of its own.
TEST(TextToScene, LongViewportLines) {
  const std::string exact = "VP: -0.456669986248016 -0.364650517702103 -5.963303919998e-05 -6.40859013856243e-07";
  const std::string longer = "VP: -9.87654321098765e-05 -1.23456789012345e-06 -4.44444444444444e-05 -6.40859013856243e-07";
  // The 3 is the label "VP:"; the limit of interest is on the value text after it, which has
  // exactly 80 characters here and more in the other line.
  ASSERT_EQ(exact.size(), 3u + 80);
  ASSERT_GT(longer.size(), 3u + 80);
  std::string scene = scenefrom(lines({"ST:VP", exact, "ST:VP", longer, "ST:PT", "PT: 1 2 3", "EOF"}),
                                start + full + full + full + full);
  EXPECT_EQ(visible(scene), visible(Rec(20).f32(-0.456669986248016f).f32(-0.364650517702103f)
                                        .f32(-5.963303919998e-05f).f32(-6.40859013856243e-07f).done() +
                                    Rec(20).f32(-9.87654321098765e-05f).f32(-1.23456789012345e-06f)
                                        .f32(-4.44444444444444e-05f).f32(-6.40859013856243e-07f).done() +
                                    Rec(2).f64(1).f64(2).f64(3).done()));

  // Blanks stretch the line to its label and 255 characters of value, so "QQ: 5" starts right
  // behind the longest value that is read whole. It must then be reported as a line of its own.
  std::string padded = exact + std::string(255 + 3 - exact.size(), ' ');
  auto got = toscene(lines({"ST:VP", padded + "QQ: 5", "EOF"}));
  EXPECT_EQ(got.run.status, 0);
  EXPECT_EQ(visible(got.run.out), visible(banner + tosceneopen + start + "\r\n\aunknown line in ST:VP\r\n    QQ: 5\r\n" +
                                          start + full + full + tosceneclose));
  // The same record as without the padding: neither the blanks nor the tail change the four
  // values.
  EXPECT_EQ(got.files["s.3d"], scene.substr(0, 32));
}

// The meter of /d /3 shows the text file's position after each section: the
// reader loads 4096 bytes at a time.
TEST(TextToScene, MeterFollowsTheReader) {
  // Builds a section of exactly `size` bytes. A plain PT line takes 11 bytes with its line end;
  // the loop stops while there is still room for one more, and that last line is filled up with
  // blanks. PT sets the same field each time, so a section still makes one record.
  auto section = [](int number, size_t size) {
    std::string out = "ST:PT   {" + std::to_string(number) + "}\r\n";
    while (out.size() + 11 <= size - 11) out += "PT: 1 2 3\r\n";
    out += "PT: 1 2 3" + std::string(size - out.size() - 11, ' ') + "\r\n";
    EXPECT_EQ(out.size(), size);
    return out;
  };
  // The sections end at 3000, 6000 and 9000, so by then the reader has loaded one block, two
  // blocks and the whole file.
  std::string text = section(1, 3000) + section(2, 3000) + section(3, 3000) + "EOF\r\n";
  ASSERT_EQ(text.size(), 9005u);
  // The readings are 4096 / 9005 = 45%, 8192 / 9005 = 90%, rounded down from 90.97, then 100% for
  // the third section and again at the end.
  std::string scene = scenefrom(text, start + shows({45, 90, 100, 100}));
  EXPECT_EQ(scene.size(), 96u);
}

}  // namespace

namespace {

// A write that fails inside the translation (the output outgrows the file
// layer's buffer) names what was being written; the run removes the output.
TEST(SceneFailedWrites, NameTheRecordBeingWritten) {
  // Within this test the name hides the meter reading `full` from above. The 28 is the error
  // number that the console line repeats.
  const std::map<std::string, std::string> full = {{"TARVO_FAULT", "write:1:28"}};
  std::string text;
  // 5000 records make 160000 bytes of output, enough for a write to happen while sections are
  // still being read and not just when the file is closed.
  for (int i = 0; i < 5000; ++i) text += "ST:PT   {" + std::to_string(i) + "}\r\nPT: 1 2 3\r\n";
  auto got = testkit::runin(TARVO_EXE, {"s", "/d", "/3"}, {{"s.twg", text}}, full);
  EXPECT_EQ(got.run.status, 255);
  // Searched for rather than compared with the whole console, as the readings before the failure
  // are not the point here. STATUS 2 is the POINTS kind being written.
  EXPECT_NE(got.run.out.find("\n28: No space left on device\n\r\nERROR writing to scne file\r\n  STATUS: 2\r\n"),
            std::string::npos)
      << visible(got.run.out.substr(got.run.out.size() - 300));
  EXPECT_TRUE(got.run.out.ends_with("\r\n\aProgram aborted\r\nremoving s.3d"));
  EXPECT_EQ(got.files.size(), 1u);

  std::string scene = newheader;
  // All records after the HEADER are POINTS, so the message names that kind wherever in the scene
  // the write fails; the record number itself is left open.
  for (int i = 1; i < 5000; ++i) scene += Rec(2).f64(i).f64(0).f64(0).done();
  got = testkit::runin(TARVO_EXE, {"s", "/t", "/3"}, {{"s.3d", scene}}, full);
  EXPECT_EQ(got.run.status, 255);
  size_t at = got.run.out.find("\n28: No space left on device\n\r\nERROR in POINTS record number: ");
  // Has to stop the test: with `at` at npos, the later search for "100%" would find nothing and
  // pass without having checked anything.
  ASSERT_NE(at, std::string::npos) << visible(got.run.out.substr(got.run.out.size() - 300));
  EXPECT_TRUE(got.run.out.ends_with("\r\n\aProgram aborted\r\nremoving s.twg"));
  // Nothing after the failure: no further section, no last meter reading.
  EXPECT_EQ(got.run.out.find("100%", at), std::string::npos);
  EXPECT_EQ(got.files.size(), 1u);
}

}  // namespace
