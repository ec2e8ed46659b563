// tarvoinfo as a user runs it: each mode on the samples and on damaged
// files, with its output and exit status.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "draw2d/gen2d.h"
#include "model3d/sample3d.h"
#include "shade/sampleshade.h"
#include "testkit/harness.h"

namespace {

using testkit::run;
using testkit::TempDir;

// The build gives the path of the program, which the tests run as a separate process to see its
// real output and exit status.
const std::string exe = TARVOINFO_EXE;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The samples and a damaged drawing of each kind that the reader reports.
class Archive : public ::testing::Test {
 protected:
  // Each damaged file is the sample with one change, so a test can tie each report to a single
  // cause. Records are 128 bytes, which makes n * 128 the start of record n, counted from 0.
  void SetUp() override {
    std::string drawing = draw2d::sampledrawing();
    dir.write("sample.2d", drawing);
    dir.write("sample.3d", model3d::samplescene());
    dir.write("sample.shd", shade::sampleshade());
    std::string old = drawing;
    // Byte 2 of the first record is its version: 50 makes the file a drawing of layout 5.0, which
    // is old but not damaged.
    old[2] = 50;
    dir.write("old.2d", old);
    // The sample has 21 records, 2688 bytes. Without the last 40, 2648 are left: 20 whole records
    // and 88 bytes of record 20, the numbers the check test expects.
    std::string cut = drawing.substr(0, drawing.size() - 40);
    dir.write("cut.2d", cut);
    std::string status = drawing;
    // The status sits above the low three bits of byte 1, hence the shift. 20 names no record
    // kind, so record 7 is reported.
    status[7 * 128 + 1] = 20 << 3;
    dir.write("status.2d", status);
    std::string first = drawing;
    // Status 2 is a known one, but in the wrong place: a drawing has to start with status 1.
    first[1] = 2 << 3;
    dir.write("first.2d", first);
    std::string level = drawing;
    // One above the highest level, 250. The cast is there because 251 does not fit a signed char.
    level[12 * 128 + 2] = static_cast<char>(251);
    dir.write("level.2d", level);
  }
  // Runs in the temporary directory, so that the files go by bare names and the expected output
  // holds no path that changes from run to run.
  testkit::Run info(const std::vector<std::string>& args) { return run(exe, args, dir.path()); }
  TempDir dir;
};

TEST_F(Archive, SummaryOfEachKind) {
  auto got = info({"sample.2d", "sample.3d", "sample.shd", "old.2d"});
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.err, "");
  // The numbers support each other: the classes add up to the 10 objects, and so do the pens, 6 +
  // 1 + 2 + 1. For the shade file, 1 + 5 + 15 + 1 records make 22.
  for (const char* line :
       {"sample.2d: drawing, layout 5.4 (version 54)\n", "  records: 21 (SAV0DATA 1, SAV1DATA 1,",
        "  objects: 10 (LINEO 1, RECTANGLE 1, ELLIPSE 2, WORDS 1, LINDIM 1, BEZIER 1, POINT 1, SYMB 1, ANGDIM 1)\n",
        "  levels: 1 (10)\n", "  pens: 1 (6) 2 (1) 3 (2) 4 (1)\n", "  extents: x 10 .. 550, y 5 .. 300 (insertion points)\n",
        "  texts: 24\n", "  damage: none\n", "sample.3d: scene, layout 5.4 (version 54)\n",
        "sample.shd: shade file\n", "  records: 22 (header 1, polygon 5, point 15, end 1)\n",
        "old.2d: drawing, layout 5.0 (version 50), which upgrade converts to 5.4\n"}) {
    EXPECT_TRUE(has(got.out, line)) << line << "\n" << got.out;
  }
  auto damaged = info({"level.2d"});
  // Damage is something the summary reports, not a failure, so the status stays 0. The object on
  // level 251 is still counted, under that level, which leaves 9 on level 1.
  EXPECT_EQ(damaged.status, 0);
  EXPECT_TRUE(has(damaged.out, "  damage: 1 place (tarvoinfo --check lists it)\n")) << damaged.out;
  EXPECT_TRUE(has(damaged.out, "  levels: 1 (9) 251 (1)\n")) << damaged.out;
}

TEST_F(Archive, LevelsByClass) {
  std::string drawing = draw2d::sampledrawing();
  // Byte 2 of a picture object's record is its level. Two of the ten objects move to level 7, and
  // the expected lists show the other eight in their old order.
  drawing[11 * 128 + 2] = 7;  // the line object
  drawing[15 * 128 + 2] = 7;  // the text object
  dir.write("levels.2d", drawing);
  auto got = info({"--levels", "levels.2d", "sample.shd"});
  EXPECT_EQ(got.status, 0) << got.err;
  // Compared as a whole, so that an extra line, another order or a wrong plural ("1 objects")
  // would fail as well.
  EXPECT_EQ(got.out,
            "levels.2d:\n"
            "  level 1: 8 objects (RECTANGLE 1, ELLIPSE 2, LINDIM 1, BEZIER 1, POINT 1, SYMB 1, ANGDIM 1)\n"
            "  level 7: 2 objects (LINEO 1, WORDS 1)\n"
            "sample.shd: no levels: a shade file puts no objects on levels\n");
}

TEST_F(Archive, TextsAndGrep) {
  auto texts = info({"--texts", "sample.2d", "sample.3d"});
  EXPECT_EQ(texts.status, 0) << texts.err;
  // Record 0 belongs to the settings and has no insertion point, so its place goes without "@x,y",
  // unlike the WORDS text below.
  EXPECT_TRUE(has(texts.out, "sample.2d:0:SAV0DATA.C1:sample\n")) << texts.out;
  EXPECT_TRUE(has(texts.out, "sample.2d:7:STGDATA.NT:A drawing that shows every kind of object\n"));
  EXPECT_TRUE(has(texts.out, "sample.2d:15:WORDS.NT@20,300:Sample drawing\n"));
  EXPECT_TRUE(has(texts.out, "\nsample.3d:"));

  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
  } cases[] = {
      {{"--grep", "^Sample d", "sample.2d", "sample.3d"}, 0, "sample.2d:15:WORDS.NT@20,300:Sample drawing\n"},
      {{"--grep=SAMPLE DRAW", "sample.2d"}, 1, ""},
      {{"-i", "--grep=SAMPLE DRAW", "sample.2d"}, 0, "sample.2d:15:WORDS.NT@20,300:Sample drawing\n"},
      {{"--grep", "every (kind|sort)", "sample.2d"}, 0, "sample.2d:7:STGDATA.NT:A drawing that shows every kind of object\n"},
      {{"--grep", "x", "missing.2d"}, 2, ""},
      {{"--grep", "(", "sample.2d"}, 2, ""},
  };
  // Covers the three results of --grep: 0 for a match, 1 for none, and 2 both for a file that
  // cannot be read and for a pattern that does not compile. The output must be equal, so the cases
  // with no match also prove that nothing is printed.
  for (const Case& c : cases) {
    auto got = info(c.args);
    EXPECT_EQ(got.status, c.status) << c.args[0] << " " << c.args[1] << got.err;
    EXPECT_EQ(got.out, c.out) << c.args[1];
  }
}

TEST_F(Archive, CheckSortsByExitStatus) {
  struct Case {
    std::vector<std::string> files;
    int status;
    std::vector<std::string> says;
  } cases[] = {
      {{"sample.3d", "sample.shd"},
       0,
       {"sample.3d: not damaged\n", "sample.3d: survives the round trip through the text byte for byte\n",
        "sample.shd: survives the round trip through the text byte for byte\n"}},
      // The demo drawing: three bytes of two reals that 15 digits cannot hold.
      {{"sample.2d"},
       2,
       {"sample.2d: not damaged\n",
        "sample.2d: record 3 (SAV3DATA), byte 80, LW 2: a real that 15 digits cannot hold: 0.6666666666666666 comes back as "
        "0.666666666666667\n",
        "sample.2d: record 5 (SAV5DATA), bytes 64 to 65, IS: a real that 15 digits cannot hold: 0.5235987733333333 comes back "
        "as 0.523598773333333\n",
        "sample.2d: does not survive the round trip through the text: 3 bytes differ\n"}},
      {{"old.2d"},
       2,
       {"old.2d: its settings records are of the layout 5.0, which upgrade converts to 5.4 first\n",
        "old.2d: record 0 (SAV0DATA), byte 2, VR: the text writes \"54\" for it whatever the record holds: 50 comes "
        "back as 54\n"}},
      {{"cut.2d"}, 1, {"cut.2d: record 20: short-record: the file ends 88 bytes into this record of 128", "cut.2d: damaged: 1 place\n"}},
      {{"status.2d"}, 1, {"status.2d: record 7: unknown-status: status 20 names no record kind\n"}},
      {{"first.2d"}, 1, {"first.2d: record 0: bad-first-record: status 2, where a drawing starts with 1 (SAV0DATA)\n"}},
      {{"level.2d"}, 1, {"level.2d: record 12: out-of-range: LV 251 is not a level (1 to 250)\n"}},
      // Damage outweighs a failed round trip; a file that cannot be read outweighs both.
      {{"sample.2d", "level.2d"}, 1, {}},
      {{"level.2d", "missing.2d"}, 3, {}},
  };
  // The expected lines are looked for one by one, since the full report holds more. The 3
  // differing bytes of the sample are byte 80 of one record and bytes 64 to 65 of another. The
  // last two cases name no lines, because they are about which status wins.
  for (const Case& c : cases) {
    std::vector<std::string> args{"--check"};
    args.insert(args.end(), c.files.begin(), c.files.end());
    auto got = info(args);
    EXPECT_EQ(got.status, c.status) << c.files[0] << "\n" << got.out << got.err;
    for (const std::string& line : c.says) EXPECT_TRUE(has(got.out, line)) << line << "\n" << got.out;
  }
}

TEST_F(Archive, TroubleAndConventions) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* err;
  } cases[] = {
      {{"missing.2d"}, 1, "tarvoinfo: missing.2d: No such file or directory\n"},
      {{"."}, 1, "tarvoinfo: .: Is a directory\n"},
      {{"/dev/zero"}, 1, "tarvoinfo: /dev/zero: not a regular file\n"},
      {{"--check", "/dev/zero"}, 3, "tarvoinfo: /dev/zero: not a regular file\n"},
      {{}, 1, "tarvoinfo: no input file\nTry 'tarvoinfo --help' for more information.\n"},
      {{"--bogus", "sample.2d"}, 1, "tarvoinfo: unknown option '--bogus'\n"},
      {{"--records", "sample.2d"}, 1, "tarvoinfo: --records goes with --json\n"},
      {{"--levels", "--texts", "sample.2d"}, 1, "tarvoinfo: give one of"},
      {{"--check"}, 3, "tarvoinfo: no input file\n"},
  };
  for (const Case& c : cases) {
    auto got = info(c.args);
    // The case without arguments has no args[0] to print.
    EXPECT_EQ(got.status, c.status) << (c.args.empty() ? "" : c.args[0]);
    // Only the start is compared, because a fault in the command line is followed by the hint to
    // try --help.
    EXPECT_TRUE(got.err.starts_with(c.err)) << got.err;
  }
  // One file that cannot be read does not keep the others from their report.
  auto mixed = info({"missing.2d", "sample.3d"});
  // The unreadable file comes first, so the report of the second proves that the run went on,
  // while the status still tells of the trouble.
  EXPECT_EQ(mixed.status, 1);
  EXPECT_TRUE(has(mixed.out, "sample.3d: scene")) << mixed.out;
  auto help = info({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: tarvoinfo [OPTION]... FILE...\n"));
  auto version = info({"--version"});
  EXPECT_EQ(version.out, "tarvoinfo " TARVO_VERSION "\n");
  // Standard input, and an interchange text read as its binary file.
  auto text = run("/bin/sh", {"-c", "\"$0\" sample.2d /t >/dev/null && \"$1\" - < sample.twg", TARVO_EXE, exe},
                  dir.path());
  // The shell takes the first argument after its script as $0 and the next as $1, so tarvo writes
  // sample.twg and tarvoinfo reads it from standard input. The && keeps a failed translation from
  // passing unnoticed.
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_TRUE(text.out.starts_with("-: drawing (from its interchange text), layout 5.4 (version 54)\n")) << text.out;
}

// The summary and every record as JSON of a file of 128 MB, in the memory
// of a small one: the records are read, reported and dropped one by one.
TEST(Tarvoinfo, AMillionRecordsInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // Skipping returns from the test at once, so the large file is not written either.
  GTEST_SKIP() << "the sanitizer's memory is not the program's";
#endif
  TempDir dir;
  {
    // The stream lives in a block of its own: its destructor writes out the rest and closes the
    // file before the program reads it.
    std::ofstream out(dir.at("big.2d"), std::ios::binary);
    // A fixed seed gives the same records on each run.
    draw2d::DrawingGenerator generator(42);
    uint8_t record[128];
    // A million records of 128 bytes make 128,000,000 bytes.
    for (int i = 0; i < 1000000; ++i) {
      generator.next(record);
      out.write(reinterpret_cast<const char*>(record), sizeof record);
    }
  }
  auto summary = run(exe, {"big.2d"}, dir.path(), {}, 120);
  EXPECT_EQ(summary.status, 0) << summary.err;
  EXPECT_TRUE(has(summary.out, "  records: 1000000 (")) << summary.out;
  // The limit is about an eighth of the file's size, so a program that held the whole file would
  // go past it.
  EXPECT_LT(summary.peakkb, 16 * 1024);
  auto json = run("/bin/sh", {"-c", "\"$0\" --json --records big.2d | grep -c '^{\"type\":\"record\"'", exe},
                  dir.path(), {}, 120);
  // Counts the lines that start as records do, which leaves out the "text" and "file" lines and
  // shows that each record got one line.
  EXPECT_EQ(json.out, "1000000\n") << json.err;
  EXPECT_LT(json.peakkb, 16 * 1024);
}

}  // namespace
