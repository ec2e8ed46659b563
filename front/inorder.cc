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

// Jobs in order, in a ring as large as the window (no more jobs are alive
// at once): one thread at a time puts them in, one thread takes them out,
// and each side publishes its count, so that neither needs a lock.
class SlotRing {
 public:
  explicit SlotRing(size_t size) : slots_(std::max<size_t>(size, 1)) {}

  // The counts of jobs put in and taken out so far. (Sequentially
  // consistent, so that a thread that says it sleeps and then looks at one
  // cannot miss the other side's change, nor the other side miss its word.)
  size_t putcount() const { return put_.load(std::memory_order_seq_cst); }
  size_t takencount() const { return taken_.load(std::memory_order_seq_cst); }
  size_t size() const { return putcount() - takencount(); }

  // The job of count `i`, put in and not yet taken out.
  Slot& at(size_t i) const { return *slots_[i % slots_.size()]; }

  void put(std::unique_ptr<Slot> slot) {
    size_t put = put_.load(std::memory_order_relaxed);
    // The window keeps the ring from filling; were it ever full, the job
    // would wait for room.
    while (put - takencount() == slots_.size()) std::this_thread::yield();
    slots_[put % slots_.size()] = std::move(slot);
    put_.store(put + 1, std::memory_order_seq_cst);
  }

  std::unique_ptr<Slot> take() {
    size_t taken = taken_.load(std::memory_order_relaxed);
    std::unique_ptr<Slot> slot = std::move(slots_[taken % slots_.size()]);
    taken_.store(taken + 1, std::memory_order_release);
    return slot;
  }

 private:
  std::vector<std::unique_ptr<Slot>> slots_;
  std::atomic<size_t> put_{0}, taken_{0};
};

class Runner {
 public:
  Runner(unsigned workers, size_t window) : ring_(window), workers_(workers) {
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

  // Adds a job at the end; a worker takes it when one is free. Jobs are
  // added by one thread at a time (the calling thread, or the showing thread
  // as it refills the window), never beyond the window. A worker that sleeps
  // is woken only when there are more jobs waiting than working workers,
  // which take the next job as they finish one.
  void add(std::unique_ptr<OrderedJob> job, size_t index) {
    auto slot = std::make_unique<Slot>();
    slot->job = std::move(job);
    slot->index = index;
    Slot* added = slot.get();
    ring_.put(std::move(slot));
    bool wake;
    {
      std::lock_guard lock(mutex_);
      pending_.push_back(added);
      wake = sleepers_ > 0 && pending_.size() > workers_ - sleepers_;
    }
    if (wake) wake_.notify_one();
  }

  // The jobs added and not taken out. Only the calling thread takes jobs
  // out: none of this needs a lock.
  size_t size() const { return ring_.size(); }
  Slot& first() const { return ring_.at(ring_.takencount()); }
  OrderedJob& front() const { return *first().job; }
  bool frontdone() const { return first().done.load(std::memory_order_acquire); }

  // Whether the calling thread waits in takefront().
  bool waiting() const { return waiting_.load(std::memory_order_relaxed); }

  // Waits until the first job's work is done, then takes it out. A worker
  // touches a job no more once it is done.
  std::unique_ptr<Slot> takefront() {
    Slot* awaited = &first();
    if (!awaited->done.load(std::memory_order_acquire)) {
      waiting_.store(true, std::memory_order_relaxed);
      std::unique_lock lock(mutex_);
      awaited_ = awaited;
      done_.wait(lock, [awaited] { return awaited->done.load(std::memory_order_relaxed); });
      awaited_ = nullptr;
      waiting_.store(false, std::memory_order_relaxed);
    }
    return ring_.take();
  }

  // Drops every job: none that has not started will start; the others are
  // cancelled, waited for and dropped, in order. The workers stay, for the
  // jobs added after. Nothing may add jobs meanwhile. Returns how many were
  // dropped.
  size_t abandon() {
    size_t head = ring_.takencount(), tail = ring_.putcount();
    auto each = [&](auto&& f) {
      for (size_t i = head; i < tail; ++i) f(ring_.at(i));
    };
    {
      std::lock_guard lock(mutex_);
      pending_.clear();
      each([](Slot& slot) {
        if (slot.started) slot.job->cancel();
      });
    }
    wake_.notify_all();
    {
      std::unique_lock lock(mutex_);
      abandoning_ = true;
      done_.wait(lock, [&] {
        bool all = true;
        each([&](Slot& slot) { all = all && (!slot.started || slot.done.load()); });
        return all;
      });
      abandoning_ = false;
    }
    for (size_t i = head; i < tail; ++i) ring_.take()->job->drop();
    return tail - head;
  }

 private:
  void serve() {
    // Started with the ending signals blocked, which stay so.
    sys::endingsignalsblockedforgood();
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
  SlotRing ring_;  // the jobs added and not taken out
  std::deque<Slot*> pending_;  // jobs no worker has taken yet, in order
  Slot* awaited_ = nullptr;  // the job the calling thread waits for
  std::atomic<bool> waiting_{false};  // and waits for it
  bool abandoning_ = false;
  size_t workers_;
  size_t sleepers_ = 0;      // workers waiting for a job
  bool closed_ = false;
  std::vector<std::thread> threads_;
};

// Shows finished jobs, in the order they come, on a thread of its own. Jobs
// come every few microseconds when the calling thread is the one that holds
// the run up, so handing one over takes no lock: the calling thread alone
// adds them and this thread alone takes them, through a ring. The thread
// waits for the next job a little while awake before it sleeps, so that
// handing a job over seldom costs the calling thread a wake-up call. After
// each job it has shown (and destroyed) it calls `after(more)`, still
// counted as showing, `more` telling whether more jobs wait to be shown:
// there the window is refilled.
class Shower {
 public:
  // `after` as above; at most `window` jobs are added and not yet shown; a
  // thread that waits in drain() for less than all is woken only once no
  // more than `low` jobs wait to be shown.
  Shower(std::function<void(bool)> after, size_t window, size_t low)
      : after_(std::move(after)), low_(low), ring_(window) {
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
    // Put in before the thread's sleeping is looked at; the thread, for its
    // part, says that it sleeps before it looks for a job: one of the two
    // sees the other.
    ring_.put(std::move(slot));
    if (sleeping_.load(std::memory_order_seq_cst)) {
      { std::lock_guard lock(mutex_); }
      wake_.notify_one();
    }
  }

  // Offers `job` (the one after the job being finished) to be foreseen
  // when the thread has at most one job to show, or none; a job offered
  // before and not yet taken up is forgotten. A job is no longer offered by
  // the time it is handed over to be shown (or destroyed), so that the
  // thread can never take it up after it has shown it.
  void offer(OrderedJob* job) { offered_.store(job, std::memory_order_seq_cst); }

  // Takes back the job offered and waits for a foresee() under way: after
  // it, the thread touches no job but those handed over to be shown.
  void retract() {
    // The thread says that it foresees before it takes the job up: if it
    // took it, this thread sees it foreseeing.
    offered_.store(nullptr, std::memory_order_seq_cst);
    while (foreseeing_.load(std::memory_order_seq_cst)) std::this_thread::yield();
  }

  // How many jobs wait to be shown: when many, the thread has its hands full.
  size_t waiting() const { return ring_.size(); }

  // Waits until every job added is shown, and the thread does nothing; or,
  // given `enough`, until that is true (checked after each job shown).
  // No job offered is foreseen after it.
  void drain(const std::function<bool()>& enough = nullptr) {
    retract();
    std::unique_lock lock(mutex_);
    drainers_.fetch_add(1, std::memory_order_seq_cst);
    drained_.wait(lock, [&] {
      return shown_.load(std::memory_order_seq_cst) == ring_.putcount() || (enough && enough());
    });
    drainers_.fetch_sub(1, std::memory_order_relaxed);
  }

 private:
  void serve() {
    using clock = std::chrono::steady_clock;
    for (size_t next = 0;; ++next) {
      if (ring_.putcount() == next) {
        auto until = clock::now() + std::chrono::microseconds(200);
        while (ring_.putcount() == next && !closed_.load(std::memory_order_relaxed) && clock::now() < until) {
          foresee();
        }
        std::unique_lock lock(mutex_);
        sleeping_.store(true, std::memory_order_seq_cst);
        wake_.wait(lock, [&] { return ring_.putcount() != next || closed_; });
        sleeping_.store(false, std::memory_order_relaxed);
        if (ring_.putcount() == next) return;  // closed, with every job shown
      }
      // A look ahead is what the calling thread may wait for; showing, not,
      // unless jobs pile up here (a console that takes its bytes slowly).
      if (waiting() <= 1) foresee();
      std::unique_ptr<Slot> slot = ring_.take();
      slot->job->show();
      slot.reset();
      if (waiting() == 0) foresee();
      after_(waiting() > 0);
      // Published before the drainers are looked at; a drainer, for its
      // part, says that it waits before it looks: one of the two sees the
      // other.
      shown_.store(next + 1, std::memory_order_seq_cst);
      if (drainers_.load(std::memory_order_seq_cst) > 0 && waiting() <= low_) {
        { std::lock_guard lock(mutex_); }
        drained_.notify_all();
      }
    }
  }

  void foresee() {
    if (offered_.load(std::memory_order_relaxed) == nullptr) return;
    foreseeing_.store(true, std::memory_order_seq_cst);
    if (OrderedJob* job = offered_.exchange(nullptr, std::memory_order_seq_cst)) job->foresee();
    foreseeing_.store(false, std::memory_order_seq_cst);
  }

  std::function<void(bool)> after_;
  size_t low_;
  SlotRing ring_;                 // jobs added and not yet taken to be shown
  std::atomic<size_t> shown_{0};  // jobs shown, `after` done
  std::mutex mutex_;              // for the two waits below
  std::condition_variable wake_;     // a job to show, or the end
  std::condition_variable drained_;  // a job shown
  std::atomic<bool> sleeping_{false};
  std::atomic<int> drainers_{0};  // threads in drain()
  std::atomic<bool> closed_{false};
  std::atomic<OrderedJob*> offered_{nullptr};  // a job to foresee
  std::atomic<bool> foreseeing_{false};
  std::thread thread_;
};

// Makes the jobs, in order, keeping at most `window` of them alive: made
// and not yet shown or dropped. One thread at a time makes them, whichever
// has the time: the showing thread as each shown job leaves room, or the
// calling thread while the showing thread has more to show (a console that
// takes its bytes slowly), or is idle.
class Maker {
 public:
  using Make = std::function<std::unique_ptr<OrderedJob>(size_t)>;
  Maker(const Make& make, size_t window) : make_(make), window_(window) {}

  // Makes jobs until the window is full or there are no more, and adds
  // them; tryrefill() does nothing while another thread makes jobs.
  void refill(Runner& runner) {
    std::lock_guard lock(making_);
    fill(runner);
  }
  void tryrefill(Runner& runner) {
    std::unique_lock lock(making_, std::try_to_lock);
    if (lock.owns_lock()) fill(runner);
  }
  // Room for a job, and jobs to make.
  bool room() const { return going_ && alive_.load(std::memory_order_relaxed) < window_; }
  // So many jobs are gone (shown, or dropped).
  void gone(size_t jobs) { alive_.fetch_sub(jobs, std::memory_order_relaxed); }
  // From now on, until restart(), no job is made.
  void stop() { going_ = false; }
  void restart(size_t next) {
    std::lock_guard lock(making_);
    next_ = next;
    going_ = true;
  }
  std::unique_ptr<OrderedJob> again(size_t index) {
    std::lock_guard lock(making_);
    return make_(index);
  }

 private:
  void fill(Runner& runner) {
    while (going_ && alive_.load(std::memory_order_relaxed) < window_) {
      std::unique_ptr<OrderedJob> job = make_(next_);
      if (job == nullptr) {
        going_ = false;
        break;
      }
      alive_.fetch_add(1, std::memory_order_relaxed);
      runner.add(std::move(job), next_++);
    }
  }

  const Make& make_;
  std::mutex making_;
  size_t window_;
  size_t next_ = 0;                // the index of the next job to make
  std::atomic<bool> going_{true};  // more jobs may come
  std::atomic<size_t> alive_{0};
};

}  // namespace

bool runinorder(unsigned workers, size_t window, const std::function<std::unique_ptr<OrderedJob>(size_t)>& make) {
  if (workers <= 1) {
    // One job after another on this thread.
    for (size_t next = 0; std::unique_ptr<OrderedJob> job = make(next); ++next) {
      job->lead();
      job->work();
      bool going = job->finish();
      job->show();
      if (!going) return false;
    }
    return true;
  }
  window = std::max<size_t>(window, 1);
  Runner runner(workers, window);
  Maker maker(make, window);
  // When the showing thread is what holds the run up, this thread makes the
  // jobs (but while it waits for one at work), and, with none under way,
  // sleeps until half the window is shown, then makes them all at once: it
  // then wakes once for many jobs.
  size_t low = window / 2;
  Shower shower(
      [&](bool more) {
        maker.gone(1);
        if (!more || runner.waiting()) maker.tryrefill(runner);
      },
      window, low);
  for (;;) {
    // The showing thread refills the window as it shows, unless it has more
    // to show: then this thread does, once a few wait (one, just handed
    // over, says nothing).
    if (shower.waiting() > 4 && maker.room()) maker.tryrefill(runner);
    if (runner.size() == 0) {
      shower.drain([&] { return runner.size() > 0 || (shower.waiting() <= low && maker.room()); });
      if (runner.size() == 0) maker.refill(runner);
      if (runner.size() == 0) {
        // Nothing under way: once everything is shown, there is room for
        // every job still to come.
        shower.drain();
        maker.refill(runner);
        if (runner.size() == 0) return true;
      }
    }
    // A job that is still at work shows what it says as it comes, after
    // everything before it.
    if (!runner.frontdone()) shower.drain();
    shower.offer(nullptr);
    runner.front().lead();
    std::unique_ptr<Slot> slot = runner.takefront();
    OrderedJob& job = *slot->job;
    size_t index = slot->index;
    // The next job may look ahead while this one takes its time.
    if (runner.size() > 0) shower.offer(&runner.front());
    if (job.again()) {
      // Alone, as one worker would have run it: nothing beside it holds
      // space or descriptors.
      maker.stop();
      shower.drain();
      maker.gone(runner.abandon());
      if (std::unique_ptr<OrderedJob> anew = maker.again(index)) {
        job.drop();
        anew->takeover(job);
        slot.reset();
        maker.gone(1);
        anew->lead();
        anew->work();
        bool going = anew->finish();
        anew->show();
        if (!going) return false;
        maker.restart(index + 1);
        continue;
      }
    }
    if (!job.finish()) {
      maker.stop();
      shower.drain();
      job.show();
      runner.abandon();
      return false;
    }
    shower.add(std::move(slot));
  }
}
