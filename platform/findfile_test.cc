#include "platform/findfile.h"

#include <gtest/gtest.h>

#include "testkit/harness.h"

namespace {

std::vector<std::string> listing(const std::string& dir, const std::string& suffix) {
  std::vector<std::string> names;
  fileentry entry;
  while (findfile(dir, suffix, entry)) names.push_back(entry.name);
  return names;
}

TEST(FindFile, SortedSuffixMatchWithoutCase) {
  testkit::TempDir dir;
  for (const char* name : {"b.twg", "A.TWG", "c.2d", ".hidden.twg", "x.twgx", "b\\c.twg", "d:e.twg"}) {
    dir.write(name, "");
  }
  dir.mkdir("sub.twg");
  // A backslash or a colon in a stored name is part of that one name.
  const std::vector<std::string> twg = {"A.TWG", "b.twg", "b\\c.twg", "d:e.twg"};
  EXPECT_EQ(listing(dir.path(), ".twg"), twg);
  // The listing starts again after it ran out.
  EXPECT_EQ(listing(dir.path(), ".twg"), twg);
  EXPECT_EQ(listing(dir.path(), "").size(), 6u);
}

TEST(FindFile, DateAndDefaults) {
  testkit::TempDir dir;
  dir.write("a.2d", "");
  fileentry entry;
  ASSERT_EQ(findfile(dir.path(), ".2d", entry), 1);
  EXPECT_GE(entry.year, 2020);
  EXPECT_GE(entry.month, 1);
  EXPECT_EQ(findfile(dir.path(), ".2d", entry), 0);
  EXPECT_EQ(entry.name, "");
  EXPECT_EQ(entry.year, 1985);
  EXPECT_EQ(entry.hour, 12);
}

TEST(FindFile, MissingDirectoryEndsTheSearchAtOnce) {
  testkit::TempDir dir;
  dir.write("a.2d", "");
  dir.write("b.2d", "");
  fileentry entry;
  ASSERT_EQ(findfile(dir.path(), ".2d", entry), 1);
  EXPECT_EQ(findfile(dir.at("gone"), ".2d", entry), 0);
  // A new search begins: a.2d comes first again.
  ASSERT_EQ(findfile(dir.path(), ".2d", entry), 1);
  EXPECT_EQ(entry.name, "a.2d");
  while (findfile(dir.path(), ".2d", entry)) {
  }
}

}  // namespace
