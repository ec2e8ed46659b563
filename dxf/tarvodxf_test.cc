// tarvodxf as a user runs it: its command line, the outputs beside the
// inputs, the samples' DXF files read back by ezdxf, and a million records
// in bounded memory.
#include <gtest/gtest.h>

#include <fstream>

#include "draw2d/gen2d.h"
#include "draw2d/layout2d.h"
#include "shade/sampleshade.h"
#include "testkit/harness.h"

namespace {

using testkit::run;
using testkit::TempDir;

const std::string exe = TARVODXF_EXE;

TEST(Tarvodxf, ConvertsEachInputBesideItAndEveryKindAuditsClean) {
  TempDir dir;
  dir.write("plan.2d", draw2d::sampledrawing());
  dir.write("picture.SHD", shade::sampleshade());
  // The interchange text is made by the other program, TARVO_EXE, so the comparison of the two DXF
  // files below spans both programs.
  auto text = run(TARVO_EXE, {"plan.2d", "text.twg", "/t"}, dir.path());
  ASSERT_EQ(text.status, 0) << text.out;
  auto got = run(exe, {"plan.2d", "picture.SHD", "text.twg"}, dir.path());
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.out + got.err, "");
  // The exact list also shows that the upper-case .SHD is replaced by .dxf, not added to, and that
  // no temporary file stays behind.
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"picture.SHD", "picture.dxf", "plan.2d", "plan.dxf", "text.dxf",
                                                  "text.twg"}));
  // The text gives the same file as the drawing it was made of.
  EXPECT_EQ(dir.read("text.dxf"), dir.read("plan.dxf"));
  auto tostdout = run(exe, {"-o", "-", "plan.2d"}, dir.path());
  EXPECT_EQ(tostdout.status, 0);
  EXPECT_EQ(tostdout.out, dir.read("plan.dxf"));

  // This check comes after the comparisons above, so that they still count on a machine without
  // ezdxf.
  if (run("/usr/bin/python3", {"-c", "import ezdxf"}, dir.path()).status != 0) {
    GTEST_SKIP() << "ezdxf is missing (Debian: python3-ezdxf)";
  }
  for (const char* name : {"plan.dxf", "picture.dxf"}) {
    auto audit = run("/usr/bin/python3", {std::string(SOURCE_DIR) + "/dxf/dxfcheck.py", name}, dir.path());
    EXPECT_EQ(audit.status, 0) << audit.err;
    EXPECT_TRUE(audit.out.starts_with("audit 0 0\n")) << name << ": " << audit.out.substr(0, 300);
  }
}

TEST(Tarvodxf, HelpVersionAndMistakes) {
  TempDir dir;
  auto help = run(exe, {"--help"}, dir.path());
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: tarvodxf [--markers] [-o OUT] FILE...\n")) << help.out;
  auto version = run(exe, {"--version"}, dir.path());
  EXPECT_EQ(version.out, "tarvodxf " TARVO_VERSION "\n");
  auto none = run(exe, {}, dir.path());
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "tarvodxf: no input file\nTry 'tarvodxf --help' for more information.\n");
  dir.write("plan.2d", draw2d::sampledrawing());
  dir.write("plan.shd", shade::sampleshade());
  // One run with two mistakes around a good input: the status is 1 and both are reported, yet
  // plan.2d between them is still converted, as the last check shows.
  auto clash = run(exe, {"missing.2d", "plan.2d", "plan.shd"}, dir.path());
  EXPECT_EQ(clash.status, 1);
  EXPECT_EQ(clash.err,
            "tarvodxf: missing.2d: No such file or directory\n"
            "tarvodxf: plan.shd: its DXF file plan.dxf would replace that of plan.2d; give it another name with -o\n");
  EXPECT_TRUE(dir.exists("plan.dxf"));
}

TEST(Tarvodxf, AFailedWriteLeavesTheEarlierFile) {
  TempDir dir;
  // Groups writes in pieces of 64 KiB, so only a large output takes several writes and can fail
  // after some of it is already out.
  dir.write("large.2d", draw2d::generatedrawing(3, 4000));
  dir.write("plan.dxf", "earlier");
  // 28 is ENOSPC on Linux, which gives the message below its ending.
  for (const char* fault : {"write:1:28", "write:3:28"}) {
    auto got = run(exe, {"-o", "plan.dxf", "large.2d"}, dir.path(), {{"TARVO_FAULT", fault}});
    EXPECT_EQ(got.status, 1) << fault;
    EXPECT_EQ(got.err, "tarvodxf: large.2d: cannot write plan.dxf: No space left on device\n") << fault;
    EXPECT_EQ(dir.read("plan.dxf"), "earlier");
    // With plan.dxf unchanged and no third name in the directory, the part written before the
    // failure is gone too.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"large.2d", "plan.dxf"}));
  }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

TEST(Tarvodxf, AMillionRecordsInBoundedMemory) {
  if (sanitized) GTEST_SKIP() << "the sanitizer's memory is not the program's";
  TempDir dir;
  {
    // The stream lives in a block of its own, so that its destructor has written the last bytes
    // before the program reads the file.
    std::ofstream out(dir.at("big.2d"), std::ios::binary);
    draw2d::DrawingGenerator generator(42, true);
    uint8_t record[draw2d::recordsize];
    for (int i = 0; i < 1000000; ++i) {
      generator.next(record);
      out.write(reinterpret_cast<const char*>(record), sizeof record);
    }
  }
  auto got = run(exe, {"big.2d"}, dir.path(), {}, 120);
  EXPECT_EQ(got.status, 0) << got.err;
  // The input alone is 1,000,000 records of 128 bytes, 128 MB, so a program that kept all of it in
  // memory would go far beyond these 16 MiB.
  EXPECT_LT(got.peakkb, 16 * 1024);
  // Opened at its end, the file gives its size through tellg().
  std::ifstream dxf(dir.at("big.dxf"), std::ios::binary | std::ios::ate);
  // More than 50 MiB of output shows that the records were really converted; without this, a run
  // that wrote next to nothing would meet the memory limit as well.
  EXPECT_GT(static_cast<long>(dxf.tellg()), 50L << 20);
}

}  // namespace
