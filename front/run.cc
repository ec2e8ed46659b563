#include "front/run.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "front/filejob.h"
#include "platform/findfile.h"
#include "front/inorder.h"
#include "platform/outfile.h"
#include "text/strings.h"
#include "platform/sys.h"

namespace {

// The workers of a batch: one per core but the one that the showing thread
// keeps busy (on a machine of more than two), or TARVO_JOBS. A fault plan of
// the tests counts the calls of the process in order: one worker then.
unsigned workercount() {
  if (sys::faultsplanned()) return 1;
  if (const char* jobs = std::getenv("TARVO_JOBS")) {
    long n = std::strtol(jobs, nullptr, 10);
    if (n >= 1) return static_cast<unsigned>(std::min(n, 64L));
  }
  unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, 65u);
  return cores <= 2 ? cores : cores - 1;
}

// The names of the next file of a batch: what the directory search finds,
// lower-cased for the names shown. False when the search is over.
bool nextfound(const FileNames& pattern, FileNames& names) {
  fileentry entry;
  if (!findfile(pattern.in.dir, pattern.in.ext, entry)) return false;
  std::string lowered = entry.name;
  strlower(lowered);
  size_t dot = lowered.rfind('.');
  size_t stem = dot == std::string::npos ? lowered.size() : dot;
  names = pattern;
  names.in.name = lowered.substr(0, stem);
  names.out.name = names.in.name;
  names.in.ext = lowered.substr(stem);
  names.found = entry.name;
  return true;
}

}  // namespace

bool translationRun(const Mode& mode, const std::string& firstName, const std::string& secondName,
                    const interchange::Options& options) {
  FileNames pattern{pathsplit(firstName), pathsplit(secondName), {}};
  if (pattern.out.dir.empty()) pattern.out.dir = pattern.in.dir;
  if (pattern.out.name.empty()) pattern.out.name = pattern.in.name;
  if (pattern.in.ext.empty()) pattern.in.ext = mode.inext;
  if (pattern.out.ext.empty()) pattern.out.ext = mode.outext;
  bool batch = pattern.in.name == "*";

  unsigned workers = batch ? workercount() : 1;
  // A batch's outputs all go into one directory, opened once (if it cannot
  // be, each file fails on its own as it would alone).
  int outdir = batch ? outputdir(sys::hostpath(pathbuild(pattern.out.dir, "x", ""))) : -1;
  // What the file made last leaves for the next.
  std::shared_future<int64_t> before;
  bool more = true;
  // A few files ahead for each worker, so that none waits for the next.
  bool done = runinorder(workers, 4 * workers, [&]() -> std::unique_ptr<OrderedJob> {
    FileNames names;
    if (!more) return nullptr;
    if (batch) {
      if (!nextfound(pattern, names)) return nullptr;
    } else {
      names = pattern;
      more = false;
    }
    auto job = std::make_unique<FileJob>(mode, options, std::move(names), before, batch, outdir);
    before = job->left();
    return job;
  });
  // The names the batch gave its outputs reach the disk with their directory.
  if (outdir >= 0) {
    sys::fsync(outdir);
    sys::close(outdir);
  }
  return done;
}
