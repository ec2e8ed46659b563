#include "front/inorder.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sys.h"

namespace {

struct Slot {
  std::unique_ptr<OrderedJob> job;
  size_t index = 0;
  bool started = false;
  bool done = false;
};

class Runner {
 public:
  explicit Runner(unsigned workers) : workers_(workers) {
    // Started with the ending signals blocked, so that a handler never runs
    // on a worker, which may be making the very file that it would remove.
    sys::EndingSignalsBlocked blocked;
    for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { serve(); });
  }

  ~Runner() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  // Adds a job at the end; a worker takes it when one is free. A worker
  // that sleeps is woken only when there are more jobs waiting than working
  // workers, which take the next job as they finish one: waking costs the
  // calling thread, which has the work that must be done in order.
  void add(std::unique_ptr<OrderedJob> job, size_t index) {
    bool wake;
    {
      std::lock_guard lock(mutex_);
      slots_.push_back(std::make_unique<Slot>());
      slots_.back()->job = std::move(job);
      slots_.back()->index = index;
      pending_.push_back(slots_.back().get());
      wake = sleepers_ > 0 && pending_.size() > workers_ - sleepers_;
    }
    if (wake) wake_.notify_one();
  }

  size_t size() {
    std::lock_guard lock(mutex_);
    return slots_.size();
  }

  OrderedJob& front() {
    std::lock_guard lock(mutex_);
    return *slots_.front()->job;
  }

  // Waits until the first job's work is done, then takes it out.
  std::unique_ptr<Slot> takefront() {
    std::unique_lock lock(mutex_);
    Slot* first = slots_.front().get();
    awaited_ = first;
    done_.wait(lock, [first] { return first->done; });
    awaited_ = nullptr;
    std::unique_ptr<Slot> slot = std::move(slots_.front());
    slots_.pop_front();
    return slot;
  }

  // Drops every job: none that has not started will start; the others are
  // cancelled, waited for and dropped, in order. The workers stay, for the
  // jobs added after.
  void abandon() {
    std::vector<std::unique_ptr<Slot>> left;
    {
      std::lock_guard lock(mutex_);
      pending_.clear();
      for (auto& slot : slots_) {
        if (slot->started) slot->job->cancel();
      }
    }
    wake_.notify_all();
    std::unique_lock lock(mutex_);
    abandoning_ = true;
    done_.wait(lock, [this] {
      return std::all_of(slots_.begin(), slots_.end(), [](const auto& s) { return !s->started || s->done; });
    });
    abandoning_ = false;
    for (auto& slot : slots_) left.push_back(std::move(slot));
    slots_.clear();
    lock.unlock();
    for (auto& slot : left) slot->job->drop();
  }

 private:
  void serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ++sleepers_;
      wake_.wait(lock, [this] { return closed_ || !pending_.empty(); });
      --sleepers_;
      if (closed_) return;
      Slot* slot = pending_.front();
      pending_.pop_front();
      slot->started = true;
      lock.unlock();
      slot->job->work();
      lock.lock();
      slot->done = true;
      // The calling thread waits for one job at a time (or for all, when
      // it abandons the run): only then is there anyone to wake.
      if (slot == awaited_ || abandoning_) done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;  // a job to take, or the end
  std::condition_variable done_;  // a job's work is done
  std::deque<std::unique_ptr<Slot>> slots_;
  std::deque<Slot*> pending_;  // jobs no worker has taken yet, in order
  Slot* awaited_ = nullptr;  // the job the calling thread waits for
  bool abandoning_ = false;
  size_t workers_;
  size_t sleepers_ = 0;      // workers waiting for a job
  bool closed_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace

bool runinorder(unsigned workers, size_t window, const std::function<std::unique_ptr<OrderedJob>(size_t)>& make) {
  size_t next = 0;  // the index of the next job to make
  if (workers <= 1) {
    // One job after another on this thread.
    while (std::unique_ptr<OrderedJob> job = make(next++)) {
      job->lead();
      job->work();
      if (!job->finish()) return false;
    }
    return true;
  }
  Runner runner(workers);
  window = std::max<size_t>(window, 1);
  bool made = true;
  for (;;) {
    while (made && runner.size() < window) {
      std::unique_ptr<OrderedJob> job = make(next);
      if (job == nullptr) {
        made = false;
        break;
      }
      runner.add(std::move(job), next++);
    }
    if (runner.size() == 0) return true;
    runner.front().lead();
    std::unique_ptr<Slot> slot = runner.takefront();
    OrderedJob& job = *slot->job;
    size_t index = slot->index;
    if (job.again()) {
      // Alone, as one worker would have run it: nothing beside it holds
      // space or descriptors.
      runner.abandon();
      if (std::unique_ptr<OrderedJob> anew = make(slot->index)) {
        job.drop();
        anew->takeover(job);
        slot.reset();
        anew->lead();
        anew->work();
        if (!anew->finish()) return false;
        next = index + 1;
        made = true;
        continue;
      }
    }
    if (!job.finish()) {
      runner.abandon();
      return false;
    }
  }
}
