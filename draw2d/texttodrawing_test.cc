// textToDrawing in this process, on files in memory: what a section's lines
// do to its record, and the meter total that one text leaves for the next.
#include "draw2d/texttodrawing.h"

#include <gtest/gtest.h>

#include <string>

#include "draw2d/layout2d.h"
#include "interchange/inmemory.h"
#include "text/bytes.h"

namespace {

interchange::Translated todrawing(const std::string& text, interchange::Carry& carry) {
  return interchange::translateinmemory(textToDrawing, text, {}, carry);
}

TEST(TextToDrawingInProcess, UnknownKeyWarnsAndTheSectionIsStillWritten) {
  interchange::Carry carry;
  interchange::Translated got = todrawing("ST:S0   {0}\r\nZZ: 1\r\nEOF\r\n", carry);
  EXPECT_TRUE(got.ok);
  ASSERT_EQ(got.output.size(), 128u);
  EXPECT_EQ(draw2d::statusof(reinterpret_cast<const uint8_t*>(got.output.data())), draw2d::SAV0DATA);
  EXPECT_EQ(got.console, "Work done:    %\r\n\aunknown line in ST:S0\r\n    ZZ: 1\r\nWork done:    %\b\b\b\b  0%\b\b\b\b100%");
}

TEST(TextToDrawingInProcess, TheMeterTotalCarriesToTheNextText) {
  const std::string sets = "ST:S0   {0}\r\nTT: 3 0 0 0 0\r\nEOF\r\n", keeps = "ST:S1   {0}\r\nEOF\r\n";
  interchange::Carry first;
  EXPECT_EQ(todrawing(keeps, first).console, "Work done:    %\b\b\b\b  0%\b\b\b\b100%");  // of 32767
  EXPECT_EQ(todrawing(sets, first).console, "Work done:    %\b\b\b\b 33%\b\b\b\b100%");
  // The same Carry is what a run passes from one text to the next.
  EXPECT_EQ(todrawing(keeps, first).console, "Work done:    %\b\b\b\b 33%\b\b\b\b100%");

  // A later file asks for the total before it only when it needs it.
  int asked = 0;
  interchange::Carry later([&asked] {
    ++asked;
    return int64_t{4};
  });
  EXPECT_EQ(todrawing(sets, later).console, "Work done:    %\b\b\b\b 33%\b\b\b\b100%");
  EXPECT_EQ(asked, 0);
  interchange::Carry needs([&asked] {
    ++asked;
    return int64_t{4};
  });
  EXPECT_EQ(todrawing(keeps, needs).console, "Work done:    %\b\b\b\b 25%\b\b\b\b100%");
  EXPECT_EQ(asked, 1);
}

}  // namespace
