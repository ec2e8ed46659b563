// Inputs at the edges of size: every one is handled in constant memory and
// with counters that neither wrap nor overflow.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "testkit/harness.h"

namespace {

using testkit::run;
using testkit::TempDir;

// Under AddressSanitizer the programs' memory is that of the sanitizer.
#if defined(__SANITIZE_ADDRESS__)
constexpr long peaklimitkb = 1L << 40;
#else
constexpr long peaklimitkb = 8 * 1024;
#endif

// Writes `head`, then `piece` `count` times, without holding the file in
// memory: a forked program counts its parent's pages to its peak until it
// starts, so the test itself stays small.
void writefile(const TempDir& dir, const std::string& name, const std::string& head, const std::string& piece,
               long count, const std::string& tail = "") {
  std::ofstream out(dir.at(name), std::ios::binary);
  out << head;
  for (long i = 0; i < count; ++i) out << piece;
  out << tail;
}

std::string drawing(uint16_t tt, int records) {
  std::string bytes(static_cast<size_t>(records) * 128, '\0');
  bytes[1] = 1 << 3;  // SAV0DATA
  bytes[2] = 54;
  for (int i = 0; i < 4; ++i) std::memcpy(&bytes[4 + 2 * i], &tt, 2);
  return bytes;
}

TEST(Bounds, HugeLineWithoutALineEnd) {
  const std::string chunk(1 << 20, 'x');
  struct Case {
    std::vector<std::string> args;
    std::string start;
    std::string out;
  };
  for (const Case& c : {Case{{"plan"}, "ST:ND\r\n", "plan.2d"}, Case{{"plan", "/3"}, "ST:XY\r\n", "plan.3d"},
                        Case{{"plan", "/s"}, "ST:SHD\r\n", "plan.shd"}}) {
    TempDir dir;
    writefile(dir, "plan.twg", c.start, chunk, 100);
    auto got = run(TARVO_EXE, c.args, dir.path());
    EXPECT_EQ(got.status, 0) << c.out;
    EXPECT_LT(got.peakkb, peaklimitkb) << c.out;
    EXPECT_TRUE(dir.exists(c.out));
  }
}

TEST(Bounds, TenMillionEmptyLines) {
  TempDir dir;
  writefile(dir, "plan.twg", "ST:ND\r\n", std::string(2000, '\n'), 5000, "EOF\r\n");
  auto got = run(TARVO_EXE, {"plan"}, dir.path());
  EXPECT_EQ(got.status, 0);
  EXPECT_LT(got.peakkb, peaklimitkb);
  EXPECT_EQ(dir.read("plan.2d").size(), 128u);
}

TEST(Bounds, MeterTotalsZeroHugeAndTooSmall) {
  // A total of 0 shows 100; a total far above the records read shows little;
  // one below them stays at 100.
  struct Case {
    uint16_t tt;
    int records;
    std::string meter;
  };
  for (const Case& c : {Case{0, 12, "Work done:    %\b\b\b\b100%\b\b\b\b100%"},
                        Case{65535, 12, "Work done:    %\b\b\b\b  0%\b\b\b\b100%"},
                        Case{1, 12, "Work done:    %\b\b\b\b100%\b\b\b\b100%"}}) {
    TempDir dir;
    dir.write("plan.2d", drawing(c.tt, c.records));
    auto got = run(TARVO_EXE, {"plan", "/t"}, dir.path());
    EXPECT_EQ(got.status, 0);
    EXPECT_NE(got.out.find(c.meter + "\r\nClosing"), std::string::npos) << c.tt << testkit::visible(got.out);
  }
}

TEST(Bounds, MoreThanSixtyFiveThousandRecords) {
  TempDir dir;
  writefile(dir, "plan.2d", drawing(5, 1), std::string(128, '\0'), 69999);
  auto totext = run(TARVO_EXE, {"plan", "/t"}, dir.path());
  ASSERT_EQ(totext.status, 0);
  {
    std::string text = dir.read("plan.twg");
    EXPECT_NE(text.find("\r\nST:ND   {32768}\r\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\r\nST:ND   {69999}\r\nEOF\r\n"));
  }
  auto back = run(TARVO_EXE, {"plan.twg", "back.2d"}, dir.path());
  ASSERT_EQ(back.status, 0);
  EXPECT_EQ(dir.read("back.2d").size(), 70000u * 128);
  EXPECT_LT(back.peakkb, peaklimitkb);

  std::string header(32, '\0'), points(32, '\0');
  header[0] = 1;
  header[2] = 54;
  points[0] = 2;
  writefile(dir, "plan.3d", header, points, 69999);
  auto scenetext = run(TARVO_EXE, {"plan", "scene", "/t", "/3"}, dir.path());
  ASSERT_EQ(scenetext.status, 0);
  EXPECT_TRUE(dir.read("scene.twg").ends_with("ST:PT   {69999}\r\nPT: 0 0 0\r\nEOF\r\n"));
}

}  // namespace
