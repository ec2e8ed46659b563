// The files a batch's outputs replaced, still held under hidden
// names: the thread that shows the files hands each over as its output takes
// the real name, and the workers remove them between files, so that freeing
// the blocks of a replaced file (on a disk, the slow part of the rename)
// never holds up the files that wait for their turn. Each worker removes a
// few as each of its files begins, and no more: on a disk each removal may
// wait for the disk (the blocks discarded), and a worker that removed all
// that had gathered would hold up its own file's turn.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "platform/outfile.h"

class Evictions {
 public:
  Evictions() = default;
  Evictions(const Evictions&) = delete;
  Evictions& operator=(const Evictions&) = delete;
  // How many names a worker removes as one of its files begins: more than
  // the one that each file hands over, so that none gather.
  static constexpr size_t perfile = 4;

  // Removes what is left.
  ~Evictions();

  // Takes the hidden name that `out` holds of the file it replaced
  // (nothing when it holds none). The directory of that name, `out.stage`,
  // which the batch holds open (the output's own directory is not), must
  // stay open until the name is removed.
  void add(Output& out);
  // Removes up to `most` (at most 8) of the names handed over so far; on
  // any thread. While another thread hands a name over or removes names, it
  // removes none: a worker never waits here, nor makes the thread that
  // shows the files wait for it.
  void evict(size_t most);

 private:
  // A name to remove: `name` of the directory open as `stage`, armed for
  // removal on a signal as `arming`.
  struct Kept {
    int stage = -1;
    std::string name;
    int arming = -1;
  };
  static void remove(Kept& kept);

  std::mutex mutex_;
  std::vector<Kept> pending_;
  std::atomic<bool> any_{false};
};
