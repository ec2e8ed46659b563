#include "platform/file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/drive.h"
#include "testkit/harness.h"

namespace {

TEST(FileClose, LeavesStandardHandlesAlone) {
  int handle = 1;
  fileclose(handle);
  EXPECT_EQ(handle, 1);
  handle = -1;
  fileclose(handle);
  EXPECT_EQ(handle, -1);
  testkit::TempDir dir;
  dir.write("f", "x");
  handle = fileopen(dir.at("f"), 0);
  ASSERT_GT(handle, 2);
  fileclose(handle);
  EXPECT_EQ(handle, -1);
}

TEST(FileExists, EmptyNameAndDirectories) {
  testkit::TempDir dir;
  EXPECT_EQ(fileexists(""), 0);
  EXPECT_EQ(fileexists(dir.at("none")), 0);
  EXPECT_EQ(fileexists(dir.path()), 0);
  dir.write("f", "");
  EXPECT_EQ(fileexists(dir.at("f")), 1);
}

TEST(FileCreate, BlocksOfZeros) {
  testkit::TempDir dir;
  dir.write("a", "old contents");
  EXPECT_EQ(filecreate(dir.at("a"), 0), 1);
  EXPECT_EQ(dir.read("a"), "");
  EXPECT_EQ(filecreate(dir.at("b"), 3), 1);
  EXPECT_EQ(dir.read("b"), std::string(1536, '\0'));
  EXPECT_EQ(filecreate(dir.at("missing/c"), 0), 0);
}

TEST(FileRead, EndOfFileIsMinusOne) {
  testkit::TempDir dir;
  dir.write("f", "abc");
  int handle = fileopen(dir.at("f"), 0);
  char buffer[8];
  EXPECT_EQ(fileread(handle, buffer, 8), 3);
  EXPECT_EQ(fileread(handle, buffer, 8), -1);
  fileclose(handle);
}

TEST(FileLength, UnitsAndTheTruncatedPosition) {
  testkit::TempDir dir;
  dir.write("f", std::string(100, 'x'));
  int handle = fileopen(dir.at("f"), 0);
  char buffer[40];
  ASSERT_EQ(fileread(handle, buffer, 40), 40);
  EXPECT_EQ(filelength(handle, 32), 3);
  EXPECT_EQ(filepos(handle, 1), 32);
  EXPECT_EQ(fileseek(handle, 8, 2), 2);
  EXPECT_EQ(filepos(handle, 1), 16);
  fileclose(handle);
}

TEST(FileWrite, BufferedWritesReadBackAndSeek) {
  testkit::TempDir dir;
  ASSERT_EQ(filecreate(dir.at("f"), 0), 1);
  int handle = fileopen(dir.at("f"), 2);
  std::string record(128, 'r');
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(filewrite(handle, record.data(), 128), 128);
  EXPECT_EQ(filepos(handle, 128), 1000);
  EXPECT_EQ(filelength(handle, 128), 1000);
  // Rewrite record 0 and go back to the end, as the shade conversion does.
  ASSERT_EQ(fileseek(handle, 128, 0), 0);
  std::string first(128, 'F');
  ASSERT_EQ(filewrite(handle, first.data(), 128), 128);
  ASSERT_EQ(fileseek(handle, 128, filelength(handle, 128)), 1000);
  char tail[3] = {'e', 'n', 'd'};
  ASSERT_EQ(filewrite(handle, tail, 3), 3);
  EXPECT_EQ(filecommit(handle), 1);
  fileclose(handle);
  std::string bytes = dir.read("f");
  ASSERT_EQ(bytes.size(), 128003u);
  EXPECT_EQ(bytes.substr(0, 128), first);
  EXPECT_EQ(bytes.substr(128, 128), record);
  EXPECT_EQ(bytes.substr(128000), "end");
}

TEST(FileWrite, FailureSurfacesAtTheFlush) {
  int handle = fileopen("/dev/full", 1);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(filewrite(handle, "abc", 3), 3);
  errno = 0;
  EXPECT_EQ(fileflush(handle), -1);
  EXPECT_EQ(errno, ENOSPC);
  fileclose(handle);
}

// The same steps on a file on disk and on one in memory give the same
// results and the same bytes.
TEST(Files, DiskAndMemoryFilesAgree) {
  testkit::TempDir dir;
  ASSERT_EQ(filecreate(dir.at("f"), 0), 1);
  int handle = fileopen(dir.at("f"), 2);
  ASSERT_GT(handle, 2);
  MemoryFile memory;
  auto steps = [](File& f) {
    std::vector<int64_t> got;
    std::string record(128, 'r');
    for (int i = 0; i < 600; ++i) got.push_back(f.write(record.data(), 128));
    got.push_back(f.position(128));
    got.push_back(f.length(128));
    got.push_back(f.seek(128, 0));
    got.push_back(f.write("FIRST", 5));
    got.push_back(f.position(1));
    got.push_back(f.seek(128, f.length(128)));
    got.push_back(f.write("end", 3));
    got.push_back(f.length(32));  // moves back to a whole unit
    got.push_back(f.position(1));
    char buffer[200];
    got.push_back(f.read(buffer, 200));
    got.push_back(buffer[0]);
    got.push_back(f.seek(1, 76798));
    got.push_back(f.read(buffer, 200));
    got.push_back(f.read(buffer, 200));
    got.push_back(errno);
    got.push_back(f.seek(1, -1));
    got.push_back(f.flush());
    got.push_back(f.commit());
    got.push_back(f.error());
    return got;
  };
  std::vector<int64_t> disk = steps(*diskfile(handle));
  EXPECT_EQ(disk, steps(memory));
  fileclose(handle);
  EXPECT_EQ(dir.read("f"), memory.bytes());
  EXPECT_EQ(memory.bytes().size(), 600u * 128 + 3);
}

TEST(Drive, ReadyWhenTheDirectoryExists) {
  testkit::TempDir dir;
  EXPECT_EQ(driveready(dir.at("anything")), 1);
  EXPECT_EQ(driveready(dir.at("missing/anything")), 0);
  EXPECT_EQ(driveprotected(dir.at("anything")), 0);
  EXPECT_EQ(driveready("plan.2d"), 1);
  // There are no drives: "b:plan" is a file of the current directory.
  EXPECT_EQ(driveready("b:plan"), 1);
  EXPECT_EQ(driveready(dir.at("b:plan")), 1);
}

// A FIFO exists without being opened (which would wait for a writer, or
// end one), and its length, not known, is 0.
TEST(FileExists, AFifoIsAskedNotOpened) {
  testkit::TempDir dir;
  ASSERT_EQ(mkfifo(dir.at("fifo").c_str(), 0644), 0);
  EXPECT_EQ(fileexists(dir.at("fifo")), 1);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "abc", 3), 3);
  int handle = fileadopt(ends[0]);
  EXPECT_EQ(filelength(handle, 1), 0);
  char buffer[8];
  EXPECT_EQ(fileread(handle, buffer, 2), 2);
  fileclose(handle);
  close(ends[1]);
}

// Opened for regular files only: a FIFO is refused at once (no writer is
// waited for), and a regular file is read as any other, its reads waiting
// as reads do (the open's O_NONBLOCK cleared again).
TEST(FileOpen, ForRegularFilesOnlyRefusesAFifoAtOnceAndReadsAFileBlocking) {
  testkit::TempDir dir;
  ASSERT_EQ(mkfifo(dir.at("fifo").c_str(), 0644), 0);
  errno = 0;
  EXPECT_EQ(hostopen(dir.at("fifo"), 0, openregular), -1);
  EXPECT_EQ(errno, EINVAL);
  dir.write("plain", "abc");
  int handle = hostopen(dir.at("plain"), 0, openregular);
  ASSERT_GE(handle, 0);
  int flags = fcntl(diskfile(handle)->fd(), F_GETFL);
  EXPECT_EQ(flags & O_NONBLOCK, 0);
  EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
  char buffer[8];
  EXPECT_EQ(fileread(handle, buffer, 8), 3);
  fileclose(handle);
}

}  // namespace
