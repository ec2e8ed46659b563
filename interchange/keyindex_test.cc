#include "interchange/keyindex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interchange/fieldtext.h"

namespace {

using namespace fields;

// Keys of every shape: letters, digits, a whole label, a key given twice
// (the first line counts), and keys of other characters that share an index
// slot ("a1" and "b1", "_Q" and "~Q").
constexpr Line table[] = {
    line("AB", {word(0)}),         line("RS", {word(2)}, wholelabel), line("L1", {word(4)}),
    line("9Z", {word(6)}),         line("AB", {word(8)}),             line("a1", {word(10)}),
    line("b1", {word(12)}),        line("_Q", {word(14)}),            line("~Q", {word(16)}),
    line("Z0", {word(18)}, wholelabel),
};

// Every label of up to three characters over `chars`.
std::vector<std::string> labels(const std::string& chars) {
  std::vector<std::string> all = {""};
  for (size_t from = 0, length = 0; length < 3; ++length) {
    size_t to = all.size();
    for (size_t i = from; i < to; ++i) {
      for (char c : chars) all.push_back(all[i] + c);
    }
    from = to;
  }
  return all;
}

TEST(KeyIndex, FindsWhatTheWalkFinds) {
  const KeyIndex index(table);
  for (const std::string& label : labels("ABLRSZ019ab_~Q: x\x80\x01")) {
    EXPECT_EQ(index.find(label), findline(table, label)) << '"' << label << '"';
  }
  EXPECT_EQ(index.find("AB:"), &table[0]);
  EXPECT_EQ(index.find("b1x"), &table[6]);
  EXPECT_EQ(index.find("~Q "), &table[8]);
  EXPECT_EQ(index.find("RS "), nullptr);
  EXPECT_EQ(index.find("Z0:"), &table[9]);
  EXPECT_EQ(index.find("c1:"), nullptr);
}

TEST(KeyIndex, TableOfMoreLinesThanTheIndexCounts) {
  std::vector<Line> many;
  for (char a = 'A'; a <= 'Z'; ++a) {
    for (char b = 'A'; b <= 'K'; ++b) many.push_back(line("..", {word(static_cast<uint8_t>(many.size() % 64))}));
  }
  size_t n = 0;
  for (char a = 'A'; a <= 'Z'; ++a) {
    for (char b = 'A'; b <= 'K'; ++b, ++n) many[n].key[0] = a, many[n].key[1] = b;
  }
  ASSERT_GT(many.size(), 255u);
  const KeyIndex index(many);
  EXPECT_EQ(index.find("ZK:"), &many.back());
  EXPECT_EQ(index.find("AA:"), &many.front());
  EXPECT_EQ(index.find("ZL:"), nullptr);
}

}  // namespace
