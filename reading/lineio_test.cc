/*
 * Runs lineread over small temporary files and checks the bytes that linewrite leaves on disk.
 * readall collects lines until -1, each as its visible text with the returned count in
 * parentheses.
 */
#include "reading/lineio.h"

#include <gtest/gtest.h>

#include "platform/file.h"
#include "testkit/harness.h"

namespace {

std::vector<std::string> readall(const std::string& bytes, int max, int keepall) {
  testkit::TempDir dir;
  dir.write("f", bytes);
  int handle = fileopen(dir.at("f"), 0);
  std::vector<std::string> got;
  std::string line;
  for (int count; (count = lineread(handle, line, max, keepall)) != -1;) {
    got.push_back(testkit::visible(line) + "(" + std::to_string(count) + ")");
  }
  fileclose(handle);
  return got;
}

TEST(LineRead, KeepAllKeepsTheCrAndConsumesItsLf) {
  EXPECT_EQ(readall("XY\r\nZ", 80, 1), (std::vector<std::string>{"XY<CR>(3)", "Z(1)"}));
}

TEST(LineRead, LoneCrPutsTheNextByteBack) {
  // The b read in search of an LF must reappear at the start of the second line.
  EXPECT_EQ(readall("a\rb\nc", 80, 1), (std::vector<std::string>{"a<CR>(2)", "b<LF>\n(2)", "c(1)"}));
}

TEST(LineRead, PiecesOfMax) {
  std::string bytes(200, 'p');
  auto got = readall(bytes, 80, 1);
  // 200 bytes in pieces of 80 are 80, 80 and 40.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2], std::string(40, 'p') + "(40)");
}

TEST(LineRead, WithoutKeepAllControlBytesVanish) {
  // The tab is neither stored nor counted; the second LF gives an empty line, not the end.
  EXPECT_EQ(readall("a\tb\n\n", 80, 0), (std::vector<std::string>{"ab(2)", "(0)"}));
}

TEST(LineWrite, AppendsCrLf) {
  testkit::TempDir dir;
  ASSERT_EQ(filecreate(dir.at("o"), 0), 1);
  int handle = fileopen(dir.at("o"), 2);
  EXPECT_EQ(linewrite(*diskfile(handle), "EOF"), 5);
  EXPECT_EQ(linewrite(*diskfile(handle), ""), 2);
  fileclose(handle);
  EXPECT_EQ(dir.read("o"), "EOF\r\n\r\n");
}

}  // namespace
