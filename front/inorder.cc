#include "front/inorder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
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
  // Set, under the runner's lock, once work() has returned; read without it
  // by the calling thread.
  std::atomic<bool> done{false};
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
    auto slot = std::make_unique<Slot>();
    slot->job = std::move(job);
    slot->index = index;
    Slot* added = slot.get();
    slots_.push_back(std::move(slot));
    bool wake;
    {
      std::lock_guard lock(mutex_);
      pending_.push_back(added);
      wake = sleepers_ > 0 && pending_.size() > workers_ - sleepers_;
    }
    if (wake) wake_.notify_one();
  }

  // The jobs added and not taken out. Only the calling thread changes
  // `slots_` (the workers take theirs from `pending_`), so these need no lock.
  size_t size() const { return slots_.size(); }
  OrderedJob& front() const { return *slots_.front()->job; }
  bool frontdone() const { return slots_.front()->done.load(std::memory_order_acquire); }

  // Waits until the first job's work is done, then takes it out. A worker
  // touches a job no more once it is done.
  std::unique_ptr<Slot> takefront() {
    Slot* first = slots_.front().get();
    if (!first->done.load(std::memory_order_acquire)) {
      std::unique_lock lock(mutex_);
      awaited_ = first;
      done_.wait(lock, [first] { return first->done.load(std::memory_order_relaxed); });
      awaited_ = nullptr;
    }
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
      return std::all_of(slots_.begin(), slots_.end(), [](const auto& s) { return !s->started || s->done.load(); });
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
      slot->done.store(true, std::memory_order_release);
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


// Shows finished jobs, in the order they come, on a thread of its own. Jobs
// come every few microseconds when the calling thread is the one that holds
// the run up: the thread then waits for the next a little while awake
// before it sleeps, so that handing a job over seldom costs the calling
// thread a wake-up call.
class Shower {
 public:
  Shower() {
    sys::EndingSignalsBlocked blocked;
    thread_ = std::thread([this] { serve(); });
  }

  ~Shower() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  void add(std::unique_ptr<Slot> slot) {
    unshown_.fetch_add(1, std::memory_order_relaxed);
    bool wake;
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(slot));
      queued_.store(true, std::memory_order_release);
      wake = sleeping_;
    }
    if (wake) wake_.notify_one();
  }

  // How many jobs wait to be shown, or are being shown.
  size_t size() const { return unshown_.load(std::memory_order_relaxed); }

  // Waits until every job added is shown.
  void drain() {
    std::unique_lock lock(mutex_);
    drained_.wait(lock, [this] { return queue_.empty() && !showing_; });
  }

 private:
  void serve() {
    using clock = std::chrono::steady_clock;
    std::unique_lock lock(mutex_);
    for (;;) {
      if (queue_.empty()) {
        if (closed_) return;
        lock.unlock();
        auto until = clock::now() + std::chrono::microseconds(200);
        while (!queued_.load(std::memory_order_acquire) && clock::now() < until) {
        }
        lock.lock();
        if (queue_.empty() && !closed_) {
          sleeping_ = true;
          wake_.wait(lock, [this] { return !queue_.empty() || closed_; });
          sleeping_ = false;
        }
        continue;
      }
      std::unique_ptr<Slot> slot = std::move(queue_.front());
      queue_.pop_front();
      queued_.store(!queue_.empty(), std::memory_order_relaxed);
      showing_ = true;
      lock.unlock();
      slot->job->show();
      slot.reset();
      unshown_.fetch_sub(1, std::memory_order_relaxed);
      lock.lock();
      showing_ = false;
      if (queue_.empty()) drained_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;     // a job to show, or the end
  std::condition_variable drained_;  // every job added is shown
  std::deque<std::unique_ptr<Slot>> queue_;
  std::atomic<bool> queued_{false};  // the queue holds a job
  std::atomic<size_t> unshown_{0};   // jobs added and not yet shown
  bool showing_ = false;
  bool sleeping_ = false;
  bool closed_ = false;
  std::thread thread_;
};

}  // namespace

bool runinorder(unsigned workers, size_t window, const std::function<std::unique_ptr<OrderedJob>(size_t)>& make) {
  size_t next = 0;  // the index of the next job to make
  if (workers <= 1) {
    // One job after another on this thread.
    while (std::unique_ptr<OrderedJob> job = make(next++)) {
      job->lead();
      job->work();
      bool going = job->finish();
      job->show();
      if (!going) return false;
    }
    return true;
  }
  Runner runner(workers);
  Shower shower;
  window = std::max<size_t>(window, 1);
  bool made = true;
  for (;;) {
    // The jobs still to be shown count in the window too.
    while (made && runner.size() + shower.size() < window) {
      std::unique_ptr<OrderedJob> job = make(next);
      if (job == nullptr) {
        made = false;
        break;
      }
      runner.add(std::move(job), next++);
    }
    if (runner.size() == 0) {
      shower.drain();
      if (!made) return true;
      continue;
    }
    // A job that is still at work shows what it says as it comes, after
    // everything before it.
    if (!runner.frontdone()) shower.drain();
    runner.front().lead();
    std::unique_ptr<Slot> slot = runner.takefront();
    OrderedJob& job = *slot->job;
    size_t index = slot->index;
    if (job.again()) {
      // Alone, as one worker would have run it: nothing beside it holds
      // space or descriptors.
      shower.drain();
      runner.abandon();
      if (std::unique_ptr<OrderedJob> anew = make(slot->index)) {
        job.drop();
        anew->takeover(job);
        slot.reset();
        anew->lead();
        anew->work();
        bool going = anew->finish();
        anew->show();
        if (!going) return false;
        next = index + 1;
        made = true;
        continue;
      }
    }
    if (!job.finish()) {
      shower.drain();
      job.show();
      runner.abandon();
      return false;
    }
    shower.add(std::move(slot));
  }
}
