#include "platform/sys.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "testkit/harness.h"

namespace {

// In a child of its own, since the armed names are the process's: every one
// of the 1024 slots can be taken, and no more; slots let go are found again
// wherever the search for a free slot starts (after the slot taken last,
// wrapping round); and the ending signal removes exactly the names still
// armed. The child reports through its exit status what went wrong first.
TEST(Arming, EverySlotIsTakenFreedAndFoundAgainAndTheSignalRemovesTheArmedOnly) {
  testkit::TempDir dir;
  constexpr int slots = 1024;
  auto name = [](int i) { return "f" + std::to_string(i); };
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < slots + 3; ++i) close(openat(fd, name(i).c_str(), O_CREAT | O_WRONLY, 0600));
    sys::removeonendingsignals();
    sys::holdsignals(true);
    std::vector<int> arming;
    std::set<int> distinct;
    for (int i = 0; i < slots; ++i) {
      arming.push_back(sys::removeonsignal(fd, name(i)));
      if (arming.back() < 0 || !distinct.insert(arming.back()).second) _exit(10);
    }
    if (sys::removeonsignal(fd, name(slots)) != -1) _exit(11);
    // One slot let go at a time, the first far on and the later ones
    // before it: the one free slot is found wherever the search starts.
    int again = slots;
    for (int i : {700, 5, 3}) {
      sys::keeponsignal(arming[i]);
      if (sys::removeonsignal(fd, name(again++)) != arming[i]) _exit(12);
    }
    if (sys::removeonsignal(fd, "x") != -1) _exit(13);
    // Every third name kept too (3's slot is another's now): it stays when
    // the signal comes.
    for (int i = 6; i < slots; i += 3) sys::keeponsignal(arming[i]);
    sys::keeponsignal(arming[0]);
    sys::holdsignals(false);
    raise(SIGTERM);
    _exit(14);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  for (int i = 0; i < slots + 3; ++i) {
    bool kept = i < slots && (i % 3 == 0 || i == 5 || i == 700);
    EXPECT_EQ(dir.exists(name(i)), kept) << name(i);
  }
}

}  // namespace
