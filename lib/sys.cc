#include "lib/sys.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace sys {

namespace {

// The fault seam is built into the tests' copies of the programs only
// (TARVO_FAULT_SEAM); the programs that are installed make no call fail.
#ifdef TARVO_FAULT_SEAM

// Calls of each kind on descriptors above 2, counted from the start.
long counts[4] = {};

void reportcounts() {
  char text[80];
  int length = std::snprintf(text, sizeof text, "reads=%ld writes=%ld fsyncs=%ld\n",
                             counts[static_cast<int>(Faults::Op::read)], counts[static_cast<int>(Faults::Op::write)],
                             counts[static_cast<int>(Faults::Op::fsync)]);
  if (length > 0 && ::write(STDERR_FILENO, text, static_cast<size_t>(length)) < 0) return;
}

Faults& faults() {
  static Faults plan = [] {
    // TARVO_FAULT_COUNT makes the program tell, at its end, how many calls
    // of each kind it made, so that a test can aim a fault at the last one.
    if (std::getenv("TARVO_FAULT_COUNT") != nullptr) std::atexit(reportcounts);
    return parsefaults(std::getenv("TARVO_FAULT"));
  }();
  return plan;
}

// Counts one call of the kind `op` on `fd`; true when this call is to fail.
bool injected(Faults::Op op, int fd) {
  Faults& plan = faults();
  if (fd <= 2) return false;
  long calls = ++counts[static_cast<int>(op)];
  if (plan.op != op || calls != plan.at) return false;
  errno = plan.error;
  return true;
}

#else

bool injected(Faults::Op, int) { return false; }

#endif

}  // namespace

#ifdef TARVO_FAULT_SEAM

Faults parsefaults(const char* spec) {
  Faults plan;
  if (spec == nullptr) return plan;
  std::string_view text(spec);
  Faults::Op op;
  if (text.starts_with("write:")) {
    op = Faults::Op::write;
  } else if (text.starts_with("read:")) {
    op = Faults::Op::read;
  } else if (text.starts_with("fsync:")) {
    op = Faults::Op::fsync;
  } else {
    return plan;
  }
  text.remove_prefix(text.find(':') + 1);
  char* end = nullptr;
  std::string rest(text);
  long at = std::strtol(rest.c_str(), &end, 10);
  if (end == rest.c_str() || *end != ':' || at <= 0) return plan;
  long error = std::strtol(end + 1, nullptr, 10);
  if (error <= 0) return plan;
  plan.op = op;
  plan.at = at;
  plan.error = static_cast<int>(error);
  return plan;
}

#endif

std::string hostpath(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

int open(const std::string& path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(hostpath(path).c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int close(int fd) { return ::close(fd); }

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
int unlink(const std::string& path) { return ::unlink(hostpath(path).c_str()); }
int rename(const std::string& from, const std::string& to) {
  return ::rename(hostpath(from).c_str(), hostpath(to).c_str());
}
int fsync(int fd) {
  if (injected(Faults::Op::fsync, fd)) return -1;
  return ::fsync(fd);
}
int dup(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 3); }

}  // namespace sys
