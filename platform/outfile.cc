#include "platform/outfile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file.h"
#include "platform/sys.h"

namespace {

// A new hidden name: a batch never finds it, and O_EXCL (or linkat, or
// mkdir) makes sure it is nobody else's.
std::string hiddenname() {
  // One source of each thread: the files of a batch are made side by side.
  thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = ".tarvo-";
  for (int i = 0; i < 10; ++i) name += letters[random() % (sizeof letters - 1)];
  return name;
}

constexpr int attempts = 100;

}  // namespace

int makehidden(int dir, bool directory, const std::function<int(const std::string&)>& make, std::string& name,
               int& arming) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    std::string tried = hiddenname();
    // A program that is ending on a signal makes nothing its handler could
    // miss.
    int made = -1;
    errno = EINTR;
    if (sys::holdsignals(true)) made = make(tried);
    if (made >= 0) arming = sys::removeonsignal(dir, tried, directory);
    int saved = errno;
    sys::holdsignals(false);
    if (made >= 0) {
      name = std::move(tried);
      return made;
    }
    if (saved != EEXIST) {
      errno = saved;
      return -1;
    }
  }
  errno = EEXIST;
  return -1;
}

namespace {

void closedir(Output& out) {
  if (out.dir >= 0 && out.owndir) sys::close(out.dir);
  out.dir = -1;
}

int fail(Output& out) {
  int saved = errno;
  closedir(out);
  errno = saved;
  return -1;
}

// The path by which the system links a descriptor's file (also one without
// a name) to a name.
std::string procpath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A device or FIFO that `before` describes, opened as a stream. -1 if it
// cannot be opened, or if the name no longer names it (swapped meanwhile).
int openstream(Output& out, const struct stat& before) {
  int fd = sys::open(out.path, O_WRONLY | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat now;
  if (sys::fstat(fd, now) != 0 || now.st_dev != before.st_dev || now.st_ino != before.st_ino ||
      S_ISREG(now.st_mode)) {
    sys::close(fd);
    errno = EEXIST;
    return -1;
  }
  out.direct = true;
  return fileadopt(fd);
}

// A file of its own hidden name, made with O_EXCL, armed for removal by a
// signal before the signal can come.
int opennamed(Output& out) {
  auto open = [&](const std::string& name) {
    return sys::openat(out.stage, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
  };
  int fd = makehidden(out.stage, false, open, out.temp, out.arming);
  return fd < 0 ? -1 : fileadopt(fd);
}

// Links the nameless file of `fd` to `name` in the directory `dir`: 0, or
// -1 with errno (EEXIST when the name is taken). Through the descriptor
// itself where the system lets the process (root, and any user on recent
// kernels): that spares a look through /proc, for which threads that link
// at once wait on each other. Where it does not (ENOENT or EPERM), /proc
// does, and is used from then on.
int linkto(int fd, int dir, const std::string& name) {
  static std::atomic<bool> direct{true};
  bool tried = direct.load(std::memory_order_relaxed);
  if (tried) {
    if (sys::linkat(fd, "", dir, name, AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM) return -1;
  }
  if (sys::linkat(AT_FDCWD, procpath(fd), dir, name, AT_SYMLINK_FOLLOW) != 0) return -1;
  if (tried) direct.store(false, std::memory_order_relaxed);
  return 0;
}

// Whether the nameless file of `fd` can be linked to a name later: as root
// always, else through /proc, once that is seen mounted.
bool linkable(int fd) {
  static std::atomic<bool> seen{false};
  if (seen.load(std::memory_order_relaxed)) return true;
  struct stat info;
  if (geteuid() != 0 && sys::stat(procpath(fd), info) != 0) return false;
  seen.store(true, std::memory_order_relaxed);
  return true;
}

// Gives the nameless file of `fd` its real name, armed for removal by a
// signal until the output is complete. False (errno EEXIST among others)
// when the name is taken.
bool linkname(Output& out, int fd) {
  int linked = -1;
  errno = EINTR;
  if (sys::holdsignals(true)) linked = linkto(fd, out.dir, out.name);
  if (linked == 0) {
    out.temp = out.name;
    out.arming = sys::removeonsignal(out.dir, out.name);
  }
  int saved = errno;
  sys::holdsignals(false);
  errno = saved;
  return linked == 0;
}

bool linkhidden(Output& out, int fd) {
  auto link = [&](const std::string& name) { return linkto(fd, out.stage, name); };
  return makehidden(out.stage, false, link, out.temp, out.arming) >= 0;
}

void dropkept(Output& out) {
  if (out.kept.empty()) return;
  sys::unlinkat(out.stage, out.kept);
  sys::keeponsignal(out.keptarming);
  out.keptarming = -1;
  out.kept.clear();
}

// True while `name` in the directory `dir` names the file that `written`
// describes: another user who may write the directory can rename or replace
// any name in it.
bool names(int dir, const std::string& name, const struct stat& written) {
  struct stat named;
  if (sys::fstatat(dir, name, named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != written.st_dev ||
      named.st_ino != written.st_ino) {
    errno = EEXIST;
    return false;
  }
  return true;
}

// Closes the handle after a failed step, keeping that step's errno.
int failsave(int& handle) {
  int error = errno;
  fileclose(handle);
  errno = error;
  return 0;
}

int opendir(const std::string& dir) {
  int fd = sys::open(dir, O_RDONLY | O_DIRECTORY);
  // A directory that may be written but not read still takes files.
  if (fd < 0 && errno == EACCES) fd = sys::open(dir, O_PATH | O_DIRECTORY);
  return fd;
}

}  // namespace

int outputdir(const std::string& host) {
  size_t slash = host.rfind('/');
  return opendir(slash == std::string::npos ? "." : host.substr(0, slash + 1));
}

int outputopen(Output& out, const std::string& host, int heldir, int stage,
               const std::function<bool()>& beforestream) {
  closedir(out);
  out = Output{};
  out.path = host;
  size_t slash = host.rfind('/');
  out.name = slash == std::string::npos ? host : host.substr(slash + 1);
  std::string dir = slash == std::string::npos ? "." : host.substr(0, slash + 1);

  struct stat before;
  int asked = sys::stat(host, before);
  // A name that cannot be (ENAMETOOLONG, ENOTDIR, ELOOP) fails before any
  // work is done.
  if (asked != 0 && errno != ENOENT) return -1;
  if (asked == 0) {
    if (S_ISDIR(before.st_mode)) {
      errno = EISDIR;
      return -1;
    }
    if (!S_ISREG(before.st_mode)) {
      if (beforestream && !beforestream()) {
        errno = ECANCELED;
        return -1;
      }
      return openstream(out, before);
    }
    if (access(host.c_str(), W_OK) != 0) return -1;
    out.earlier = true;
    out.mode = before.st_mode & 0777;
    out.owner = before.st_uid;
    out.group = before.st_gid;
  }

  out.owndir = heldir < 0;
  out.dir = heldir >= 0 ? heldir : opendir(dir);
  if (out.dir < 0) return -1;
  out.privatestage = stage >= 0;
  out.stage = out.privatestage ? stage : out.dir;

  int fd = sys::openat(out.stage, ".", O_TMPFILE | O_RDWR, 0666);
  if (fd >= 0) {
    if (linkable(fd)) {
      out.nameless = true;
      return fileadopt(fd);
    }
    sys::close(fd);
  } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    // The directory refuses new files of every kind (EACCES, EROFS, ENOSPC).
    return fail(out);
  }
  fd = opennamed(out);
  return fd < 0 ? fail(out) : fd;
}

int outputready(Output& out, int handle) {
  if (out.direct) return fileflush(handle) == 0 ? 1 : 0;
  // The file's device and inode, which `written` keeps, are the file's for
  // good: looked up once, before the data reach the disk, they also tell
  // whether owner and mode need a change at all.
  struct stat written;
  if (sys::fstat(handle, written) != 0) return 0;
  if (out.earlier) {
    // The owner first: a change of owner may clear permission bits. Where
    // the user may not give the file that owner, the group alone may do.
    bool owned = written.st_uid == out.owner && written.st_gid == out.group;
    if (!owned && sys::fchown(handle, out.owner, out.group) != 0) {
      sys::fchown(handle, static_cast<uid_t>(-1), out.group);
    }
    if (!owned || (written.st_mode & 07777) != out.mode) sys::fchmod(handle, out.mode);
  }
  if (filesync(handle) != 0) return 0;
  out.written = written;
  return 1;
}

int outputplace(Output& out, int& handle, bool syncdir) {
  if (out.direct) {
    int result = filefinish(handle) == 0 ? 1 : 0;
    int saved = errno;
    closedir(out);
    errno = saved;
    return result;
  }
  const struct stat& written = out.written;
  // A nameless file for a new output takes its real name at once (the link
  // fails if a file of that name has come meanwhile); else a hidden name
  // first, renamed over the earlier file below. (`temp` is always a name of
  // `stage`: a file made in a private directory takes a hidden name there.)
  bool placed = false;
  if (out.nameless) {
    placed = !out.earlier && out.stage == out.dir && linkname(out, handle);
    if (!placed && !linkhidden(out, handle)) return failsave(handle);
  }
  if (!names(out.stage, out.temp, written)) return failsave(handle);
  if (filefinish(handle) != 0) return 0;
  if (!placed && sys::renameat(out.stage, out.temp, out.dir, out.name) != 0) return 0;
  sys::keeponsignal(out.arming);
  out.arming = -1;
  out.temp.clear();
  // What was renamed may have been swapped for another file at the last
  // moment: then the output is lost, and the run must not claim it saved.
  // (A file linked straight to its name was asked for that name above.)
  if (!placed && !out.privatestage && !names(out.dir, out.name, written)) return 0;
  // The new name itself reaches the disk with the directory. The output is
  // in place whatever this answers: a file system may not sync directories.
  if (syncdir) sys::fsync(out.dir);
  closedir(out);
  return 1;
}

int outputstage(Output& out, int& handle) {
  if (out.direct) return 1;
  if (out.nameless && !linkhidden(out, handle)) return failsave(handle);
  // Nobody else can change a name of a private directory.
  if (!out.privatestage && !names(out.stage, out.temp, out.written)) return failsave(handle);
  return filefinish(handle) == 0 ? 1 : 0;
}

int outputname(Output& out, int& handle) {
  if (out.direct) return filefinish(handle) == 0 ? 1 : 0;
  // An earlier file swaps names with the output: it keeps the hidden name,
  // armed as it was, and is removed later, by whoever has time. (Where the
  // file system cannot swap, or the earlier file is gone, the rename frees
  // it here.)
  if (out.earlier && sys::exchangeat(out.stage, out.temp, out.dir, out.name) == 0) {
    out.kept = std::move(out.temp);
    out.keptarming = out.arming;
  } else {
    if (sys::renameat(out.stage, out.temp, out.dir, out.name) != 0) return 0;
    sys::keeponsignal(out.arming);
  }
  out.arming = -1;
  out.temp.clear();
  // What was renamed may have been swapped for another file since it was
  // checked: then the output is lost, and the run must not claim it saved.
  // Nobody else can change a name of a private directory.
  return out.privatestage || names(out.dir, out.name, out.written) ? 1 : 0;
}

void outputevict(Output& out) { dropkept(out); }

int outputsave(Output& out, int& handle) {
  if (!outputready(out, handle)) return failsave(handle);
  return outputplace(out, handle);
}

void outputdrop(Output& out, int& handle) {
  fileclose(handle);
  if (!out.temp.empty()) {
    sys::unlinkat(out.stage, out.temp);
    sys::keeponsignal(out.arming);
    out.arming = -1;
    out.temp.clear();
  }
  dropkept(out);
  closedir(out);
}
