/*
 * Tests string searching and editing, bits packed in bytes, and the allocation and release of
 * memory blocks, edge cases included.
 */
#include "text/strings.h"

#include <gtest/gtest.h>

#include "text/bits.h"
#include "text/memory.h"

namespace {

TEST(StrFind, Cases) {
  EXPECT_EQ(strfind("xxab", "ab"), 2);
  EXPECT_EQ(strfind("anything", ""), -1);
  EXPECT_EQ(strfind("ab", "abc"), -1);
  EXPECT_EQ(strfindfrom("abab", "ab", 1), 2);
  EXPECT_EQ(strfindfrom("abab", "ab", 9), -1);
}

TEST(StrEdit, DeleteRemoveCopyCase) {
  std::string s = "c:plan";
  strdelete(s, 0, 2);
  EXPECT_EQ(s, "plan");
  // 3 + 5 reaches past the four characters, so nothing is removed, not even the last one.
  strdelete(s, 3, 5);
  EXPECT_EQ(s, "plan");
  s = "a b c";
  strremove(s, ' ');
  EXPECT_EQ(s, "abc");
  EXPECT_EQ(strcopyn("abcdef", 3), "abc");
  s = "Big Name\xC4!";
  strlower(s);
  EXPECT_EQ(s, "big name\xC4!");
  strupper(s);
  EXPECT_EQ(s, "BIG NAME\xC4!");
  EXPECT_EQ(chvisible(' '), 1);
  EXPECT_EQ(chvisible('\x1F'), 0);
  EXPECT_EQ(chvisible('\xC8'), 1);
}

TEST(Bits, WordArrays) {
  uint8_t words[4] = {};
  // Bit 17 is bit 1 of byte 2, since 17 = 2 * 8 + 1, hence 0x02.
  bitset(words, 17, 1);
  EXPECT_EQ(words[2], 0x02);
  EXPECT_EQ(bittest(words, 17), 1);
  EXPECT_EQ(bittest(words, 16), 0);
  bitset(words, 17, 0);
  EXPECT_EQ(words[2], 0);
}

TEST(Memory, BlocksAndRelease) {
  EXPECT_EQ(memget(0), nullptr);
  EXPECT_EQ(memzero(0, 128), nullptr);
  // The product of the two arguments does not fit in size_t, and null is expected instead of a
  // block.
  EXPECT_EQ(memzero(SIZE_MAX, 2), nullptr);
  Block block = memzero(7, 128);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[895], 0);
  memrelease(block);
  EXPECT_EQ(block, nullptr);
  // The first release left block null, and releasing it again must be accepted.
  memrelease(block);
}

}  // namespace
