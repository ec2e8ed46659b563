#include "platform/outfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <memory>

#include "platform/file.h"
#include "platform/staging.h"
#include "platform/sys.h"
#include "testkit/harness.h"

namespace {

// A batch's directory of outputs, open, with its workers' files made in
// the directory itself or in a private staging directory inside it.
struct Place {
  explicit Place(bool privately) : fd(open(dir.path().c_str(), O_RDONLY | O_DIRECTORY)) {
    if (!privately) return;
    staging = std::make_unique<Staging>(fd, 1);
    stage = staging->mine();
    for (const std::string& name : dir.list()) {
      if (name.rfind(".tarvo-", 0) == 0 && name.back() == '/') stagename = name;
    }
  }
  ~Place() {
    staging.reset();
    close(fd);
  }
  // The hidden names where the files are made, with their place.
  std::vector<std::string> hidden() const {
    std::vector<std::string> names;
    for (const std::string& name : dir.list(stagename)) {
      if (name.rfind(".tarvo-", 0) == 0 && name != stagename) names.push_back(stagename + name);
    }
    return names;
  }
  testkit::TempDir dir;
  int fd;
  std::unique_ptr<Staging> staging;
  int stage = -1;
  std::string stagename;  // "" or its name, with a slash
};

// Opens the output `name` of `place`, writes `bytes` and stages it, as a
// batch's worker does.
int staged(Output& out, const Place& place, const std::string& name, const std::string& bytes) {
  int handle = outputopen(out, place.dir.at(name), place.fd, place.stage);
  EXPECT_GE(handle, 0);
  EXPECT_EQ(diskfile(handle)->write(bytes.data(), static_cast<long>(bytes.size())), static_cast<long>(bytes.size()));
  EXPECT_EQ(outputready(out, handle), 1);
  EXPECT_EQ(outputstage(out, handle), 1);
  return handle;
}

TEST(OutputStage, TheTurnOnlyRenamesAndTheReplacedFileIsFreedLater) {
  for (bool privately : {false, true}) {
    for (bool earlier : {false, true}) {
      SCOPED_TRACE(std::string(earlier ? "replacing a file" : "a new file") + (privately ? ", privately" : ""));
      Place place(privately);
      const testkit::TempDir& dir = place.dir;
      if (privately) {
        ASSERT_GE(place.stage, 0);
        ASSERT_FALSE(place.stagename.empty());
      }
      if (earlier) {
        dir.write("a.twg", "old");
        ASSERT_EQ(chmod(dir.at("a.twg").c_str(), 0640), 0);
        // A second name of the earlier file shows what happens to the file.
        ASSERT_EQ(link(dir.at("a.twg").c_str(), dir.at("other").c_str()), 0);
      }
      Output out;
      int handle = staged(out, place, "a.twg", "new");
      // Staged: complete under a hidden name, the real name untouched.
      ASSERT_EQ(place.hidden().size(), 1u);
      EXPECT_EQ(dir.read(place.hidden()[0]), "new");
      EXPECT_EQ(fileexists(dir.at("a.twg")), earlier ? 1 : 0);

      ASSERT_EQ(outputname(out, handle), 1);
      EXPECT_EQ(dir.read("a.twg"), "new");
      struct stat info;
      ASSERT_EQ(stat(dir.at("a.twg").c_str(), &info), 0);
      if (earlier) {
        EXPECT_EQ(info.st_mode & 0777, 0640u);
        // The earlier file is left under the hidden name, whole, for later.
        ASSERT_FALSE(out.kept.empty());
        EXPECT_EQ(place.hidden(), std::vector<std::string>{place.stagename + out.kept});
        EXPECT_EQ(dir.read(place.stagename + out.kept), "old");
      } else {
        EXPECT_TRUE(out.kept.empty());
        EXPECT_TRUE(place.hidden().empty());
      }
      outputevict(out);
      EXPECT_TRUE(out.kept.empty());
      EXPECT_TRUE(place.hidden().empty());
      EXPECT_EQ(dir.read("a.twg"), "new");
      if (earlier) {
        EXPECT_EQ(dir.read("other"), "old");
      }
      outputdrop(out, handle);
      EXPECT_EQ(dir.read("a.twg"), "new");
    }
  }
}

TEST(OutputStage, DroppedBeforeOrAfterItsTurnLeavesNoHiddenFile) {
  for (bool privately : {false, true}) {
    for (bool named : {false, true}) {
      SCOPED_TRACE(std::string(named ? "after the rename" : "before the rename") + (privately ? ", privately" : ""));
      std::vector<std::string> left;
      {
        Place place(privately);
        place.dir.write("a.twg", "old");
        Output out;
        int handle = staged(out, place, "a.twg", "new");
        if (named) {
          ASSERT_EQ(outputname(out, handle), 1);
        }
        // A file that fails after its output took the name (the run ends
        // there) still removes the file it replaced; one that fails before
        // leaves the earlier file as it was.
        outputdrop(out, handle);
        EXPECT_TRUE(place.hidden().empty());
        EXPECT_EQ(place.dir.read("a.twg"), named ? "new" : "old");
        place.staging.reset();
        // And the staging directory goes with the batch.
        EXPECT_EQ(place.dir.list(), std::vector<std::string>{"a.twg"});
      }
    }
  }
}

}  // namespace
