// Work on many threads, finished in order: jobs run on a pool of worker
// threads, and the calling thread finishes them one by one in the order they
// were made, so that what the user sees is what one job after another would
// have shown. At most `window` jobs exist at a time, so memory stays bounded
// whatever the number of jobs.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

class OrderedJob {
 public:
  virtual ~OrderedJob() = default;
  // The work, on a worker thread.
  virtual void work() = 0;
  // On the calling thread: every job before this one is finished, and this
  // one is next (it may still be working, or not have started).
  virtual void lead() {}
  // On the calling thread, once work() has returned: false ends the run, and
  // no job after this one is finished.
  virtual bool finish() = 0;
  // On the calling thread, for a job after the one that ended the run, once
  // work() has returned (or never ran): undo what it did.
  virtual void drop() {}
  // On the calling thread, from any state, for a job after the one that
  // ended the run: make a work() that is running return soon. It must be
  // safe to call while work() runs.
  virtual void cancel() {}
};

// Makes jobs 0, 1, ... with `make` (on the calling thread, in order) until it
// returns null, runs them on up to `workers` threads and finishes them in
// order. With one worker, each job is made, led, worked and finished on the
// calling thread before the next is made. Returns false when a job's
// finish() ended the run.
bool runinorder(unsigned workers, size_t window, const std::function<std::unique_ptr<OrderedJob>()>& make);
