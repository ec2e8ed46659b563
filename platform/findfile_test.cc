#include "platform/findfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dirsearch.h"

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

TEST(FindNames, ListsWhatTheSearchFindsWithoutLookingAtEachFile) {
  // Entries that the directory reports as links or as neither file nor
  // directory must still be looked at: only a link to a regular file counts.
  testkit::TempDir dir;
  for (const char* name : {"b.twg", "A.TWG", ".hidden.twg", "x.twgx"}) dir.write(name, "");
  dir.mkdir("sub.twg");
  ASSERT_EQ(symlink("b.twg", dir.at("link.twg").c_str()), 0);
  ASSERT_EQ(symlink("sub.twg", dir.at("linkdir.twg").c_str()), 0);
  ASSERT_EQ(symlink("nothing", dir.at("dangling.twg").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.at("fifo.twg").c_str(), 0644), 0);
  const std::vector<std::string> twg = {"A.TWG", "b.twg", "link.twg"};
  EXPECT_EQ(listing(dir.path(), ".twg"), twg);
  EXPECT_EQ(findnames(dir.path() + "/*.twg"), twg);
  EXPECT_EQ(findnames(dir.path() + "/*.2d"), std::vector<std::string>{});
  EXPECT_EQ(findnames(dir.at("missing") + "/*.twg"), std::vector<std::string>{});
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
