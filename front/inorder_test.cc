#include "front/inorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// What happened to each job, and how many existed and worked at once.
struct Log {
  std::mutex mutex;
  std::vector<int> finished, dropped, worked;
  std::atomic<int> alive{0}, mostalive{0}, working{0}, mostworking{0};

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
    std::this_thread::sleep_for(std::chrono::microseconds(200 * (8 - n_ % 8)));
    --log_.working;
    std::lock_guard lock(log_.mutex);
    log_.worked.push_back(n_);
  }
  bool finish() override {
    log_.finished.push_back(n_);
    return n_ != fails_;
  }
  void drop() override { log_.dropped.push_back(n_); }

 private:
  Log& log_;
  int n_, fails_;
};

bool run(Log& log, unsigned workers, size_t window, int count, int fails) {
  int made = 0;
  return runinorder(workers, window, [&]() -> std::unique_ptr<OrderedJob> {
    if (made == count) return nullptr;
    return std::make_unique<Job>(log, made++, fails);
  });
}

TEST(RunInOrder, FinishesInOrderOnManyThreads) {
  for (unsigned workers : {1u, 2u, 8u}) {
    Log log;
    EXPECT_TRUE(run(log, workers, 2 * workers, 100, -1));
    std::vector<int> all;
    for (int i = 0; i < 100; ++i) all.push_back(i);
    EXPECT_EQ(log.finished, all);
    EXPECT_TRUE(log.dropped.empty());
    EXPECT_LE(log.mostalive.load(), static_cast<int>(2 * workers));
    EXPECT_LE(log.mostworking.load(), static_cast<int>(workers));
    if (workers > 1) {
      EXPECT_GT(log.mostworking.load(), 1) << workers;
    }
    EXPECT_EQ(log.alive.load(), 0);
  }
}

TEST(RunInOrder, AFailureEndsTheRunAndDropsWhatRanAhead) {
  Log log;
  EXPECT_FALSE(run(log, 4, 8, 100, 10));
  std::vector<int> upto;
  for (int i = 0; i <= 10; ++i) upto.push_back(i);
  EXPECT_EQ(log.finished, upto);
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

}  // namespace
