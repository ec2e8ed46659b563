// A canonical drawing makes the round trip through the text: drawing to text
// to drawing keeps every field, and text to drawing to text keeps the text.
#include <gtest/gtest.h>

#include "draw2d/gen2d.h"
#include "draw2d/layout2d.h"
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
