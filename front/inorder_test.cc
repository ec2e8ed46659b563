#include "front/inorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <map>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// What happened to each job, and how many existed and worked at once.
struct Log {
  std::mutex mutex;
  std::vector<int> finished, shown, dropped, worked;
  std::atomic<int> alive{0}, mostalive{0}, working{0}, mostworking{0};
  // Jobs finished so far, and jobs foreseen (each at most once, none too
  // early, none once shown or dropped).
  std::atomic<int> finishes{0}, foreseen{0};
  // How long each finish() takes, as a slow rename would.
  std::chrono::microseconds finishing{0};
  // How long each show() takes, as a slow console would, and the unit of
  // each work()'s time.
  std::chrono::microseconds showing{0}, unit{200};

  static void most(std::atomic<int>& now, std::atomic<int>& top) {
    int n = ++now, seen = top.load();
    while (n > seen && !top.compare_exchange_weak(seen, n)) {
    }
  }
};

class Job final : public OrderedJob {
 public:
  Job(Log& log, int n, int fails) : log_(log), n_(n), fails_(fails) { Log::most(log.alive, log.mostalive); }
  ~Job() override { --log_.alive; }
  void work() override {
    Log::most(log_.working, log_.mostworking);
    // Later jobs take less time, so that they end before earlier ones.
    std::this_thread::sleep_for(log_.unit * (8 - n_ % 8));
    --log_.working;
    std::lock_guard lock(log_.mutex);
    log_.worked.push_back(n_);
  }
  bool finish() override {
    std::this_thread::sleep_for(log_.finishing);
    log_.finished.push_back(n_);
    ++log_.finishes;
    return n_ != fails_;
  }
  // On a thread of the run's own, but never beside another show().
  void show() override {
    over_ = true;
    std::this_thread::sleep_for(log_.showing);
    std::lock_guard lock(log_.mutex);
    log_.shown.push_back(n_);
  }
  void drop() override {
    over_ = true;
    log_.dropped.push_back(n_);
  }
  // Once every job but the one before is finished; never for a job that is
  // shown or dropped (and so, under the address sanitizer, never for one
  // that is gone).
  void foresee() override {
    EXPECT_GE(log_.finishes.load(), n_ - 1) << n_;
    EXPECT_FALSE(over_.load()) << n_;
    EXPECT_EQ(foreseen_++, 0) << n_;
    ++log_.foreseen;
  }

 private:
  Log& log_;
  int n_, fails_;
  std::atomic<bool> over_{false};
  std::atomic<int> foreseen_{0};
};

// Jobs are made one at a time (on whichever thread), in order.
bool run(Log& log, unsigned workers, size_t window, int count, int fails) {
  std::atomic<int> making{0};
  size_t expected = 0;
  bool result = runinorder(workers, window, [&](size_t index) -> std::unique_ptr<OrderedJob> {
    EXPECT_EQ(making++, 0);
    EXPECT_EQ(index, expected++);
    std::unique_ptr<OrderedJob> job;
    if (static_cast<int>(index) != count) job = std::make_unique<Job>(log, static_cast<int>(index), fails);
    --making;
    return job;
  });
  return result;
}

TEST(RunInOrder, FinishesInOrderOnManyThreads) {
  for (unsigned workers : {1u, 2u, 8u}) {
    Log log;
    EXPECT_TRUE(run(log, workers, 2 * workers, 100, -1));
    std::vector<int> all;
    for (int i = 0; i < 100; ++i) all.push_back(i);
    EXPECT_EQ(log.finished, all);
    EXPECT_EQ(log.shown, all);
    EXPECT_TRUE(log.dropped.empty());
    EXPECT_LE(log.mostalive.load(), static_cast<int>(2 * workers));
    EXPECT_LE(log.mostworking.load(), static_cast<int>(workers));
    if (workers > 1) {
      EXPECT_GT(log.mostworking.load(), 1) << workers;
    }
    EXPECT_EQ(log.alive.load(), 0);
  }
}

// Where showing is the slow part, the jobs are made while others wait to be
// shown: still one at a time, in order, and within the window.
TEST(RunInOrder, FinishesInOrderWhenShowingIsTheSlowPart) {
  Log log;
  log.showing = std::chrono::microseconds(1000);
  log.unit = std::chrono::microseconds(5);
  EXPECT_TRUE(run(log, 8, 16, 100, -1));
  std::vector<int> all;
  for (int i = 0; i < 100; ++i) all.push_back(i);
  EXPECT_EQ(log.finished, all);
  EXPECT_EQ(log.shown, all);
  EXPECT_LE(log.mostalive.load(), 16);
  EXPECT_EQ(log.alive.load(), 0);
}

// Where finishing is the slow part, the showing thread, idle, looks ahead
// at the job after the one being finished.
TEST(RunInOrder, WhileAJobFinishesTheNextIsForeseen) {
  for (int fails : {-1, 30}) {
    Log log;
    log.unit = std::chrono::microseconds(5);
    log.finishing = std::chrono::microseconds(200);
    EXPECT_EQ(run(log, 4, 8, 60, fails), fails < 0);
    EXPECT_GT(log.foreseen.load(), 0) << fails;
    EXPECT_EQ(log.finishes.load(), fails < 0 ? 60 : fails + 1);
    EXPECT_EQ(log.alive.load(), 0);
  }
}

TEST(RunInOrder, AFailureEndsTheRunAndDropsWhatRanAhead) {
  Log log;
  EXPECT_FALSE(run(log, 4, 8, 100, 10));
  std::vector<int> upto;
  for (int i = 0; i <= 10; ++i) upto.push_back(i);
  EXPECT_EQ(log.finished, upto);
  // The one that failed is shown too, after all before it.
  EXPECT_EQ(log.shown, upto);
  // Jobs made after the failing one never finish; those that worked are
  // dropped in order, and nothing beyond the window was made.
  for (int n : log.dropped) EXPECT_GT(n, 10);
  EXPECT_TRUE(std::is_sorted(log.dropped.begin(), log.dropped.end()));
  EXPECT_LE(log.worked.size(), 11u + 8u);
  EXPECT_EQ(log.alive.load(), 0);

  Log none;
  EXPECT_TRUE(run(none, 4, 8, 0, -1));
  EXPECT_TRUE(none.finished.empty());
}

// A job that finds something short while others work beside it, and asks
// to be run again alone.
class Short final : public OrderedJob {
 public:
  Short(std::vector<std::string>& log, std::atomic<int>& working, int n, int made)
      : log_(log), working_(working), n_(n), made_(made) {}
  void work() override {
    int beside = working_++;
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    beside += working_.load() - 1;
    // Job 5 is short of something the first time; the second must be alone.
    short_ = n_ == 5 && made_ == 1;
    alone_ = beside == 0;
    --working_;
    // Whether SIGTERM could land on this thread.
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    blocked_ = sigismember(&mask, SIGTERM) == 1;
  }
  bool finish() override {
    log_.push_back(std::to_string(n_) + (made_ > 1 ? "+" : "") + (short_ ? " short" : "") +
                   (blocked_ ? "" : " open") + (took_ ? " took" : "") + (made_ > 1 && n_ == 5 && alone_ ? " alone" : ""));
    return true;
  }
  bool again() const override { return short_; }
  void takeover(OrderedJob& failed) override { took_ = dynamic_cast<Short*>(&failed) != nullptr; }

 private:
  std::vector<std::string>& log_;
  std::atomic<int>& working_;
  int n_, made_;
  bool short_ = false, blocked_ = false, took_ = false, alone_ = false;
};

TEST(RunInOrder, AJobShortOfWhatOthersShareRunsAgainAloneAndTheRestIsMadeAgain) {
  std::vector<std::string> log;
  std::atomic<int> working{0};
  std::map<size_t, int> made;
  EXPECT_TRUE(runinorder(4, 8, [&](size_t index) -> std::unique_ptr<OrderedJob> {
    if (index == 10) return nullptr;
    return std::make_unique<Short>(log, working, static_cast<int>(index), ++made[index]);
  }));
  // Job 5 is made twice and finished once, alone (on the calling thread,
  // where the ending signals are not blocked), after its stand-in took over;
  // the workers run with them blocked.
  std::vector<std::string> expected = {"0", "1", "2", "3", "4", "5+ open took alone", "6", "7", "8", "9"};
  for (size_t i = 6; i < 10; ++i) {
    if (made[i] > 1) expected[i] += "+";
  }
  EXPECT_EQ(log, expected);
  EXPECT_EQ(made[5], 2);
  EXPECT_EQ(made[4], 1);
}

}  // namespace
