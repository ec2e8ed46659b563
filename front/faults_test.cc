// Whatever the disk does, a translation keeps its promises: the error is
// reported, the run ends with status 255, the input is unchanged, no
// temporary file is left, and an earlier file of the output's name is as it
// was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "draw2d/gen2d.h"
#include "model3d/gen3d.h"
#include "shade/genshade.h"
#include "testkit/harness.h"

namespace {

using testkit::run;
using testkit::TempDir;

enum class File { drawing, scene, shade };

struct Mode {
  const char* name;
  std::vector<std::string> args;  // with "plan" as the name
  std::string input;              // file name of the input
  std::string outext;             // extension of the output
  File file;                      // the binary file the input is or is made from
};

const Mode modes[] = {
    {"drawing to text", {"plan", "/t"}, "plan.2d", ".twg", File::drawing},
    {"text to drawing", {"plan"}, "plan.twg", ".2d", File::drawing},
    {"scene to text", {"plan", "/t", "/3"}, "plan.3d", ".twg", File::scene},
    {"text to scene", {"plan", "/3"}, "plan.twg", ".3d", File::scene},
    {"shade to text", {"plan", "/t", "/s"}, "plan.shd", ".twg", File::shade},
    {"text to shade", {"plan", "/s"}, "plan.twg", ".shd", File::shade},
    {"shade to drawing", {"plan", "/x"}, "plan.shd", ".2d", File::shade},
};

// The input of each mode: a generated binary file, or its text.
std::string input(const Mode& mode) {
  static std::map<std::string, std::string> made;
  auto& bytes = made[mode.name];
  if (!bytes.empty()) return bytes;
  std::string binary;
  std::vector<std::string> totext;
  switch (mode.file) {
    case File::drawing: binary = draw2d::generatedrawing(7, 3000), totext = {"p.2d", "p.twg", "/t"}; break;
    case File::scene: binary = model3d::generatescene(7, 20000), totext = {"p.3d", "p.twg", "/t", "/3"}; break;
    case File::shade: binary = shade::generateshade(7, 60000), totext = {"p.shd", "p.twg", "/t", "/s"}; break;
  }
  if (!mode.input.ends_with(".twg")) return bytes = binary;
  TempDir dir;
  dir.write(totext[0], binary);
  EXPECT_EQ(run(TARVO_EXE, totext, dir.path()).status, 0);
  return bytes = dir.read("p.twg");
}

// A count from the report of TARVO_FAULT_COUNT ("reads=R writes=W ...").
long counted(const std::string& err, const std::string& what) {
  size_t at = err.find(what + "=");
  return at == std::string::npos ? -1 : std::atol(err.c_str() + at + what.size() + 1);
}

// No hidden temporary file anywhere under the directory.
bool notemporaries(const TempDir& dir) {
  for (auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    if (entry.path().filename().string().rfind(".tarvo-", 0) == 0) return false;
  }
  return true;
}

void expectfailure(const Mode& mode, const std::map<std::string, std::string>& env, const std::string& report) {
  TempDir dir;
  std::string in = input(mode);
  std::string out = "plan" + mode.outext;
  dir.write(mode.input, in);
  dir.write(out, "an earlier file");
  auto got = run(TARVO_EXE, mode.args, dir.path(), env);
  std::string what = std::string(mode.name) + " with " + env.begin()->second;
  EXPECT_EQ(got.status, 255) << what << "\n" << testkit::visible(got.out);
  EXPECT_NE(got.out.find(report), std::string::npos) << what << "\n" << testkit::visible(got.out);
  EXPECT_NE(got.out.find("\r\n\aProgram aborted\r\nremoving " + out), std::string::npos) << what;
  EXPECT_EQ(dir.read(mode.input), in) << what;
  EXPECT_EQ(dir.read(out), "an earlier file") << what;
  EXPECT_TRUE(notemporaries(dir)) << what;
}

TEST(Faults, FailedWritesAtTheFirstMiddleAndLastWrite) {
  for (const Mode& mode : modes) {
    TempDir dir;
    dir.write(mode.input, input(mode));
    auto clean = run(TARVO_EXE, mode.args, dir.path(), {{"TARVO_FAULT_COUNT", "1"}});
    ASSERT_EQ(clean.status, 0) << mode.name << clean.out;
    long writes = counted(clean.err, "writes");
    ASSERT_GE(writes, 3) << mode.name << " should write in several pieces";
    for (long at : {1L, (writes + 1) / 2, writes}) {
      expectfailure(mode, {{"TARVO_FAULT", "write:" + std::to_string(at) + ":28"}},
                    "\n28: No space left on device\n");
    }
  }
}

TEST(Faults, FailedReadInTheMiddle) {
  for (const Mode& mode : modes) {
    TempDir dir;
    dir.write(mode.input, input(mode));
    auto clean = run(TARVO_EXE, mode.args, dir.path(), {{"TARVO_FAULT_COUNT", "1"}});
    long reads = counted(clean.err, "reads");
    ASSERT_GE(reads, 3) << mode.name;
    expectfailure(mode, {{"TARVO_FAULT", "read:" + std::to_string((reads + 1) / 2) + ":5"}},
                  "\n5: Physical I/O error\n");
  }
}

TEST(Faults, OutputDirectoryReadOnlyOrMissing) {
  for (const Mode& mode : modes) {
    TempDir dir;
    std::string in = input(mode);
    dir.write(mode.input, in);
    dir.mkdir("ro");
    // Permissions bind only a user who is not root: run as nobody then.
    chmod(dir.path().c_str(), 0755);
    chmod(dir.at(mode.input).c_str(), 0644);
    chmod(dir.at("ro").c_str(), 0555);
    int user = geteuid() == 0 ? 65534 : -1;
    std::string program = user >= 0 ? testkit::copyprogram(dir, TARVO_EXE) : std::string(TARVO_EXE);
    for (auto [outdir, report] : {std::pair{"ro/", "\n13: Permission denied\n"},
                                  std::pair{"none/", "\n2: No such file or directory\n"}}) {
      std::vector<std::string> args = mode.args;
      args.insert(args.begin() + 1, std::string(outdir) + "plan");
      auto got = run(program, args, dir.path(), {}, 60, user);
      std::string out = std::string(outdir) + "plan" + mode.outext;
      EXPECT_EQ(got.status, 255) << mode.name << " " << outdir;
      EXPECT_NE(got.out.find(std::string(report) + "\r\n\aProgram aborted\r\nremoving " + out), std::string::npos)
          << mode.name << " " << outdir << "\n" << testkit::visible(got.out);
      EXPECT_EQ(dir.read(mode.input), in);
    }
    EXPECT_TRUE(dir.list("ro").empty()) << mode.name;
    EXPECT_TRUE(notemporaries(dir));
  }
}

}  // namespace
