// The floor of a batch on every core for small files: what the thread that
// shows a batch must do itself for each file, in order, timed with nothing
// else around it. For every FROM file of DIRECTORY, workers (one per core
// but one) write an output of the same bytes in a private directory of
// their own and bring it to disk, as tarvo's workers do; the calling
// thread then, file by file, renames the output onto its real name,
// swapping it with the earlier file of that name, which the workers remove
// later. The look at each input (is it still a regular file?) is made, as
// in a batch, by another thread while the output before it is renamed;
// where that thread has not made it yet, the calling thread makes it. It
// prints the seconds of the whole run and the microseconds a file of the
// in-order part: a batch cannot be faster than that part, whatever it
// does around it.
//
//   turnfloor DIRECTORY FROM TO      (FROM, TO: extensions, ".2d" ".twg")
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct File {
  std::string input, output, hidden;
  int stage = -1;
  std::atomic<bool> staged{false};
  std::atomic<int> looked{0};  // 1: found regular ahead of its turn, 2: not
};

bool regular(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool endswith(const std::string& name, const std::string& tail) {
  return name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

// Writes `file`'s output, whole and on disk, under a hidden name of `stage`.
bool stage(File& file, int dir, int stage, size_t n) {
  char bytes[1 << 16];
  int in = openat(dir, file.input.c_str(), O_RDONLY);
  if (in < 0) return false;
  ssize_t size = read(in, bytes, sizeof bytes);
  close(in);
  int out = openat(stage, ".", O_TMPFILE | O_RDWR, 0644);
  if (size < 0 || out < 0 || write(out, bytes, static_cast<size_t>(size)) != size || fsync(out) != 0) return false;
  file.hidden = ".floor-" + std::to_string(n);
  std::string proc = "/proc/self/fd/" + std::to_string(out);
  bool linked = linkat(AT_FDCWD, proc.c_str(), stage, file.hidden.c_str(), AT_SYMLINK_FOLLOW) == 0;
  close(out);
  file.stage = stage;
  return linked;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: turnfloor DIRECTORY FROM TO\n");
    return 1;
  }
  std::string path = argv[1], from = argv[2], to = argv[3];
  int dir = open(path.c_str(), O_RDONLY | O_DIRECTORY);
  DIR* listing = dir < 0 ? nullptr : opendir(path.c_str());
  if (listing == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::vector<std::string> names;
  while (dirent* entry = readdir(listing)) {
    if (endswith(entry->d_name, from)) names.push_back(entry->d_name);
  }
  closedir(listing);
  std::sort(names.begin(), names.end());
  std::vector<File> files(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    files[i].input = names[i];
    files[i].output = names[i].substr(0, names[i].size() - from.size()) + to;
  }

  // A core for each worker but the two of the turns.
  unsigned workers = std::max(std::thread::hardware_concurrency(), 3u) - 2;
  std::vector<std::string> stages;
  std::vector<int> stagefds;
  for (unsigned w = 0; w < workers; ++w) {
    stages.push_back(".floor-stage-" + std::to_string(w));
    mkdirat(dir, stages.back().c_str(), 0700);
    stagefds.push_back(openat(dir, stages.back().c_str(), O_RDONLY | O_DIRECTORY));
  }

  Clock::time_point start = Clock::now();
  std::atomic<size_t> next{0}, named{0};
  std::atomic<bool> failed{false};
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      size_t evicted = 0;
      for (size_t i; (i = next++) < files.size();) {
        if (!stage(files[i], dir, stagefds[w], i)) failed = true;
        files[i].staged.store(true, std::memory_order_release);
        // The earlier files that this worker's outputs replaced.
        for (size_t done = named.load(); evicted < done; ++evicted) {
          if (files[evicted].stage == stagefds[w]) unlinkat(stagefds[w], files[evicted].hidden.c_str(), 0);
        }
      }
    });
  }
  // The look ahead: file i once the output two before it has its name.
  std::thread lookout([&] {
    for (size_t i = 0; i < files.size(); ++i) {
      while (named.load() + 1 < i) {
      }
      int unlooked = 0;
      int seen = regular(path + "/" + files[i].input) ? 1 : 2;
      files[i].looked.compare_exchange_strong(unlooked, seen);
    }
  });
  Clock::duration inorder{};
  for (size_t i = 0; i < files.size(); ++i) {
    while (!files[i].staged.load(std::memory_order_acquire)) {
    }
    Clock::time_point turn = Clock::now();
    int seen = files[i].looked.exchange(3);
    bool found = seen == 1 || (seen != 2 && regular(path + "/" + files[i].input));
    if (!found ||
        (renameat2(files[i].stage, files[i].hidden.c_str(), dir, files[i].output.c_str(), RENAME_EXCHANGE) != 0 &&
         renameat(files[i].stage, files[i].hidden.c_str(), dir, files[i].output.c_str()) != 0)) {
      failed = true;
    }
    inorder += Clock::now() - turn;
    named.store(i + 1);
  }
  for (std::thread& t : threads) t.join();
  lookout.join();
  for (size_t i = 0; i < files.size(); ++i) unlinkat(files[i].stage, files[i].hidden.c_str(), 0);
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (unsigned w = 0; w < workers; ++w) {
    close(stagefds[w]);
    unlinkat(dir, stages[w].c_str(), AT_REMOVEDIR);
  }
  if (failed) {
    std::fprintf(stderr, "turnfloor: a file could not be staged or renamed\n");
    return 1;
  }
  std::printf("%.3f %.2f\n", seconds,
              std::chrono::duration<double, std::micro>(inorder).count() / static_cast<double>(files.size()));
  return 0;
}
