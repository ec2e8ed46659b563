// textdump as a user runs it: banner, total line, files from the last named
// to the first, and the exact bytes of every dump.
#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "testkit/harness.h"

namespace {

// Outputs are compared as raw bytes: the dump's markers are the very forms
// that testkit::visible gives control bytes, so visible() would hide faults.
using testkit::runin;

const std::string banner =
    "Text file dump program. Version 5.4 Revision 7\r\n"
    "Copyright (c) 1989.\r\n"
    "\r\n";

std::string total(int count) { return "Total of " + std::to_string(count) + " file(s) to dump\r\n"; }

std::string dump(const std::string& name, const std::string& shown) {
  return "*** TEXT DUMP of : " + name + " ***\r\n" + shown + "*** END OF FILE : " + name + " ***\r\n";
}

std::string notfound(const std::string& name) { return "File: " + name + " not found\r\n"; }

std::string times(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

struct RunCase {
  const char* what;
  std::vector<std::string> args;
  std::map<std::string, std::string> files;
  std::string out;
  int status = 0;  // 1 when a named file was not found or could not be read
};

TEST(Textdump, Runs) {
  const std::string big = std::string(4095, 'x') + "\r\n" + std::string(10, 'y');
  const RunCase cases[] = {
      {"no arguments", {}, {}, banner + total(0)},
      {"line end pair, no final line end", {"a.txt"}, {{"a.txt", "ab\r\nc"}},
       banner + total(1) + dump("a.txt", "ab<CR>\r\n<LF>\r\nc")},
      {"control and high bytes", {"c.bin"}, {{"c.bin", std::string("\t\0\xc8\x7f", 4)}},
       banner + total(1) + dump("c.bin", "<9><0><200><127>")},
      {"last named is dumped first", {"a.txt", "b.txt"}, {{"a.txt", "A"}, {"b.txt", "B"}},
       banner + total(2) + dump("b.txt", "B") + dump("a.txt", "A")},
      {"missing file is reported and the run goes on", {"a.txt", "gone.txt", "b.txt"},
       {{"a.txt", "A"}, {"b.txt", "B"}},
       banner + total(3) + dump("b.txt", "B") + notfound("gone.txt") + dump("a.txt", "A"), 1},
      {"empty file", {"e.txt"}, {{"e.txt", ""}}, banner + total(1) + dump("e.txt", "")},
      {"300 line feeds", {"lf.txt"}, {{"lf.txt", std::string(300, '\n')}},
       banner + total(1) + dump("lf.txt", times("<LF>\r\n", 300))},
      {"1000 printable bytes", {"p.txt"}, {{"p.txt", std::string(1000, 'q')}},
       banner + total(1) + dump("p.txt", std::string(1000, 'q'))},
      {"line end across the reader's 4096-byte load", {"big.txt"}, {{"big.txt", big}},
       banner + total(1) +
           dump("big.txt", std::string(4095, 'x') + "<CR>\r\n<LF>\r\n" + std::string(10, 'y'))},
      {"name with a blank", {"my notes.txt"}, {{"my notes.txt", "z\n"}},
       banner + total(1) + dump("my notes.txt", "z<LF>\r\n")},
      {"empty name", {""}, {}, banner + total(1) + notfound(""), 1},
      {"a drive colon is part of the name", {"b:notes.txt"}, {{"b:notes.txt", "n"}},
       banner + total(1) + dump("b:notes.txt", "n")},
      {"same file twice", {"a.txt", "a.txt"}, {{"a.txt", "\x01"}},
       banner + total(2) + dump("a.txt", "<1>") + dump("a.txt", "<1>")},
  };
  for (const auto& c : cases) {
    auto got = runin(TEXTDUMP_EXE, c.args, c.files);
    EXPECT_EQ(got.run.out, c.out) << c.what;
    EXPECT_EQ(got.run.status, c.status) << c.what;
    EXPECT_EQ(got.files, c.files) << c.what << ": files changed";
  }
}

// Every byte value, twice over so the dump crosses a load of the reader.
TEST(Textdump, AllByteValues) {
  std::string bytes, shown;
  for (int round = 0; round < 20; ++round) {
    for (int b = 0; b < 256; ++b) {
      bytes.push_back(static_cast<char>(b));
      if (b == 10) shown += "<LF>\r\n";
      else if (b == 13) shown += "<CR>\r\n";
      else if (b >= 32 && b <= 126) shown.push_back(static_cast<char>(b));
      else shown += "<" + std::to_string(b) + ">";
    }
  }
  auto got = runin(TEXTDUMP_EXE, {"all.bin"}, {{"all.bin", bytes}});
  EXPECT_EQ(got.run.out, banner + total(1) + dump("all.bin", shown));
  EXPECT_EQ(got.run.status, 0);
}

// A directory is no file to dump: it is reported as not found.
TEST(Textdump, DirectoryIsNotFound) {
  testkit::TempDir dir;
  dir.mkdir("notes");
  dir.write("a.txt", "A");
  auto got = testkit::run(TEXTDUMP_EXE, {"a.txt", "notes"}, dir.path());
  EXPECT_EQ(got.out, banner + total(2) + notfound("notes") + dump("a.txt", "A"));
  EXPECT_EQ(got.status, 1);
}

// A file that exists but may not be read is reported with the system's
// reason, not passed over in silence, and the run goes on.
TEST(Textdump, AnUnreadableFileIsReported) {
  testkit::TempDir dir;
  dir.write("a.txt", "A");
  dir.write("secret.txt", "S");
  chmod(dir.path().c_str(), 0755);
  chmod(dir.at("a.txt").c_str(), 0644);
  chmod(dir.at("secret.txt").c_str(), 0);
  // Permissions bind only a user who is not root: run as nobody then.
  int user = geteuid() == 0 ? 65534 : -1;
  std::string program = user >= 0 ? testkit::copyprogram(dir, TEXTDUMP_EXE) : std::string(TEXTDUMP_EXE);
  auto got = testkit::run(program, {"a.txt", "secret.txt"}, dir.path(), {}, 60, user);
  EXPECT_EQ(got.out, banner + total(2) + "\n13: Permission denied\n" + dump("a.txt", "A"));
  EXPECT_EQ(got.status, 1);
}

// A read that fails part way cuts the dump short with the system's reason
// before its closing line; the other files are still shown, and the status
// is 1. The second read of the file fails (the fault seam).
TEST(Textdump, AReadThatFailsCutsTheDumpShort) {
  const std::string big(300000, 'x');
  auto got = runin(TEXTDUMP_EXE, {"a.txt", "big.txt"}, {{"a.txt", "A"}, {"big.txt", big}},
                   {{"TARVO_FAULT", "read:2:5"}});
  const std::string head = banner + total(2) + "*** TEXT DUMP of : big.txt ***\r\n";
  const std::string tail = "\n5: Physical I/O error\n*** END OF FILE : big.txt ***\r\n" + dump("a.txt", "A");
  ASSERT_TRUE(got.run.out.starts_with(head) && got.run.out.ends_with(tail))
      << testkit::visible(got.run.out.substr(0, 300));
  // What the first read brought is shown, and nothing after it.
  size_t shown = got.run.out.size() - head.size() - tail.size();
  EXPECT_GT(shown, 0u);
  EXPECT_LT(shown, big.size());
  EXPECT_EQ(got.run.out.substr(head.size(), shown), std::string(shown, 'x'));
  EXPECT_EQ(got.run.status, 1);
}

// --help and --version alone answer with status 0 and a line end at the
// end; beside another name, or written ./--help, they are files to dump.
TEST(Textdump, HelpAndVersionAlone) {
  const std::string help =
      banner +
      "Usage: textdump FILE...\r\n"
      "Shows each FILE, the last one first, with its line ends as <CR> and <LF>\r\n"
      "and every other byte outside 32 to 126 as its value, such as <9> for a tab.\r\n";
  const struct {
    std::vector<std::string> args;
    std::string out;
    int status;
  } cases[] = {
      {{"--help"}, help, 0},
      {{"--version"}, std::string("textdump ") + TARVO_VERSION + "\n", 0},
      {{"./--help"}, banner + total(1) + dump("./--help", "x"), 0},
      {{"--version", "--help"}, banner + total(2) + dump("--help", "x") + notfound("--version"), 1},
  };
  for (const auto& c : cases) {
    auto got = runin(TEXTDUMP_EXE, c.args, {{"--help", "x"}});
    EXPECT_EQ(got.run.out, c.out) << c.args[0];
    EXPECT_EQ(got.run.status, c.status) << c.args[0];
  }
}

}  // namespace
