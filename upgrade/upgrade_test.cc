// upgrade as a user runs it: the command line, the choice of files, the
// messages and exit statuses, and the bytes of the files afterwards.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <fcntl.h>
#include <cstring>
#include <map>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "text/bytes.h"
#include "testkit/harness.h"
#include "upgrade/convert.h"

namespace {

using testkit::runin;
using testkit::visible;
using Files = std::map<std::string, std::string>;

// main prints this once the name has passed parsespec, or at the start of usage(), so a run
// rejected earlier and without "/?" must show none of it.
const std::string banner =
    "\r\n"
    "Drawing and Library Conversion Program Version 5.4 Revision 7\r\n"
    "Copyright (c) 1989.\r\n"
    "Convert 5.0 or 5.1 to 5.4 files.\r\n"
    "\r\n";

// Begins with the banner, so "/?" with one good name shows the banner twice: once from usage() and
// once ahead of the conversion.
const std::string usage = banner +
                          "   Individual file format:\r\n"
                          "      <file name>\r\n"
                          "\r\n"
                          "   Multiple file format:\r\n"
                          "      <path>*.<ext>\r\n"
                          "   Example:  draw\\*.o2d\r\n"
                          "\r\n"
                          "Options:\r\n"
                          "/? : Print this message.\r\n"
                          "\r\n";

const std::string invalid = "Invalid file specifications\r\n";
const std::string wrongcount = "Illegal number of parameters\r\n";

// upgradebatch announces a file before it opens it, so this line comes ahead of any message about
// that file. A single-file run does not print it.
std::string converting(const std::string& name) { return "Converting " + name + "\r\n"; }
// `v` is the version word divided by ten, with one decimal: 54 gives "5.4", and an empty file,
// whose block stays zero, gives "0.0".
std::string version(const std::string& name, const std::string& v) {
  return "  File " + name + " is version " + v + ".\r\n";
}
// Goes with status 0, because upgradefile returns `done` for a file it could not open or lock.
std::string cannotopen(const std::string& name) { return "Cannot open the file " + name + "\r\n"; }
// Goes with status 255: a failed rewrite makes main return -1, and an exit status keeps the low
// eight bits of that.
std::string cannotwrite(const std::string& name) { return "Cannot write the file " + name + "\r\n"; }

// Builds one 128-byte record. Bytes that no call sets stay zero, and at() and text() return the
// record itself, so calls chain until str() copies the bytes out. Offset plus length must stay
// within 128.
struct Record {
  std::array<uint8_t, 128> bytes{};
  // The status goes above the low three bits of byte 1: Record(2) stores 0x10 there and Record(12)
  // stores 0x60.
  explicit Record(int status) { bytes[1] = static_cast<uint8_t>(status << 3); }
  // T fixes how many bytes are written. A bare 9 would be stored as a four-byte int and a bare 1.5
  // as an eight-byte double, so narrower fields must name their type.
  template <typename T>
  Record& at(size_t offset, T value) {
    store<T>(bytes.data(), offset, value);
    return *this;
  }
  Record& text(size_t offset, std::string_view t) {
    // Copies the characters without a closing zero; the zero after a text is the one the array was
    // filled with.
    std::memcpy(bytes.data() + offset, t.data(), t.size());
    return *this;
  }
  std::string str() const { return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()); }
};

// A drawing of the 5.0 layout (or of `vr`): the seven settings records with
// what 5.0 kept there, then two line objects and `tail` bytes.
std::string drawing(int vr = 50, const std::string& tail = "") {
  // Seven settings records of 128 bytes make the 896 that are converted. With the two line objects
  // a drawing has 1152 bytes before `tail`.
  std::string d;
  // The word at offset 2 is the one upgradefile loads to decide whether to convert, so `vr` alone
  // selects the branch that a test takes.
  d += Record(1).at<int16_t>(2, static_cast<int16_t>(vr)).at<int16_t>(4, 9).at<int32_t>(14, 12345)
           .text(18, "OLD").text(29, "NAMES").text(40, "HERE").str();
  d += Record(2).at(2, 1.5).at(10, -2.5).at(58, 8.0).str();
  d += Record(3).at(2, 0.5).at<int16_t>(18, 3).at(38, 4.0).at(78, 0.25).text(86, "ft").text(94, "feet").str();
  // Switches 0xA5A5, levels 0 and 1, and 5.0 data from byte 36 on.
  d += Record(4).at<uint16_t>(2, 0xA5A5).at<uint8_t>(4, 0x03).at(36, 99.0).at<uint16_t>(46, 0xFFFF)
           .at(96, -7.0).str();
  // The explicit length 8 keeps the zero inside the text and the bytes after it; without it the
  // view would end at "grp".
  d += Record(5).at<int16_t>(2, 7).at<int16_t>(16, -3).at(18, 2.5f).at(26, 10.0).text(58, std::string_view("grp\0junk", 8)).str();
  d += Record(6).at(2, 1.0).at<int16_t>(30, 12).at(104, 3.25).at<uint16_t>(116, 0x0154)
           .at<uint16_t>(118, 0x3C03).at<uint16_t>(120, 0xF0F0).at<uint16_t>(122, 0xFFFF).str();
  d += Record(7).at<int16_t>(2, 3).at<int16_t>(4, 4).at(6, 1.5).at(14, 2.5).text(62, "junk").str();
  for (int i = 0; i < 2; ++i) {
    // The two objects differ in the value at offset 28, 1.0 and 2.0, so an exchange of them would
    // show in a byte comparison.
    d += Record(12).at<uint8_t>(78, 1).at(28, 1.0 + i).at(80, 5.0).str();
  }
  return d + tail;
}

// What the converter must make of `old`: its first 896 bytes converted, the
// rest as it was.
std::string upgraded(const std::string& old) {
  // `old` must hold at least 896 bytes, since the copy below takes that many whatever its length.
  // With exactly 896 the substr at the end gives an empty rest.
  std::array<uint8_t, upgrade::headsize> from, to;
  std::memcpy(from.data(), old.data(), upgrade::headsize);
  // This is the same function that the program calls, so a comparison with the result tests which
  // bytes were replaced and where, not the values converted. ConvertedFileReadsAsVersion54 checks
  // values on its own.
  upgrade::convertrecords(from, to);
  return std::string(reinterpret_cast<const char*>(to.data()), to.size()) + old.substr(upgrade::headsize);
}

// One run of the program: the arguments and files it starts with, then the output, status and
// files it must end with.
struct RunCase {
  const char* what;
  std::vector<std::string> args;
  Files files;
  std::string out;
  // As the shell sees it: a return of -1 from main is 255 here.
  int status;
  // Must list the untouched files too, because check() compares the number of files as well.
  Files after;
};

// Uses EXPECT throughout, so one failing case does not hide the rest of a table; `what` tells
// which case failed.
void check(const RunCase& c) {
  auto got = runin(UPGRADE_EXE, c.args, c.files);
  EXPECT_EQ(visible(got.run.out), visible(c.out)) << c.what;
  EXPECT_EQ(got.run.status, c.status) << c.what;
  // Equal counts, together with the search for each expected name below, rule out an extra file
  // left by the run. The count must be taken before the loop, since operator[] there adds an entry
  // for a missing name.
  EXPECT_EQ(got.files.size(), c.after.size()) << c.what;
  for (auto& [name, bytes] : c.after) {
    EXPECT_TRUE(got.files.contains(name)) << c.what << ": " << name << " missing";
    // Compared as a bool, so a failure prints the case and the file name instead of the binary
    // contents.
    EXPECT_TRUE(got.files[name] == bytes) << c.what << ": " << name << " differs";
  }
}

// Covers the scan in main, which tests the number of names before the illegal option, so the first
// of two mistakes in that order decides the message.
TEST(Upgrade, CommandLine) {
  const std::string old = drawing();
  const Files one = {{"a.2d", old}};
  // With "/x" first the loop stops while `names` is still 0, and the count message wins; with
  // "a.2d" first the count is 1 and the option is reported. "/?" silences later argument messages
  // but not the status, so usage alone still ends with 255.
  const RunCase cases[] = {
      {"no name", {}, one, wrongcount, 255, one},
      {"two names", {"a.2d", "b.2d"}, one, wrongcount, 255, one},
      {"usage alone", {"/?"}, one, usage, 255, one},
      {"usage with two names: no other message", {"/?", "a.2d", "b.2d"}, one, usage, 255, one},
      {"illegal option after the name", {"a.2d", "/x"}, one, "Illegal parameter\r\n", 255, one},
      {"illegal option stops the scan before the name", {"/x", "a.2d"}, one, wrongcount, 255, one},
      {"upper-case letters after the slash are illegal too", {"a.2d", "/Q"}, one, "Illegal parameter\r\n", 255,
       one},
      {"a dash is no option: two names", {"a.2d", "-x"}, one, wrongcount, 255, one},
      {"a dash starts a file name", {"-x"}, one, banner + cannotopen("-x"), 0, one},
      {"usage, then the one name is converted", {"/?", "a.2d"}, one, usage + banner, 0,
       {{"a.2d", upgraded(old)}}},
  };
  for (const auto& c : cases) check(c);
}

// parsespec refuses these patterns before main prints the banner, so the message stands alone and
// no file is touched.
TEST(Upgrade, Patterns) {
  const Files files = {{"a.2d", drawing()}, {"draw/b.2d", drawing()}};
  // "*.*" leaves ".*" with a second star, "*x" has no full stop, and "*." and "*" are too short
  // for a star at the start. After "draw\" the length alone counts: "x" is one character and
  // fails, while an empty suffix would pass.
  const RunCase cases[] = {
      {"*.*", {"*.*"}, files, invalid, 255, files},
      {"*x", {"*x"}, files, invalid, 255, files},
      {"*. has a one-character extension", {"*."}, files, invalid, 255, files},
      {"* alone", {"*"}, files, invalid, 255, files},
      {"a second star after a directory", {"draw\\*.*"}, files, invalid, 255, files},
      {"one character after a directory", {"draw\\*x"}, files, invalid, 255, files},
  };
  for (const auto& c : cases) check(c);
}

TEST(Upgrade, SingleFiles) {
  // The odd tail shows that the bytes after the head need not form whole records and stay as they
  // were.
  const std::string old = drawing(50, "tail bytes that are no record");
  const std::string v54 = drawing(54);
  const std::string v51 = drawing(51);
  // One byte less than the head. The version word still reads 50, but the length test fails, so
  // the file is reported as version 5.0 and not converted.
  const std::string shortfile = drawing().substr(0, 895);
  // A file that is reported or cannot be opened counts as done, hence status 0 in each row. For
  // "draw\A.2d" the host path takes the backslash as a separator, while the message keeps it and
  // lower-cases the name.
  const RunCase cases[] = {
      {"a 5.0 file is converted, the rest of it untouched", {"a.2d"}, {{"a.2d", old}}, banner, 0,
       {{"a.2d", upgraded(old)}}},
      {"a file of the seven records alone", {"a.2d"}, {{"a.2d", old.substr(0, 896)}}, banner, 0,
       {{"a.2d", upgraded(old.substr(0, 896))}}},
      {"a 5.4 file is left as it is", {"x.2d"}, {{"x.2d", v54}}, banner + version("x.2d", "5.4"), 0,
       {{"x.2d", v54}}},
      {"only version 50 is converted", {"x.2d"}, {{"x.2d", v51}}, banner + version("x.2d", "5.1"), 0,
       {{"x.2d", v51}}},
      {"a file one byte short of 896", {"s.2d"}, {{"s.2d", shortfile}}, banner + version("s.2d", "5.0"), 0,
       {{"s.2d", shortfile}}},
      {"an empty file", {"e.2d"}, {{"e.2d", ""}}, banner + version("e.2d", "0.0"), 0, {{"e.2d", ""}}},
      {"a missing file", {"gone.2d"}, {}, banner + cannotopen("gone.2d"), 0, {}},
      {"a directory", {"draw"}, {{"draw/a.2d", old}}, banner + cannotopen("draw"), 0, {{"draw/a.2d", old}}},
      {"opened as typed, shown lower-cased", {"PLAN.2D"}, {{"PLAN.2D", v54}}, banner + version("plan.2d", "5.4"),
       0, {{"PLAN.2D", v54}}},
      {"a name with a blank", {"My plan.2d"}, {{"My plan.2d", old}}, banner, 0, {{"My plan.2d", upgraded(old)}}},
      {"a name in a subdirectory", {"draw\\A.2d"}, {{"draw/A.2d", v54}}, banner + version("draw\\a.2d", "5.4"),
       0, {{"draw/A.2d", v54}}},
  };
  for (const auto& c : cases) check(c);
}

// Checks which files a pattern picks, in what order, and how their names are shown.
TEST(Upgrade, Batches) {
  const std::string old = drawing(50, "x");
  const std::string v54 = drawing(54);
  // Stored names come in ascending byte order: upper case first.
  const Files files = {{"draw/a.o2d", old},     {"draw/UPPER.O2D", old}, {"draw/b.o2d", v54},
                       {"draw/c.2d", old},      {"draw/.hidden.o2d", old}, {"top.o2d", old},
                       {"draw/sub/d.o2d", old}};
  // Gives the starting files with the listed ones converted. at() throws for a name that is not
  // among them, so a misspelt name cannot quietly add a file to the expectation.
  auto after = [&](std::initializer_list<const char*> converted) {
    Files made = files;
    for (const char* name : converted) made[name] = upgraded(files.at(name));
    return made;
  };
  // The output for the three ".o2d" files of "draw". "UPPER.O2D" comes first because 'U' (0x55)
  // sorts before 'a' (0x61), though it is shown in lower case. "b.o2d" is announced like the
  // others, then reported as already 5.4.
  auto draw3 = [](const std::string& prefix) {
    return converting(prefix + "upper.o2d") + converting(prefix + "a.o2d") + converting(prefix + "b.o2d") +
           version(prefix + "b.o2d", "5.4");
  };
  // The suffix matches in either case, but a name that starts with a full stop and files in
  // subdirectories are passed over. "draw*.o2d" searches the directory "draw", not names that
  // begin with "draw". A search that finds nothing leaves the result at `done`, so it ends with
  // status 0.
  const RunCase cases[] = {
      {"backslash", {"draw\\*.o2d"}, files, banner + draw3("draw\\"), 0,
       after({"draw/a.o2d", "draw/UPPER.O2D"})},
      {"slash", {"draw/*.o2d"}, files, banner + draw3("draw/"), 0, after({"draw/a.o2d", "draw/UPPER.O2D"})},
      {"the pattern lower-cased for the search only", {"DRAW\\*.O2D"},
       {{"DRAW/A.O2D", old}, {"DRAW/b.o2d", old}}, banner + converting("draw\\a.o2d") + converting("draw\\b.o2d"),
       0, {{"DRAW/A.O2D", upgraded(old)}, {"DRAW/b.o2d", upgraded(old)}}},
      {"a directory part without a separator", {"draw*.o2d"}, files, banner + draw3("draw/"), 0,
       after({"draw/a.o2d", "draw/UPPER.O2D"})},
      {"the current directory", {"*.o2d"}, files, banner + converting("top.o2d"), 0, after({"top.o2d"})},
      {"an empty extension takes every file", {"draw\\*"}, files,
       banner + converting("draw\\upper.o2d") + converting("draw\\a.o2d") + converting("draw\\b.o2d") +
           version("draw\\b.o2d", "5.4") + converting("draw\\c.2d"),
       0, after({"draw/a.o2d", "draw/UPPER.O2D", "draw/c.2d"})},
      {"nothing matches", {"draw\\*.xyz"}, files, banner, 0, files},
      {"a directory that does not exist", {"none\\*.o2d"}, files, banner, 0, files},
  };
  for (const auto& c : cases) check(c);
}

// The conversion changes the version word to 54, so a second run takes the reporting branch and
// cannot convert the same head twice.
TEST(Upgrade, SecondRunFindsVersion54) {
  testkit::TempDir dir;
  const std::string old = drawing(50, "rest");
  dir.write("a.2d", old);
  auto first = testkit::run(UPGRADE_EXE, {"a.2d"}, dir.path());
  EXPECT_EQ(visible(first.out), visible(banner));
  EXPECT_EQ(first.status, 0);
  EXPECT_TRUE(dir.read("a.2d") == upgraded(old));
  // Reads the version word straight from the file, because upgraded() relies on the converter
  // under test. The temporary string lives until load has returned its value.
  EXPECT_EQ(load<int16_t>(reinterpret_cast<const uint8_t*>(dir.read("a.2d").data()), 2), 54);
  auto second = testkit::run(UPGRADE_EXE, {"a.2d"}, dir.path());
  EXPECT_EQ(visible(second.out), visible(banner + version("a.2d", "5.4")));
  EXPECT_EQ(second.status, 0);
  EXPECT_TRUE(dir.read("a.2d") == upgraded(old));
}

// The rewrite fails (the first write to a file reports a full disk): the
// file keeps its bytes, the run goes on with the next file and ends with -1.
TEST(Upgrade, FailedRewriteLeavesTheFileAndFailsTheRun) {
  const std::string old = drawing(50, "tail");
  // Only the first write fails. The restore that follows in rewritehead is a later write and goes
  // through.
  const std::map<std::string, std::string> full = {{"TARVO_FAULT", "write:1:28"}};
  {
    auto got = runin(UPGRADE_EXE, {"a.2d"}, {{"a.2d", old}}, full);
    EXPECT_EQ(visible(got.run.out), visible(banner + cannotwrite("a.2d")));
    EXPECT_EQ(got.run.status, 255);
    EXPECT_TRUE(got.files["a.2d"] == old);
  }
  {
    // The failed write and the restore of a.2d come first, so the rewrite of b.2d meets no fault.
    auto got = runin(UPGRADE_EXE, {"*.2d"}, {{"a.2d", old}, {"b.2d", old}}, full);
    EXPECT_EQ(visible(got.run.out),
              visible(banner + converting("a.2d") + cannotwrite("a.2d") + converting("b.2d")));
    // A later success does not clear `writefailed` in upgradebatch, so one failed file fails the
    // whole run.
    EXPECT_EQ(got.run.status, 255);
    EXPECT_TRUE(got.files["a.2d"] == old);
    EXPECT_TRUE(got.files["b.2d"] == upgraded(old));
  }
  // The new bytes were written but cannot be brought to disk: the old ones
  // are written back.
  {
    // Here the write itself succeeds and the first fsync fails, so the file already holds the
    // converted head. Without the restore it would stay converted although the run reports a
    // failure.
    auto got = runin(UPGRADE_EXE, {"a.2d"}, {{"a.2d", old}}, {{"TARVO_FAULT", "fsync:1:5"}});
    EXPECT_EQ(visible(got.run.out), visible(banner + cannotwrite("a.2d")));
    EXPECT_EQ(got.run.status, 255);
    EXPECT_TRUE(got.files["a.2d"] == old);
  }
}

// A file that can be read but not written is reported and left alone.
TEST(Upgrade, ReadOnlyFileCannotBeOpened) {
  testkit::TempDir dir;
  const std::string old = drawing();
  dir.write("a.2d", old);
  // The program opens a file for reading and writing at once, so a missing write permission
  // already stops it at the open, before any version is read.
  ASSERT_EQ(::chmod(dir.at("a.2d").c_str(), 0444), 0);
  // Modes bind only a user who is not root: run as nobody then.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  // -1 stands for no change of user.
  int user = ::geteuid() == 0 ? 65534 : -1;
  // Another user may have no way into the build directory, so a copy is run from the test
  // directory, which mode 0755 lets everyone enter.
  std::string program = user >= 0 ? testkit::copyprogram(dir, UPGRADE_EXE) : std::string(UPGRADE_EXE);
  auto got = testkit::run(program, {"a.2d"}, dir.path(), {}, 60, user);
  EXPECT_EQ(visible(got.out), visible(banner + cannotopen("a.2d")));
  EXPECT_EQ(got.status, 0);
  EXPECT_TRUE(dir.read("a.2d") == old);
}

// A failed read must not pass for a short file, which would be reported with a version and end
// with status 0. upgradefile therefore tests the error first and returns `writefailed`, which
// gives 255.
TEST(Upgrade, FailedReadIsReportedAndLeavesTheFile) {
  testkit::TempDir dir;
  const std::string old = drawing();
  dir.write("a.2d", old);
  auto got = testkit::run(UPGRADE_EXE, {"a.2d"}, dir.path(), {{"TARVO_FAULT", "read:1:5"}});
  // The line with the 5 comes from ioresult, which finds the number in errno, where upgradefile
  // has put the error of the file handle.
  EXPECT_EQ(visible(got.out), visible(banner + "\n5: Physical I/O error\nCannot read the file a.2d\r\n"));
  EXPECT_EQ(got.status, 255);
  EXPECT_TRUE(dir.read("a.2d") == old);
}

// Names as this system has them: a backslash or a colon is part of a name,
// and an absolute path is a name, not an option.
TEST(Upgrade, OddNames) {
  // The two drawings differ in their tails, so a mix-up of "b\c.2d" and "c.2d" shows in the bytes.
  const std::string old = drawing(50, "one");
  const std::string other = drawing(50, "another");
  // If the backslash of a found name were taken as a separator, the first file would be looked for
  // as "c.2d" in a directory "b" and could not be opened.
  const RunCase cases[] = {
      {"a found name holding a backslash is one file", {"*.2d"}, {{"b\\c.2d", old}, {"c.2d", other}},
       banner + converting("b\\c.2d") + converting("c.2d"), 0,
       {{"b\\c.2d", upgraded(old)}, {"c.2d", upgraded(other)}}},
      {"a drive colon is part of the name", {"b:plan.2d"}, {{"b:plan.2d", old}}, banner, 0,
       {{"b:plan.2d", upgraded(old)}}},
  };
  for (const auto& c : cases) check(c);
  // The file lies outside the working directory, so it is reached only if the argument with its
  // leading slash is taken as a path and not as an option.
  testkit::TempDir dir, cwd;
  dir.write("a.2d", old);
  auto got = testkit::run(UPGRADE_EXE, {dir.at("a.2d")}, cwd.path());
  EXPECT_EQ(got.status, 0) << visible(got.out);
  EXPECT_TRUE(dir.read("a.2d") == upgraded(old));
}

// Descriptors 0 to 2 closed: the drawing opened must not take the console's
// number, or the messages land in it.
TEST(Upgrade, ClosedStandardDescriptorsKeepMessagesOutOfTheFile) {
  using namespace std::chrono_literals;
  // A file of 128,896 bytes: the report of its version comes after the
  // first read, which has moved the system's position to 65,536.
  const std::string old = drawing(50, std::string(128000, 'r'));
  // Same length as `old`, but this one takes the branch that prints a message while the file is
  // open.
  const std::string v54 = drawing(54, std::string(128000, 'r'));
  // An open returns the lowest free descriptor, so with 1 closed the drawing itself could become
  // standard output. main calls standardstreams before anything else to prevent that.
  for (const std::vector<int>& closed : {std::vector<int>{0, 1, 2}, std::vector<int>{1}}) {
    // The old drawing exercises the rewrite and the 5.4 one the version message; both must end
    // without a stray byte.
    for (const std::string& before : {old, v54}) {
      testkit::TempDir dir;
      dir.write("b.2d", before);
      testkit::Background program(UPGRADE_EXE, {"b.2d"}, dir.path(), {}, closed);
      EXPECT_EQ(program.finish(10s).status, 0);
      // The messages have nowhere to go in these runs, so the status and the file's bytes are the
      // evidence.
      EXPECT_TRUE(dir.read("b.2d") == (before == old ? upgraded(old) : v54)) << closed.size() << " closed";
    }
  }
}

// Only a regular file that nobody else holds locked is rewritten, and
// neither a FIFO nor a lock makes the run wait.
TEST(Upgrade, FifosAndLockedFilesCannotBeOpened) {
  const std::string old = drawing(50, "tail");
  {
    testkit::TempDir dir;
    // Opening a FIFO the plain way can wait for a partner, and none exists here; the run must
    // refuse it as a file it cannot open.
    ASSERT_EQ(::mkfifo(dir.at("a.2d").c_str(), 0644), 0);
    auto got = testkit::run(UPGRADE_EXE, {"a.2d"}, dir.path(), {}, 5);
    EXPECT_EQ(visible(got.out), visible(banner + cannotopen("a.2d")));
    EXPECT_EQ(got.status, 0);
  }
  testkit::TempDir dir;
  dir.write("a.2d", old);
  dir.write("b.2d", old);
  // Record locks belong to a process, so the program, being another process, meets this one as a
  // conflict. O_CLOEXEC keeps the descriptor from passing to it.
  int held = ::open(dir.at("a.2d").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  // The zeros left in l_start and l_len make the lock cover the file from its start to its end,
  // however long it is.
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // F_SETLK fails at once instead of waiting, so a lock that cannot be had ends the test here.
  ASSERT_EQ(::fcntl(held, F_SETLK, &lock), 0);
  auto got = testkit::run(UPGRADE_EXE, {"*.2d"}, dir.path(), {}, 5);
  EXPECT_EQ(visible(got.out), visible(banner + converting("a.2d") + cannotopen("a.2d") + converting("b.2d")));
  EXPECT_EQ(got.status, 0);
  // A process loses its record locks on a file when it closes any descriptor of it, so a.2d must
  // not be read here before the run above is over.
  EXPECT_TRUE(dir.read("a.2d") == old);
  EXPECT_TRUE(dir.read("b.2d") == upgraded(old));
  ::close(held);
  // The same file and arguments as before, now without the lock, show that the lock alone caused
  // the refusal.
  got = testkit::run(UPGRADE_EXE, {"a.2d"}, dir.path(), {}, 5);
  EXPECT_TRUE(dir.read("a.2d") == upgraded(old)) << "once the lock is gone";
}

// The lines of the section that starts with `start` in an interchange text.
std::vector<std::string> section(const std::string& text, const std::string& start) {
  // Stays empty when the section is not found, so the comparison in the test fails with a readable
  // difference.
  std::vector<std::string> lines;
  // The line end is part of the search, so a heading that merely begins with `start` does not
  // match.
  size_t at = text.find(start + "\r\n");
  if (at == std::string::npos) return lines;
  at += start.size() + 2;
  // `at` is at the start of a line on each pass, so "ST:" or "EOF" inside a line does not end the
  // section.
  while (at < text.size() && text.compare(at, 3, "ST:") != 0 && text.compare(at, 3, "EOF") != 0) {
    size_t end = text.find("\r\n", at);
    // A last line without a line end runs to the end of the text; `at` then passes the size and
    // the loop stops.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Returns an empty list when there are too few lines, so begin() plus `from` never goes past the
// end.
std::vector<std::string> tailof(const std::vector<std::string>& lines, size_t from) {
  return from < lines.size() ? std::vector<std::string>(lines.begin() + static_cast<long>(from), lines.end())
                             : std::vector<std::string>{};
}

// A converted file reads back through tarvo as a version 5.4 drawing: no
// version warning, and the lines that exist only from 5.4 on show the bits.
TEST(Upgrade, ConvertedFileReadsAsVersion54) {
  testkit::TempDir dir;
  dir.write("a.2d", drawing());
  auto up = testkit::run(UPGRADE_EXE, {"a.2d"}, dir.path());
  ASSERT_EQ(up.status, 0) << visible(up.out);
  // This run of the other program writes a.twg, the text that the sections below are taken from.
  auto t = testkit::run(TARVO_EXE, {"a.2d", "/t"}, dir.path());
  ASSERT_EQ(t.status, 0) << visible(t.out);
  EXPECT_EQ(t.out.find("BAD Version"), std::string::npos) << visible(t.out);
  const std::string text = dir.read("a.twg");

  // The numbers 9 and 12345 of the first record are carried over, while the texts "OLD", "NAMES"
  // and "HERE" are gone: C1, C2 and CR are empty.
  EXPECT_EQ(section(text, "ST:S0   {0}"),
            (std::vector<std::string>{"VR: 54", "TT: 9 0 0 0 0", "DT: 12345", "C1: ", "C2: ", "CR: "}));
  // 0xA5A5 with WI on and ED off is 0xA5A6.
  const std::vector<std::string> s3 = section(text, "ST:S3   {3}");
  // The min keeps the range within a section shorter than 16 lines, which then fails the
  // comparison.
  EXPECT_EQ(std::vector<std::string>(s3.begin(), s3.begin() + std::min<long>(16, static_cast<long>(s3.size()))),
            (std::vector<std::string>{"CN: 1", "TM: 0", "GD: 1", "LG: 0", "HT: 1", "TK: 0", "OG: 1", "SY: 1",
                                      "SO: 0", "WD: 0", "RV: 1", "TU: 0", "BL: 1", "WI: 1", "ED: 0", "AL: 1"}));
  // L1 to L5 show 50 digits each; the level byte 0x03 leaves a single 1, at the start of L1. The
  // 99.0 and -7.0 that drawing() stores from byte 36 on do not appear among the values.
  EXPECT_EQ(tailof(s3, 16),
            (std::vector<std::string>{"L1: 1" + std::string(49, '0'), "L2: " + std::string(50, '0'),
                                      "L3: " + std::string(50, '0'), "L4: " + std::string(50, '0'),
                                      "L5: " + std::string(50, '0'), "OP: 1 1", "DS: 0 1 1 1 1 1",
                                      "AH: 0 0.15625 0.1396263402", "PL: 1", "LW: 0.015625 0.625", "MS: 0.125",
                                      "DM: 0.0625 0.0625 0.25 0.15625"}));
  // Word 120 of 0xF0F0 becomes 0x783C; word 118 of 0x3C03 keeps CN and MT
  // and gives its TL flags to word 122, 0x2400.
  EXPECT_EQ(tailof(section(text, "ST:S5   {5}"), 12),
            (std::vector<std::string>{"DG: 0 0", "MK:  5  5", "BK: 0 0", "LK: 0 0", "OS: 1 1", "TP: 1 1",
                                      "RA: 0 0", "TD: 1 0", "MD: 0 0", "CN: 1 1", "TL: 1 1", "DR: 3 3",
                                      "MT: 0 1 1"}));
  // The numbers come through as stored, 3, 4, 1.5 and 2.5, but the "junk" at byte 62 does not
  // appear.
  EXPECT_EQ(section(text, "ST:S6   {6}"), (std::vector<std::string>{"IM: 3", "SN: 4", "OG: 1.5 2.5", "DE: ."}));
}

// --help and --version alone answer with status 0 and a line end at the
// end, and touch no file; beside another name they are names as before.
TEST(Upgrade, HelpAndVersionAlone) {
  // main looks for these words only when there is a single argument. With "plan.2d" beside it,
  // "--help" counts as a name, which makes two names and status 255.
  const struct {
    std::vector<std::string> args;
    std::string out;
    int status;
  } cases[] = {
      {{"--help"}, usage, 0},
      {{"--version"}, std::string("upgrade ") + TARVO_VERSION + "\n", 0},
      {{"--help", "plan.2d"}, "Illegal number of parameters\r\n", 255},
  };
  for (const auto& c : cases) {
    // A file really named "--help" is present, so a run that took the word for a name would open
    // it and report its version.
    auto got = runin(UPGRADE_EXE, c.args, {{"--help", "not a drawing"}});
    EXPECT_EQ(visible(got.run.out), visible(c.out)) << c.args.size();
    EXPECT_EQ(got.run.status, c.status) << c.args.size();
    EXPECT_EQ(got.files, (Files{{"--help", "not a drawing"}}));
  }
}

}  // namespace
