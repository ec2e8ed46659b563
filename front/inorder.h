// Work on many threads, finished in order: jobs run on a pool of worker
// threads, the calling thread finishes them one by one in the order they
// were made, and a thread of their own shows them in that order, so that
// what the user sees is what one job after another would have shown. At
// most `window` jobs exist at a time, so memory stays bounded whatever the
// number of jobs.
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
  // one is next (it may still be working, or not have started). When its
  // work is not done yet, every job before it is shown too.
  virtual void lead() {}
  // On the thread that shows the jobs, when it has at most one job to
  // show: a look ahead at what lead() will look at, so that lead() may find
  // it done. It is asked, at most once, only after the job two before this
  // one is finished, and may run while work() or lead() runs (lead() must
  // not wait for it), or never.
  virtual void foresee() {}
  // On the calling thread, once work() has returned: what must be done in
  // order before the job is shown. False ends the run: no job after this one
  // is finished.
  virtual bool finish() = 0;
  // After finish(), in order: what the job shows, once every job before it
  // is shown. It runs on a thread of the run's own while the calling thread
  // goes on with the jobs after it; for a job whose finish() ended the run,
  // on the calling thread, as the run ends.
  virtual void show() {}
  // On the calling thread, for a job after the one that ended the run, once
  // work() has returned (or never ran): undo what it did.
  virtual void drop() {}
  // On the calling thread, from any state, for a job after the one that
  // ended the run: make a work() that is running return soon. It must be
  // safe to call while work() runs.
  virtual void cancel() {}
  // On the calling thread, once work() has returned and before finish(), in
  // a run of many workers: true when the work failed for lack of something
  // that the jobs running beside it share (disk space, descriptors), so that
  // it might not have failed alone. The run then drops this job and every
  // job after it, makes this one again (the same index) and runs it alone on
  // the calling thread, after takeover(), and goes on with the jobs after it.
  virtual bool again() const { return false; }
  // On the calling thread, on a job made again in place of `failed` (a job
  // of the same index whose again() was true), before it is led: it learns
  // what `failed` did that cannot be undone (what it has shown).
  virtual void takeover(OrderedJob& /*failed*/) {}
};

// Makes jobs 0, 1, ... with `make(index)` until it returns null (in order,
// but for a job made again; one call at a time, on the calling thread or,
// in a run of many workers, on the thread that shows the jobs), runs them
// on up to `workers` threads and finishes and shows them in order. At most
// `window` jobs exist at a time. With one worker, each job is made, led, worked,
// finished and shown on the calling thread before the next is made. The
// workers, and the thread that shows the jobs, are started with SIGINT,
// SIGTERM and SIGHUP blocked: those signals are taken by the calling thread
// only. Returns false when a job's finish() ended the run; every job
// finished is shown by then.
bool runinorder(unsigned workers, size_t window, const std::function<std::unique_ptr<OrderedJob>(size_t)>& make);
