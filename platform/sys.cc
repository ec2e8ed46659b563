#include "platform/sys.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <linux/magic.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

namespace sys {

// ---- The fault seam for tests ---------------------------------------------

namespace {

// The fault seam is built into the tests' copies of the programs only
// (TARVO_FAULT_SEAM); the programs that are installed make no call fail.
#ifdef TARVO_FAULT_SEAM

constexpr int opcount = static_cast<int>(Faults::Op::flink) + 1;

// Calls of each kind on descriptors above 2, counted from the start. A
// batch counts from one worker only (a fault plan runs it on one), but its
// other threads may make calls too.
std::atomic<long> counts[opcount] = {};

long countof(Faults::Op op) { return counts[static_cast<int>(op)]; }

void reportcounts() {
  char text[120];
  int length = std::snprintf(text, sizeof text, "reads=%ld writes=%ld fsyncs=%ld closes=%ld\n",
                             countof(Faults::Op::read), countof(Faults::Op::write), countof(Faults::Op::fsync),
                             countof(Faults::Op::close));
  if (length > 0 && ::write(STDERR_FILENO, text, static_cast<size_t>(length)) < 0) return;
}

constexpr int mostfaults = 4;

struct Plan {
  Faults faults[mostfaults];
};

const Plan& plan() {
  static Plan planned = [] {
    // TARVO_FAULT_COUNT makes the program tell, at its end, how many calls
    // of each kind it made, so that a test can aim a fault at the last one.
    if (std::getenv("TARVO_FAULT_COUNT") != nullptr) std::atexit(reportcounts);
    Plan made;
    const char* spec = std::getenv("TARVO_FAULT");
    for (int i = 0; spec != nullptr && i < mostfaults; ++i) {
      made.faults[i] = parsefaults(spec);
      spec = std::strchr(spec, ',');
      if (spec != nullptr) ++spec;
    }
    return made;
  }();
  return planned;
}

// Counts one call of the kind `op` on `fd`; true when this call is to fail.
bool injected(Faults::Op op, int fd) {
  const Plan& planned = plan();
  if (fd <= 2) return false;
  long calls = ++counts[static_cast<int>(op)];
  for (const Faults& fault : planned.faults) {
    if (fault.op == op && (calls == fault.at || fault.at == -1)) {
      errno = fault.error;
      return true;
    }
  }
  return false;
}

#else

bool injected(Faults::Op, int) { return false; }

#endif

}  // namespace

bool faultsplanned() {
#ifdef TARVO_FAULT_SEAM
  for (const Faults& fault : plan().faults) {
    if (fault.op != Faults::Op::none && fault.at > 0) return true;
  }
#endif
  return false;
}

namespace {

bool tmpfileinjected(int flags) {
  return (flags & O_TMPFILE) == O_TMPFILE && injected(Faults::Op::tmpfile, INT_MAX);
}

}  // namespace

#ifdef TARVO_FAULT_SEAM

Faults parsefaults(const char* spec) {
  static constexpr struct {
    const char* prefix;
    Faults::Op op;
  } kinds[] = {
      {"write:", Faults::Op::write}, {"read:", Faults::Op::read},       {"fsync:", Faults::Op::fsync},
      {"close:", Faults::Op::close}, {"tmpfile:", Faults::Op::tmpfile}, {"flink:", Faults::Op::flink},
  };
  Faults plan;
  if (spec == nullptr) return plan;
  std::string_view text(spec);
  Faults::Op op = Faults::Op::none;
  for (const auto& kind : kinds) {
    if (text.starts_with(kind.prefix)) op = kind.op;
  }
  if (op == Faults::Op::none) return plan;
  text.remove_prefix(text.find(':') + 1);
  char* end = nullptr;
  std::string rest(text);
  long at = -1;
  if (rest.starts_with("all:")) {
    end = rest.data() + 3;
  } else {
    at = std::strtol(rest.c_str(), &end, 10);
    if (end == rest.c_str() || *end != ':' || at <= 0) return plan;
  }
  long error = std::strtol(end + 1, nullptr, 10);
  if (error <= 0) return plan;
  plan.op = op;
  plan.at = at;
  plan.error = static_cast<int>(error);
  return plan;
}

#endif

// ---- The calls ---------------------------------------------------------------

std::string hostpath(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

int open(const std::string& path, int flags, mode_t mode) { return openat(AT_FDCWD, path, flags, mode); }

int openat(int dir, const std::string& name, int flags, mode_t mode) {
  if (tmpfileinjected(flags)) return -1;
  int fd;
  do {
    fd = ::openat(dir, name.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int close(int fd) {
  int result = ::close(fd);
  if (injected(Faults::Op::close, fd)) return -1;
  return result;
}

ssize_t read(int fd, void* buffer, size_t count) {
  if (injected(Faults::Op::read, fd)) return -1;
  ssize_t got;
  do {
    got = ::read(fd, buffer, count);
  } while (got < 0 && errno == EINTR);
  return got;
}

ssize_t write(int fd, const void* buffer, size_t count) {
  if (injected(Faults::Op::write, fd)) return -1;
  ssize_t put;
  do {
    put = ::write(fd, buffer, count);
  } while (put < 0 && errno == EINTR);
  return put;
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  if (injected(Faults::Op::write, fd)) return -1;
  ssize_t put;
  do {
    put = ::pwrite(fd, buffer, count, offset);
  } while (put < 0 && errno == EINTR);
  return put;
}

bool writeall(int fd, const void* buffer, size_t count) {
  const char* p = static_cast<const char*>(buffer);
  while (count > 0) {
    ssize_t put = write(fd, p, count);
    if (put < 0) return false;
    if (put == 0) {
      errno = ENOSPC;
      return false;
    }
    p += put;
    count -= static_cast<size_t>(put);
  }
  return true;
}

off_t lseek(int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); }
int unlink(const std::string& path) { return ::unlink(path.c_str()); }
int unlinkat(int dir, const std::string& name) { return ::unlinkat(dir, name.c_str(), 0); }
int mkdirat(int dir, const std::string& name, mode_t mode) { return ::mkdirat(dir, name.c_str(), mode); }
int rmdirat(int dir, const std::string& name) { return ::unlinkat(dir, name.c_str(), AT_REMOVEDIR); }
int renameat(int fromdir, const std::string& from, int todir, const std::string& to) {
  return ::renameat(fromdir, from.c_str(), todir, to.c_str());
}
int exchangeat(int fromdir, const std::string& from, int todir, const std::string& to) {
  return ::renameat2(fromdir, from.c_str(), todir, to.c_str(), RENAME_EXCHANGE);
}
int linkat(int fromdir, const std::string& from, int todir, const std::string& to, int flags) {
  if ((flags & AT_EMPTY_PATH) != 0 && injected(Faults::Op::flink, INT_MAX)) return -1;
  return ::linkat(fromdir, from.c_str(), todir, to.c_str(), flags);
}
int fsync(int fd) {
  if (injected(Faults::Op::fsync, fd)) return -1;
  int result;
  do {
    result = ::fsync(fd);
  } while (result < 0 && errno == EINTR);
  return result;
}
void startwriteback(int fd) {
  int saved = errno;
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  errno = saved;
}
int dup(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 3); }
int stat(const std::string& path, struct stat& info) { return ::stat(path.c_str(), &info); }
int fstat(int fd, struct stat& info) { return ::fstat(fd, &info); }
int fstatat(int dir, const std::string& name, struct stat& info, int flags) {
  return ::fstatat(dir, name.c_str(), &info, flags);
}
int fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }

int setblocking(int fd, int flags) { return ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK); }

bool trylock(int fd) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however far the file grows
  int result;
  do {
    result = ::fcntl(fd, F_SETLK, &lock);
  } while (result < 0 && errno == EINTR);
  return result == 0;
}

// ---- The start of a program and its signals ---------------------------------

void standardstreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lower descriptors are open, so the new one takes this number.
    int opened = ::open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
  std::signal(SIGPIPE, SIG_IGN);
}

namespace {

constexpr int endingsignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t endingset() {
  sigset_t set;
  sigemptyset(&set);
  for (int number : endingsignals) sigaddset(&set, number);
  return set;
}

// What the handler removes: a slot per named file that exists while the
// program runs (for each file of a batch under way, its hidden name and a
// hidden second name of the file it replaces, and for a few files done, that
// second name until it is removed). A slot
// is claimed (state 2), its name copied in, and only then marked in use
// (1), all without a lock: a thread interrupted by the handler may be doing
// any of it. The handler uses only async-signal-safe calls.
constexpr int armslots = 1024;
struct Armed {
  int dir = -1;
  int flags = 0;  // AT_REMOVEDIR for a directory
  char name[NAME_MAX + 1] = {};
  std::atomic<int> on{0};
};
Armed armed[armslots];
std::atomic<int> nextarm{0};  // where the search for a free slot starts

// The handshake between the threads that make named files and the handler:
// a maker counts itself in `making`, then looks at `ending`; the handler sets
// `ending`, then waits for `making` to be 0. Each sees the other's first step
// (both sequentially consistent), so either the maker backs out or the
// handler waits until the maker's file is armed.
std::atomic<int> making{0};
std::atomic<bool> ending{false};

void onending(int number) {
  // The thread it interrupts may look at errno after it (when the signal
  // was held back and the program does not end at once).
  int saved = errno;
  ending.store(true);
  while (making.load() != 0) {
    struct timespec pause = {0, 100000};
    nanosleep(&pause, nullptr);
  }
  // The files first: a directory goes once it is empty.
  for (int flags : {0, AT_REMOVEDIR}) {
    for (Armed& slot : armed) {
      if (slot.on.load() == 1 && slot.flags == flags) ::unlinkat(slot.dir, slot.name, flags);
    }
  }
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(number, &action, nullptr);
  // Blocked while this handler runs: delivered, with its default action, as
  // the handler returns, so the program ends with the signal.
  raise(number);
  errno = saved;
}

}  // namespace

void removeonendingsignals() {
  struct sigaction action = {};
  action.sa_handler = onending;
  action.sa_mask = endingset();
  for (int number : endingsignals) {
    struct sigaction before;
    if (sigaction(number, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    sigaction(number, &action, nullptr);
  }
}

int removeonsignal(int dir, const std::string& name, bool directory) {
  if (name.size() >= sizeof armed[0].name) return -1;
  // Names are armed and let go mostly in the order they come: the search
  // starts after the slot taken last, where slots are free, and passes a
  // taken slot by with a look, not a write, so that the threads of a batch,
  // which hold hundreds of names, do not take each slot's line from each
  // other.
  int start = nextarm.load(std::memory_order_relaxed);
  for (int i = 0; i < armslots; ++i) {
    int n = (start + i) % armslots;
    Armed& slot = armed[n];
    int free = 0;
    if (slot.on.load(std::memory_order_relaxed) != 0 || !slot.on.compare_exchange_strong(free, 2)) continue;
    nextarm.store((n + 1) % armslots, std::memory_order_relaxed);
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    slot.dir = dir;
    slot.flags = directory ? AT_REMOVEDIR : 0;
    slot.on.store(1);
    return n;
  }
  return -1;
}

void keeponsignal(int slot) {
  if (slot < 0 || slot >= armslots) return;
  armed[slot].on.store(0);
}

thread_local bool blockedforgood = false;

void endingsignalsblockedforgood() { blockedforgood = true; }

bool holdsignals(bool hold) {
  // Letting them come restores this thread's mask from before, so signals
  // that the thread was started with blocked stay blocked.
  thread_local sigset_t before;
  if (!hold) {
    making.fetch_sub(1);
    if (!blockedforgood) pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return true;
  }
  if (!blockedforgood) {
    sigset_t set = endingset();
    pthread_sigmask(SIG_BLOCK, &set, &before);
  }
  making.fetch_add(1);
  return !ending.load();
}

EndingSignalsBlocked::EndingSignalsBlocked() {
  sigset_t set = endingset();
  pthread_sigmask(SIG_BLOCK, &set, &before_);
}

EndingSignalsBlocked::~EndingSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

bool isterminal(int fd) { return ::isatty(fd) == 1; }

bool inmemory(int fd) {
  struct statfs info;
  if (::fstatfs(fd, &info) != 0) return false;
  return info.f_type == TMPFS_MAGIC || info.f_type == static_cast<decltype(info.f_type)>(RAMFS_MAGIC);
}

long descriptorsleft() {
  constexpr long plenty = 1L << 20;
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return plenty;
  long open = 0;
  if (DIR* fds = ::opendir("/proc/self/fd")) {
    while (dirent* entry = ::readdir(fds)) {
      if (entry->d_name[0] != '.') ++open;
    }
    ::closedir(fds);
    --open;  // the listing's own
  } else {
    // Without /proc, the lowest free number gives a floor.
    int probe = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
    if (probe >= 0) {
      open = probe;
      ::close(probe);
    }
  }
  return std::min<long>(plenty, static_cast<long>(limit.rlim_cur) - open);
}

}  // namespace sys
