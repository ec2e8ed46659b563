/*
 * Checks the hidden per-worker directories against a real temporary directory, looking at both the
 * descriptors that mine() returns and the names left on disk. Staging objects live in inner scopes
 * where a test must see what their destructor removes or leaves. The signal test forks, because
 * its handlers and its death by SIGTERM belong to a whole process, and the parent then judges the
 * child by its wait status and the remaining files.
 */
#include "platform/staging.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/file.h"
#include "platform/outfile.h"
#include "platform/sys.h"
#include "testkit/harness.h"

namespace {

// Declare it before the Staging that uses it: that destructor removes its directories through this
// descriptor, so it must be closed later.
struct OpenDir {
  explicit OpenDir(const std::string& path) : fd(open(path.c_str(), O_RDONLY | O_DIRECTORY)) {}
  ~OpenDir() { close(fd); }
  int fd;
};

// The directories that each of `threads` threads is given, twice each.
std::vector<int> given(Staging& staging, int threads) {
  // Thread i writes only elements 2*i and 2*i+1, so the threads need no lock, and the joins come
  // before the result is read.
  std::vector<int> fds(static_cast<size_t>(threads) * 2);
  std::vector<std::thread> running;
  for (int i = 0; i < threads; ++i) {
    running.emplace_back([&, i] {
      fds[2 * i] = staging.mine();
      fds[2 * i + 1] = staging.mine();
    });
  }
  for (std::thread& t : running) t.join();
  return fds;
}

TEST(Staging, EachThreadHasAPrivateDirectoryThatGoesWithTheBatch) {
  testkit::TempDir dir;
  OpenDir outdir(dir.path());
  {
    Staging staging(outdir.fd, 3);
    std::vector<int> fds = given(staging, 3);
    std::set<int> distinct;
    for (size_t i = 0; i < fds.size(); i += 2) {
      ASSERT_GE(fds[i], 0);
      EXPECT_EQ(fds[i + 1], fds[i]);
      distinct.insert(fds[i]);
      struct stat info;
      ASSERT_EQ(fstat(fds[i], &info), 0);
      EXPECT_TRUE(S_ISDIR(info.st_mode));
      EXPECT_EQ(info.st_mode & 0777, 0700u);
      EXPECT_EQ(info.st_uid, geteuid());
    }
    EXPECT_EQ(distinct.size(), 3u);
    std::vector<std::string> names = dir.list();
    ASSERT_EQ(names.size(), 3u);
    for (const std::string& name : names) {
      EXPECT_EQ(name.rfind(".tarvo-", 0), 0u) << name;
      EXPECT_EQ(name.back(), '/') << name;
    }
  }
  EXPECT_TRUE(dir.list().empty());

  // More threads than directories share them.
  Staging shared(outdir.fd, 2);
  std::set<int> distinct;
  // Five new threads take consecutive numbers, so modulo 2 they reach both directories whatever
  // the count was before: 3 to 7 give 1, 0, 1, 0, 1.
  for (int fd : given(shared, 5)) distinct.insert(fd);
  EXPECT_EQ(distinct.size(), 2u);
}

TEST(Staging, AFileLeftInADirectoryIsKeptWithIt) {
  testkit::TempDir dir;
  OpenDir outdir(dir.path());
  {
    Staging staging(outdir.fd, 1);
    int stage = staging.mine();
    ASSERT_GE(stage, 0);
    int fd = openat(stage, "kept", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "data", 4), 4);
    close(fd);
  }
  // Removing a directory that still holds a file fails, so the destructor leaves it in place.
  std::vector<std::string> names = dir.list();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(dir.read(names[0] + "kept"), "data");
}

TEST(Staging, NoDirectoryWhereNoneCanBeMade) {
  testkit::TempDir dir;
  dir.mkdir("gone");
  OpenDir gone(dir.at("gone"));
  // The descriptor stays open after its directory is removed, but no name can be made in it any
  // more.
  ASSERT_EQ(rmdir(dir.at("gone").c_str()), 0);
  Staging staging(gone.fd, 2);
  EXPECT_EQ(staging.mine(), -1);
  EXPECT_EQ(Staging(-1, 1).mine(), -1);
}

TEST(Staging, AnEndingSignalRemovesTheDirectoryWithTheFilesInIt) {
  testkit::TempDir dir;
  dir.write("a.twg", "old");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A batch's worker in the middle of its work: one output staged, one
    // earlier file replaced and not yet removed.
    sys::removeonendingsignals();
    int outdir = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    Staging staging(outdir, 1);
    int stage = staging.mine();
    Output replacing, staged;
    int first = outputopen(replacing, dir.at("a.twg"), outdir, stage);
    int second = outputopen(staged, dir.at("b.twg"), outdir, stage);
    bool ready = first >= 0 && second >= 0 && diskfile(first)->write("new", 3) == 3 &&
                 outputready(replacing, first) == 1 && outputstage(replacing, first) == 1 &&
                 outputname(replacing, first) == 1 && !replacing.kept.empty() && outputready(staged, second) == 1 &&
                 outputstage(staged, second) == 1;
    if (!ready) _exit(3);
    // The handler alone must clean up here, since neither the signal nor _exit runs the destructor
    // of staging. Statuses 3 and 4 are ordinary exits, which the parent's WIFSIGNALED check
    // rejects.
    raise(SIGTERM);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(dir.list(), std::vector<std::string>{"a.twg"});
  EXPECT_EQ(dir.read("a.twg"), "new");
}

}  // namespace
