// The files a batch's outputs replaced, still held under hidden
// names: the thread that shows the files hands each over as its output takes
// the real name, and the workers remove them between files, so that freeing
// the blocks of a replaced file (on a disk, the slow part of the rename)
// never holds up the files that wait for their turn.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/outfile.h"

class Evictions {
 public:
  Evictions() = default;
  Evictions(const Evictions&) = delete;
  Evictions& operator=(const Evictions&) = delete;
  // Removes what is left.
  ~Evictions() { evict(); }

  // Takes the hidden name that `out` holds of the file it replaced
  // (nothing when it holds none). The directories that the batch holds open
  // (`out.dir`, not the output's own, and `out.stage`) must stay open until
  // evict() has removed the name.
  void add(Output& out);
  // Removes every name handed over so far; on any thread.
  void evict();

 private:
  std::mutex mutex_;
  std::vector<Output> pending_;
  std::atomic<bool> any_{false};
};
