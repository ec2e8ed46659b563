/*
 * Checks the path functions against literal tables and single calls, with both separators, drives,
 * empty input and long names.
 */
#include "text/paths.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
  const char* path;
  const char* dir;
  const char* name;
  const char* ext;
};

TEST(PathSplit, Cases) {
  // The three pieces of a row joined give its path again; a dot inside a directory must not start
  // an extension, and of two dots in a name the last one does.
  const SplitCase cases[] = {
      {"c:\\work\\plan.2d", "c:\\work\\", "plan", ".2d"},
      {"b:plan", "b:", "plan", ""},
      {"plan", "", "plan", ""},
      {"c:\\my.dir\\plan", "c:\\my.dir\\", "plan", ""},
      {"plan.old.2d", "", "plan.old", ".2d"},
      {"work/sub/plan.twg", "work/sub/", "plan", ".twg"},
      {"*.2d", "", "*", ".2d"},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    PathParts parts = pathsplit(c.path);
    // The std::string on the left makes this a comparison of text, not of pointers.
    EXPECT_EQ(parts.dir, c.dir) << c.path;
    EXPECT_EQ(parts.name, c.name) << c.path;
    EXPECT_EQ(parts.ext, c.ext) << c.path;
  }
}

TEST(PathBuild, Cases) {
  EXPECT_EQ(pathbuild("work", "plan", ".twg"), "work/plan.twg");
  EXPECT_EQ(pathbuild("a:", "plan", ".twg"), "a:plan.twg");
  // An empty directory must add no slash, or the result would name a file in the root.
  EXPECT_EQ(pathbuild("", "plan", ".twg"), "plan.twg");
  EXPECT_EQ(pathbuild("", "My plan", ".2d"), "My plan.2d");
  EXPECT_EQ(pathbuild("c:\\work\\", "plan", ".2d"), "c:\\work\\plan.2d");
}

TEST(DirNormal, Cases) {
  // "./work" loses two characters and gains a slash, while ".." and ".drafts" have no separator in
  // second place and only gain the slash.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},          {".", ""},           {"./", ""},       {".\\", ""},
      {"./work", "work/"}, {"..", "../"},     {"a:", "a:"},     {"\\", "\\"},
      {"/", "/"},        {"a", "a/"},         {"work/", "work/"}, {".drafts", ".drafts/"},
      {"../up", "../up/"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(dirnormal(in), out) << in;
}

TEST(BaseName, StripsDriveAndDirectories) {
  // std::string arguments: a bare literal would pick the C library's basename.
  using S = std::string;
  EXPECT_EQ(basename(S("c:\\work\\plan.2d")), "plan.2d");
  EXPECT_EQ(basename(S("b:plan")), "plan");
  EXPECT_EQ(basename(S("a/b\\c")), "c");
  EXPECT_EQ(basename(S("plan")), "plan");
}

TEST(Paths, LongNamesAreNeverCut) {
  std::string dir(300, 'd');
  // The directory has no separator at its end, so dirnormal adds the 1 counted below, for 505
  // characters in all.
  std::string built = pathbuild(dir, std::string(200, 'n'), ".twg");
  EXPECT_EQ(built.size(), 300u + 1 + 200 + 4);
  EXPECT_EQ(pathsplit(built).name, std::string(200, 'n'));
}

}  // namespace

namespace {

TEST(AbsoluteName, ASecondSlashMakesAName) {
  EXPECT_TRUE(absolutename("/srv/plans/a.twg"));
  // The search for the second slash starts at index 1, so two side by side suffice.
  EXPECT_TRUE(absolutename("//a.twg"));
  EXPECT_TRUE(absolutename("/t/"));
  EXPECT_FALSE(absolutename("/t"));
  EXPECT_FALSE(absolutename("/"));
  EXPECT_FALSE(absolutename("/pcom1:"));
  EXPECT_FALSE(absolutename("plans/a.twg"));
  EXPECT_FALSE(absolutename(""));
}

}  // namespace
