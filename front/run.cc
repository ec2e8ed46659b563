#include "front/run.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string_view>
#include <unordered_set>
#include <thread>
#include <vector>

#include "front/filejob.h"
#include "platform/dirsearch.h"
#include "platform/drive.h"
#include "front/inorder.h"
#include "platform/outfile.h"
#include "platform/staging.h"
#include "text/strings.h"
#include "platform/sys.h"

namespace {

// The workers of a batch: one per core but the one that the files' turns
// keep busy (on a machine of more than two); twice as many where the
// outputs go to a disk, since each waits there for its output to reach the
// disk, and the disk takes many at once as fast as one; or TARVO_JOBS. In
// memory, on more than eight cores, the workers outpace both threads of the
// turns (the one that names the outputs, the one that shows them), and one
// worker fewer leaves each of them a core. A fault plan of the tests counts
// the calls of the process in order: one worker then.
unsigned workercount(int outdir) {
  if (sys::faultsplanned()) return 1;
  if (const char* jobs = std::getenv("TARVO_JOBS")) {
    long n = std::strtol(jobs, nullptr, 10);
    if (n >= 1) return static_cast<unsigned>(std::min(n, 64L));
  }
  unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, 65u);
  unsigned workers = cores <= 2 ? cores : cores - 1;
  if (outdir >= 0 && !sys::inmemory(outdir)) {
    workers *= 2;
  } else if (cores > 8) {
    --workers;
  }
  return std::min(workers, 64u);
}

// How many files a batch may have under way at once: a few for each worker,
// so that none waits for the next, and at least 256, so that a worker that
// is held up (its core taken for a moment) holds up no turn; and no more
// than the descriptors left allow. Each file holds its input and its output
// open, and each worker its staging directory (no more workers run than
// files); a few descriptors stay free for the rest of the program.
size_t windowfor(unsigned workers) {
  constexpr long perfile = 2, perworker = 1, spare = 8;
  long budget = sys::descriptorsleft() - spare;
  long staging = std::min<long>(workers, budget / (perfile + perworker)) * perworker;
  long room = (budget - staging) / perfile;
  return static_cast<size_t>(std::clamp<long>(room, 1, std::max(4L * workers, 256L)));
}

// The names of a file of a batch that the directory search found under
// `found`, lower-cased for the names shown.
FileNames foundnames(const FileNames& pattern, std::string found) {
  FileNames names = pattern;
  std::string& lowered = names.in.name;
  lowered = found;
  strlower(lowered);
  size_t dot = lowered.rfind('.');
  size_t stem = dot == std::string::npos ? lowered.size() : dot;
  names.in.ext.assign(lowered, stem);
  lowered.resize(stem);
  names.out.name = lowered;
  names.found = std::move(found);
  return names;
}

// Every file that a batch translates, listed once, at its start: a file
// made, renamed or removed later changes nothing of the list. A file whose
// output a file listed before it has already (a.2D and a.2d both give a.twg)
// is marked: its output would replace the other's. (The files that findfile
// would deliver one by one, with its questions asked once, not per file.)
// Each file's names are made from it as the file's turn nears.
struct Listing {
  std::vector<std::string> found;
  std::vector<bool> collides;
  // No output's name is one that the listing could have found: the output
  // extension and the input's end neither ends the other.
  bool lookahead = false;
};

Listing listing(const FileNames& pattern) {
  Listing files;
  std::string prefix = dirnormal(pattern.in.dir);
  if (!driveready(prefix + "x")) return files;
  files.found = findnames(prefix + "*" + pattern.in.ext);
  std::string in = pattern.in.ext, out = pattern.out.ext;
  strlower(in);
  strlower(out);
  files.lookahead = !in.ends_with(out) && !out.ends_with(in);
  files.collides.reserve(files.found.size());
  // Every output takes the same extension: outputs collide where stems do.
  std::unordered_set<std::string_view> stems;
  stems.reserve(files.found.size());
  for (const std::string& name : files.found) {
    files.collides.push_back(!stems.insert(std::string_view(name).substr(0, name.rfind('.'))).second);
  }
  return files;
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
  Listing files = batch ? listing(pattern) : Listing{};
  size_t count = batch ? files.found.size() : 1;

  // A batch's outputs all go into one directory, opened once (if it cannot
  // be, each file fails on its own as it would alone).
  int outdir = batch ? outputdir(sys::hostpath(pathbuild(pattern.out.dir, "x", ""))) : -1;
  unsigned workers = batch ? workercount(outdir) : 1;
  size_t window = windowfor(workers);
  workers = static_cast<unsigned>(std::min<size_t>(workers, window));
  // What each file made leaves for the next, kept for the files under way:
  // a file may be made again, after the file before it has ended.
  std::map<size_t, std::shared_future<int64_t>> left;
  bool done;
  {
    // Made before the evictions, removed after them: the files that the
    // outputs replace land in the staging directories.
    Staging staging(outdir, workers);
    Evictions evictions;
    done = runinorder(workers, window, [&](size_t index) -> std::unique_ptr<OrderedJob> {
      if (index >= count) return nullptr;
      std::shared_future<int64_t> before;
      if (auto found = left.find(index - 1); index > 0 && found != left.end()) before = found->second;
      FileNames names = batch ? foundnames(pattern, files.found[index]) : pattern;
      if (batch) {
        names.collides = files.collides[index];
        names.lookahead = files.lookahead;
      }
      auto job = std::make_unique<FileJob>(mode, options, std::move(names), before, batch, outdir,
                                           batch ? &evictions : nullptr, batch ? &staging : nullptr);
      if (job->left().valid()) {
        left[index] = job->left();
        left.erase(left.begin(), left.lower_bound(index >= window + 1 ? index - window - 1 : 0));
      }
      return job;
    });
  }  // what the outputs replaced removed, then the staging directories
  // The names the batch gave its outputs reach the disk with their directory.
  if (outdir >= 0) {
    sys::fsync(outdir);
    sys::close(outdir);
  }
  return done;
}
