#include "reading/textreader.h"

#include <gtest/gtest.h>

#include "platform/file.h"
#include "testkit/harness.h"

namespace {

// Reads a whole file as the translators do, with alternating limits, and
// returns every piece as "text(count)".
std::vector<std::string> pieces(const std::string& bytes, std::vector<int> limits, int calls) {
  MemoryFile file(bytes);
  TextInput in(file);
  EXPECT_TRUE(in.ok());
  std::vector<std::string> got;
  std::string line;
  for (int i = 0; i < calls; ++i) {
    int count = in.line(line, limits[static_cast<size_t>(i) % limits.size()]);
    got.push_back(line + "(" + std::to_string(count) + ")");
  }
  return got;
}

using Pieces = std::vector<std::string>;

TEST(TextLine, LabelAndRestInTwoCalls) {
  EXPECT_EQ(pieces("RA: 0 0\r\nEOF\r\n", {3, 80}, 5),
            (Pieces{"RA:(3)", " 0 0(4)", "EOF(3)", "(0)", "(-1)"}));
}

TEST(TextLine, LineEnds) {
  // A lone CR ends a line and the next byte begins the next one; LF alone
  // ends a line too; an empty line gives 0, not -1.
  EXPECT_EQ(pieces("ab\rX\ncd\r\n\r\nz", {80}, 6),
            (Pieces{"ab(2)", "X(1)", "cd(2)", "(0)", "z(1)", "(-1)"}));
}

TEST(TextLine, ControlCharactersDropped) {
  EXPECT_EQ(pieces("VR:\t54\r\n", {3, 80}, 2), (Pieces{"VR:(3)", "54(2)"}));
}

TEST(TextLine, CtrlZEndsTheText) {
  EXPECT_EQ(pieces("one\r\ntw\x1Ao\r\nthree\r\n", {80}, 4),
            (Pieces{"one(3)", "tw(2)", "(-1)", "(-1)"}));
}

TEST(TextLine, LongLineContinuesAsNextLine) {
  std::string line(100, 'a');
  EXPECT_EQ(pieces(line + "\r\n", {80}, 3),
            (Pieces{std::string(80, 'a') + "(80)", std::string(20, 'a') + "(20)", "(-1)"}));
}

TEST(TextLine, CrLfSplitAcrossALoad) {
  // The CR is the last byte of the first 4096-byte load and its LF the first
  // of the next: the LF is consumed, and a byte pushed back across the load
  // (the X after a lone CR) is delivered again.
  std::string first(4095, 'a');
  auto got = pieces(first + "\r\nb\r", {4096}, 3);
  EXPECT_EQ(got, (Pieces{first + "(4095)", "b(1)", "(-1)"}));
  std::string second(4095, 'c');
  got = pieces(second + "\rX", {4096}, 3);
  EXPECT_EQ(got, (Pieces{second + "(4095)", "X(1)", "(-1)"}));
}

TEST(TextGetc, FileOfExactlyTwoLoads) {
  testkit::TempDir dir;
  std::string bytes;
  for (int i = 0; i < 8192; ++i) bytes.push_back(static_cast<char>('a' + i % 26));
  dir.write("t", bytes);
  int handle = fileopen(dir.at("t"), 0);
  TextInput in(*diskfile(handle));
  std::string got;
  char ch;
  while (in.getc(ch) == 0) got.push_back(ch);
  EXPECT_EQ(got, bytes);
  EXPECT_EQ(in.getc(ch), -1);
  EXPECT_EQ(ch, 0);
  // The system position is that of the whole file after the last load.
  EXPECT_EQ(filepos(handle, 1), 8192);
  fileclose(handle);
}

TEST(TextPos, FollowsTheFilePositionLoadByLoad) {
  testkit::TempDir dir;
  dir.write("t", std::string(10000, 'a'));
  int handle = fileopen(dir.at("t"), 0);
  TextInput in(*diskfile(handle));
  char ch;
  for (int delivered = 0; delivered <= 10000; ++delivered) {
    int64_t expected = delivered <= 4096 ? 4096 : delivered <= 8192 ? 8192 : 10000;
    ASSERT_EQ(in.position(), expected) << delivered;
    ASSERT_EQ(in.position(), filepos(handle, 1)) << delivered;
    in.getc(ch);
  }
  fileclose(handle);
}

TEST(TextGetc, EmptyFileEndsAtOnce) {
  EXPECT_EQ(pieces("", {3}, 2), (Pieces{"(-1)", "(-1)"}));
}

}  // namespace
