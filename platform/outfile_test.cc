#include "platform/outfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file.h"
#include "testkit/harness.h"

namespace {

std::vector<std::string> hidden(const testkit::TempDir& dir) {
  std::vector<std::string> names;
  for (const std::string& name : dir.list()) {
    if (name.rfind(".tarvo-", 0) == 0) names.push_back(name);
  }
  return names;
}

// Opens the output `name` in `dir`, writes `bytes` and stages it, as a
// batch's worker does.
int staged(Output& out, const testkit::TempDir& dir, const std::string& name, const std::string& bytes) {
  int handle = outputopen(out, dir.at(name));
  EXPECT_GE(handle, 0);
  EXPECT_EQ(diskfile(handle)->write(bytes.data(), static_cast<long>(bytes.size())), static_cast<long>(bytes.size()));
  EXPECT_EQ(outputready(out, handle), 1);
  EXPECT_EQ(outputstage(out, handle), 1);
  return handle;
}

TEST(OutputStage, TheTurnOnlyRenamesAndTheReplacedFileIsFreedLater) {
  for (bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "replacing a file" : "a new file");
    testkit::TempDir dir;
    if (earlier) {
      dir.write("a.twg", "old");
      ASSERT_EQ(chmod(dir.at("a.twg").c_str(), 0640), 0);
      // A second name of the earlier file shows what happens to the file.
      ASSERT_EQ(link(dir.at("a.twg").c_str(), dir.at("other").c_str()), 0);
    }
    Output out;
    int handle = staged(out, dir, "a.twg", "new");
    // Staged: complete under a hidden name, the real name untouched.
    ASSERT_EQ(hidden(dir).size(), 1u);
    EXPECT_EQ(dir.read(hidden(dir)[0]), "new");
    EXPECT_EQ(fileexists(dir.at("a.twg")), earlier ? 1 : 0);

    ASSERT_EQ(outputname(out, handle), 1);
    EXPECT_EQ(dir.read("a.twg"), "new");
    struct stat info;
    ASSERT_EQ(stat(dir.at("a.twg").c_str(), &info), 0);
    if (earlier) {
      EXPECT_EQ(info.st_mode & 0777, 0640u);
      // The earlier file is left under the hidden name, whole, for later.
      ASSERT_FALSE(out.kept.empty());
      EXPECT_EQ(hidden(dir), std::vector<std::string>{out.kept});
      EXPECT_EQ(dir.read(out.kept), "old");
    } else {
      EXPECT_TRUE(out.kept.empty());
      EXPECT_TRUE(hidden(dir).empty());
    }
    outputevict(out);
    EXPECT_TRUE(out.kept.empty());
    EXPECT_TRUE(hidden(dir).empty());
    EXPECT_EQ(dir.read("a.twg"), "new");
    if (earlier) {
      EXPECT_EQ(dir.read("other"), "old");
    }
    outputdrop(out, handle);
    EXPECT_EQ(dir.read("a.twg"), "new");
  }
}

TEST(OutputStage, DroppedBeforeOrAfterItsTurnLeavesNoHiddenFile) {
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "after the rename" : "before the rename");
    testkit::TempDir dir;
    dir.write("a.twg", "old");
    Output out;
    int handle = staged(out, dir, "a.twg", "new");
    if (named) {
      ASSERT_EQ(outputname(out, handle), 1);
    }
    // A file that fails after its output took the name (the run ends
    // there) still removes the file it replaced; one that fails before
    // leaves the earlier file as it was.
    outputdrop(out, handle);
    EXPECT_TRUE(hidden(dir).empty());
    EXPECT_EQ(dir.read("a.twg"), named ? "new" : "old");
  }
}

}  // namespace
