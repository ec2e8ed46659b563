// A canonical drawing makes the round trip through the text: drawing to text
// to drawing keeps every field, and text to drawing to text keeps the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "draw2d/defaults2d.h"
#include "interchange/fieldtext.h"
#include "draw2d/gen2d.h"
#include "draw2d/layout2d.h"
#include "text/bytes.h"
#include "testkit/harness.h"

namespace {

using testkit::run;

TEST(RoundTrip2d, DrawingTextDrawingText) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    for (bool longformat : {false, true}) {
      testkit::TempDir dir;
      std::string drawing = draw2d::generatedrawing(seed, 1500);
      dir.write("plan.2d", drawing);
      std::vector<std::string> args = {"plan", "/t"};
      if (longformat) args.push_back("/l");
      ASSERT_EQ(run(TARVO_EXE, args, dir.path()).status, 0);
      ASSERT_EQ(run(TARVO_EXE, {"plan.twg", "back.2d"}, dir.path()).status, 0);
      std::string back = dir.read("back.2d");
      ASSERT_EQ(back.size(), drawing.size());
      for (size_t at = 0; at < drawing.size(); at += draw2d::recordsize) {
        auto a = reinterpret_cast<const uint8_t*>(drawing.data() + at);
        auto b = reinterpret_cast<const uint8_t*>(back.data() + at);
        ASSERT_TRUE(draw2d::samefields(a, b)) << "seed " << seed << " record " << at / draw2d::recordsize;
      }
      args = {"back.2d", "again.twg", "/t"};
      if (longformat) args.push_back("/l");
      ASSERT_EQ(run(TARVO_EXE, args, dir.path()).status, 0);
      ASSERT_EQ(dir.read("again.twg"), dir.read("plan.twg")) << "seed " << seed;
    }
  }
}

TEST(RoundTrip2d, SampleDrawing) {
  testkit::TempDir dir;
  std::string drawing = draw2d::sampledrawing();
  dir.write("sample.2d", drawing);
  ASSERT_EQ(run(TARVO_EXE, {"sample", "/t"}, dir.path()).status, 0);
  ASSERT_EQ(run(TARVO_EXE, {"sample.twg", "back.2d"}, dir.path()).status, 0);
  ASSERT_EQ(run(TARVO_EXE, {"back.2d", "again.twg", "/t"}, dir.path()).status, 0);
  // Its settings hold defaults of 16 significant digits, which the text
  // keeps to 15: the texts agree, the drawings need not.
  std::string text = dir.read("sample.twg");
  EXPECT_EQ(dir.read("again.twg"), text);
  for (const char* label : {"CL:LN", "CL:RT", "CL:EL", "CL:WD", "CL:DM", "CL:BZ", "CL:PT", "CL:SY", "CL:AD"}) {
    EXPECT_NE(text.find(std::string("\r\n") + label + "\r\n"), std::string::npos) << label;
  }
}

}  // namespace

namespace {

using namespace draw2d;

struct Record {
  uint8_t bytes[recordsize] = {};
  explicit Record(int status) {
    setstatus(bytes, status);
    defsettings(bytes, status);
  }
  // Stores the bytes as they are (settext would lower-case a window name).
  Record& text(const char* key, const std::string& value) {
    const fields::Value& field = fields::keyed(settingskind(statusof(bytes))->lines, key).values[0];
    std::memset(bytes + field.offset, 0, field.a);
    std::memcpy(bytes + field.offset, value.data(), std::min<size_t>(value.size(), field.a - 1u));
    return *this;
  }
  std::string str() const { return std::string(reinterpret_cast<const char*>(bytes), recordsize); }
};

// Splits a text at its CR LF line ends; the last piece is what follows the
// last one (empty when the text ends with a line end).
std::vector<std::string> crlflines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    out.push_back(text.substr(at, end - at));
  }
  out.push_back(text.substr(at));
  return out;
}

// Lines longer than 80 characters and text fields holding line ends: every
// line the writer writes reads back whole, and no text field breaks a line.
TEST(RoundTrip2d, LongLinesAndLineEndsInTexts) {
  const std::string note(125, 'n');
  std::string name;
  for (int i = 0; i < 93; ++i) name += static_cast<char>("ABCdef"[i % 6]);
  std::string lowered;
  for (char c : name) lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string broken = "first\r\nsecond\rthird\nfourth\x1A" "after the end of the text";
  std::string blanked = broken;
  for (char& c : blanked) c = c == '\r' || c == '\n' || c == '\x1A' ? ' ' : c;

  Record head(SAV0DATA);
  store<int16_t>(head.bytes, 2, 54);
  Record settings(SAV3DATA);
  const fields::Line& dm = fields::keyed(settingskind(SAV3DATA)->lines, "DM");
  const double reals[] = {-1.23456789012345e-300, 9.87654321098765e+250, -4.94065645841247e-324, 1.5e-200};
  for (int i = 0; i < 4; ++i) store<double>(settings.bytes, dm.values[i].offset, reals[i]);
  std::string drawing = head.str() + Record(STGDATA).text("NT", note).str() + Record(WINDATA).text("SN", name).str() +
                        settings.str() + Record(STGDATA).text("NT", broken).str() + Record(SAV1DATA).str();

  testkit::TempDir dir;
  dir.write("plan.2d", drawing);
  auto first = run(TARVO_EXE, {"plan", "/t"}, dir.path());
  ASSERT_EQ(first.status, 0) << testkit::visible(first.out);
  ASSERT_EQ(first.out.find('\a'), std::string::npos) << testkit::visible(first.out);
  std::string text = dir.read("plan.twg");
  std::vector<std::string> lines = crlflines(text);
  EXPECT_EQ(lines.back(), "") << "the text ends with CR LF";
  lines.pop_back();
  for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n\x1A"), std::string::npos) << line;
  EXPECT_NE(std::find(lines.begin(), lines.end(), "NT:" + note), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "SN:" + name), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "NT:" + blanked), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "DM: -1.23456789012345e-300 9.87654321098765e+250 -4.94065645841247e-324 1.5e-200"),
            lines.end());

  auto back = run(TARVO_EXE, {"plan.twg", "back.2d"}, dir.path());
  ASSERT_EQ(back.status, 0) << testkit::visible(back.out);
  EXPECT_EQ(back.out.find('\a'), std::string::npos) << testkit::visible(back.out);
  std::string got = dir.read("back.2d");
  ASSERT_EQ(got.size(), drawing.size()) << "a record was lost";
  auto rec = [&](int n) { return reinterpret_cast<const uint8_t*>(got.data()) + n * recordsize; };
  auto textat = [&](int n, const char* key) {
    return std::string(fields::textof(rec(n), fields::keyed(settingskind(statusof(rec(n)))->lines, key).values[0]));
  };
  EXPECT_EQ(textat(1, "NT"), note);
  EXPECT_EQ(textat(2, "SN"), lowered);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(load<double>(rec(3), dm.values[i].offset), reals[i]) << i;
  EXPECT_EQ(textat(4, "NT"), blanked);
  EXPECT_EQ(statusof(rec(5)), SAV1DATA);

  // Text to drawing to text: the same text, but for the window name, which
  // the reader lower-cases.
  ASSERT_EQ(run(TARVO_EXE, {"back.2d", "again.twg", "/t"}, dir.path()).status, 0);
  std::string expected = text;
  expected.replace(expected.find("SN:" + name), 3 + name.size(), "SN:" + lowered);
  EXPECT_EQ(dir.read("again.twg"), expected);
}

}  // namespace
