// The tokens of single bytes and how they are collected into written lines.
#include "textdump/dump.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>


namespace {


// The table brackets both edges of the printable range, 31 to 32 and 126 to 127. A '<' in the
// input shows as itself, so text that spells out a marker looks like one.
TEST(DumpToken, EveryKindOfByte) {
  const struct {
    unsigned char byte;
    std::string token;
  } cases[] = {
      {0, "<0>"},       {9, "<9>"},     {10, "<LF>\r\n"}, {13, "<CR>\r\n"}, {26, "<26>"},
      {31, "<31>"},     {32, " "},      {'A', "A"},       {'<', "<"},       {126, "~"},
      {127, "<127>"},   {128, "<128>"}, {200, "<200>"},   {255, "<255>"},
  };
  for (const auto& c : cases) {
    // The cast makes a failure print the byte's number instead of a raw character.
    EXPECT_EQ(dumptoken(c.byte), c.token) << int(c.byte);
  }
}

TEST(DumpToken, NeverLongerThanSix) {
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) EXPECT_LE(dumptoken(static_cast<unsigned char>(b)).size(), 6u) << b;
}

std::vector<std::string> repeated(const std::string& line, int count) {
  return std::vector<std::string>(static_cast<size_t>(count), line);
}

// Takes `a` by value, so the caller's vector stays as it was; the cases use it to append a shorter
// last line.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string times(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

const std::string lftoken = "<LF>\r\n";
const std::string crtoken = "<CR>\r\n";

// Widths count the characters of the markers too. In "ab\r\n" and 80 x, the text and two markers
// take 14, so 66 x reach 80 and 14 move on. Likewise 75 + 5 for <200> is 80 and joins, while 78 +
// 5 is 83 and does not.
TEST(DumpLines, WhereLinesAreWrittenOut) {
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty file", "", {}},
      {"one line end pair", "ab\r\nc", {"ab" + crtoken + lftoken + "c"}},
      {"1000 printable bytes in pieces of 80", std::string(1000, 'x'),
       repeated(std::string(80, 'x'), 12) + std::vector<std::string>{std::string(40, 'x')}},
      // 42 markers of 6 characters fill 252; a 43rd would pass 255.
      {"300 line feeds", std::string(300, '\n'),
       repeated(times(lftoken, 42), 7) + std::vector<std::string>{times(lftoken, 6)}},
      {"300 carriage returns", std::string(300, '\r'),
       repeated(times(crtoken, 42), 7) + std::vector<std::string>{times(crtoken, 6)}},
      {"exactly 80 stays one line", std::string(80, 'a'), {std::string(80, 'a')}},
      {"81st character starts a line", std::string(81, 'a'), {std::string(80, 'a'), "a"}},
      {"a wide token that does not fit starts a line", std::string(78, 'a') + "\xc8",
       {std::string(78, 'a'), "<200>"}},
      {"a wide token that just fits joins", std::string(75, 'a') + "\xc8",
       {std::string(75, 'a') + "<200>"}},
      {"line end joins a full line", std::string(80, 'a') + "\nb",
       {std::string(80, 'a') + lftoken, "b"}},
      {"text after a line end counts the marker", "ab\r\n" + std::string(80, 'x'),
       {"ab" + crtoken + lftoken + std::string(66, 'x'), std::string(14, 'x')}},
      // 79 + 29 * 6 = 253; the 30th marker would make 259.
      {"line ends after text stop at 255", std::string(79, 'a') + std::string(31, '\n'),
       {std::string(79, 'a') + times(lftoken, 29), times(lftoken, 2)}},
      {"control bytes", std::string("\t\0\x7f", 3), {"<9><0><127>"}},
  };
  for (const auto& c : cases) {
    auto got = dumplines(c.bytes);
    // A wrong count ends the test here, since the loop below indexes c.lines by the size of `got`.
    ASSERT_EQ(got.size(), c.lines.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i], c.lines[i]) << c.what << ", line " << i;
    }
  }
}

// Over arbitrary bytes, rich in line ends, the lines hold every token in
// order, none is empty and none passes 255 characters.
TEST(DumpLines, ArbitraryBytesKeepEveryTokenWithinTheLimit) {
  // The fixed start gives the same bytes in every run, and the state carries over so that rounds
  // differ. Unsigned overflow wraps by definition.
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    // The top byte is taken because the low bits of such a generator repeat after short periods.
    return static_cast<unsigned char>(state >> 24);
  };
  for (int round = 0; round < 50; ++round) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i) {
      unsigned char b = next();
      // Long runs of line ends are what push a line towards its limit.
      if (b < 240) b = b % 2 ? 10 : 13;
      bytes.push_back(static_cast<char>(b));
    }
    std::string tokens;
    for (char ch : bytes) tokens += dumptoken(static_cast<unsigned char>(ch));
    std::string joined;
    for (const auto& line : dumplines(bytes)) {
      EXPECT_FALSE(line.empty());
      EXPECT_LE(line.size(), dumplinemax);
      joined += line;
    }
    // Equal text rules out lost, repeated or reordered tokens, but does not show where lines were
    // split.
    EXPECT_EQ(joined, tokens) << "round " << round;
  }
}

}  // namespace
