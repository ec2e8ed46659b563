#include "platform/file.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/drive.h"
#include "text/paths.h"
#include "platform/sys.h"

namespace {

// The open handles, by descriptor. The threads of a batch open, use and
// close files side by side, each its own, and a lock on the whole table was
// what they waited on most: each slot is an atomic pointer instead, changed
// only by the thread that holds its descriptor. Slots come in blocks, made
// as descriptors first reach them and kept to the end. A file leaves its
// slot before its descriptor is closed, so that a descriptor number is in
// the table only while it is open.
class Handles {
 public:
  Handles() = default;
  Handles(const Handles&) = delete;
  Handles& operator=(const Handles&) = delete;
  // What is still open at the end is written out and closed.
  ~Handles() {
    for (std::atomic<Block*>& entry : blocks_) {
      std::unique_ptr<Block> block(entry.load());
      if (block == nullptr) continue;
      for (std::atomic<DiskFile*>& slot : *block) delete slot.load();
    }
  }

  // -1 with EMFILE for a descriptor beyond every slot (more than four
  // million open files), which is closed.
  int adopt(int fd) {
    std::atomic<DiskFile*>* slot = slotof(fd, true);
    if (slot == nullptr) {
      sys::close(fd);
      errno = EMFILE;
      return -1;
    }
    delete slot->exchange(new DiskFile(fd), std::memory_order_acq_rel);
    return fd;
  }
  DiskFile* find(int handle) {
    std::atomic<DiskFile*>* slot = slotof(handle, false);
    return slot == nullptr ? nullptr : slot->load(std::memory_order_acquire);
  }
  std::unique_ptr<DiskFile> take(int handle) {
    std::atomic<DiskFile*>* slot = slotof(handle, false);
    return std::unique_ptr<DiskFile>(slot == nullptr ? nullptr : slot->exchange(nullptr, std::memory_order_acq_rel));
  }

 private:
  static constexpr size_t blocksize = 1024, blocks = 4096;
  using Block = std::array<std::atomic<DiskFile*>, blocksize>;

  // The slot of `fd`, its block made if `make`; null where there is none.
  std::atomic<DiskFile*>* slotof(int fd, bool make) {
    if (fd < 0 || static_cast<size_t>(fd) >= blocksize * blocks) return nullptr;
    std::atomic<Block*>& entry = blocks_[static_cast<size_t>(fd) / blocksize];
    Block* block = entry.load(std::memory_order_acquire);
    if (block == nullptr) {
      if (!make) return nullptr;
      auto made = std::make_unique<Block>();
      // Another thread may have made it meanwhile: then its block is used.
      if (entry.compare_exchange_strong(block, made.get(), std::memory_order_acq_rel)) block = made.release();
    }
    return &(*block)[static_cast<size_t>(fd) % blocksize];
  }

  std::array<std::atomic<Block*>, blocks> blocks_{};
};

Handles& handles() {
  static Handles table;
  return table;
}

int adopt(int fd) { return handles().adopt(fd); }

// The DiskFile of an open handle, or null with errno EBADF.
DiskFile* fileof(int handle) {
  DiskFile* file = diskfile(handle);
  if (file == nullptr) errno = EBADF;
  return file;
}

bool drivesallow(const std::string& host, bool writing) {
  if (!hostready(host)) {
    errno = ENOENT;
    return false;
  }
  if (writing && hostprotected(host)) {
    errno = EROFS;
    return false;
  }
  return true;
}

}  // namespace

int hostexists(const std::string& host) {
  struct stat info;
  if (host.empty() || sys::stat(host, info) != 0) return 0;
  return S_ISDIR(info.st_mode) ? 0 : 1;
}

int hostsame(const std::string& a, const std::string& b) {
  struct stat first;
  return sys::stat(a, first) == 0 ? hostsame(first, b) : 0;
}

int hostsame(const struct stat& a, const std::string& b) {
  struct stat second;
  if (sys::stat(b, second) != 0) return 0;
  return a.st_dev == second.st_dev && a.st_ino == second.st_ino ? 1 : 0;
}

int fileexists(const std::string& path) { return hostexists(sys::hostpath(path)); }

std::string hostjoin(const std::string& dir, const std::string& name) {
  std::string prefix = dirnormal(dir);
  // A drive alone is the current directory, as the directory search has it.
  if (prefix.size() == 2 && prefix[1] == ':') prefix.clear();
  return sys::hostpath(prefix) + name;
}

int fileopen(const std::string& path, int mode) { return hostopen(sys::hostpath(path), mode); }

int hostopen(const std::string& host, int mode, int options) {
  static constexpr int flags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  if (mode < 0 || mode > 2) {
    errno = EINVAL;
    return -1;
  }
  if (!drivesallow(host, mode != 0)) return -1;
  bool regular = (options & openregular) != 0;
  // Without waiting: a FIFO would wait for its other end, a serial line for
  // its carrier, before the check below could refuse them.
  int opened = flags[mode] | (regular ? O_NONBLOCK | O_NOCTTY : 0);
  int fd = sys::open(host, opened);
  if (fd < 0) return -1;
  struct stat info;
  int refusal = 0;
  if (sys::fstat(fd, info) == 0) {
    if (S_ISDIR(info.st_mode)) refusal = EISDIR;
    else if (regular && !S_ISREG(info.st_mode)) refusal = EINVAL;
  }
  if (refusal == 0 && regular && sys::setblocking(fd, opened) != 0) refusal = errno;
  if (refusal != 0) {
    sys::close(fd);
    errno = refusal;
    return -1;
  }
  return adopt(fd);
}

int fileadopt(int fd) { return adopt(fd); }

int fileregular(int handle) {
  struct stat info;
  return sys::fstat(handle, info) == 0 && S_ISREG(info.st_mode) ? 1 : 0;
}

int filelock(int handle) { return sys::trylock(handle) ? 1 : 0; }

int filecreate(const std::string& path, int blocks) {
  std::string host = sys::hostpath(path);
  if (!drivesallow(host, true)) return 0;
  int fd = sys::open(host, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return 0;
  int handle = adopt(fd);
  if (blocks <= 0) {
    fileclose(handle);
    return 1;
  }
  static const char zeros[512] = {};
  bool done = blockwrite(handle, blocks - 1, zeros, 1) == 1 && fileflush(handle) == 0;
  int saved = errno;
  fileclose(handle);
  if (!done) {
    sys::unlink(host);
    errno = saved;
    return 0;
  }
  return 1;
}

void fileclose(int& handle) {
  if (handle <= 2) return;
  // The file goes with its descriptor (written out first).
  if (handles().take(handle) == nullptr) sys::close(handle);
  handle = notopen;
}

int fileerror(int handle) {
  DiskFile* file = diskfile(handle);
  return file == nullptr ? 0 : file->error();
}

int fileflush(int handle) {
  DiskFile* file = diskfile(handle);
  return file == nullptr ? 0 : file->flush();
}

int filecommit(int handle) {
  DiskFile* file = fileof(handle);
  return file == nullptr ? 0 : file->commit();
}

int filesync(int handle) {
  DiskFile* file = fileof(handle);
  return file == nullptr ? -1 : file->sync();
}

int filefinish(int& handle) {
  if (handle <= 2 || diskfile(handle) == nullptr) return fileflush(handle);
  int result = handles().take(handle)->finish();
  handle = notopen;
  return result;
}

int filedelete(const std::string& path) {
  std::string host = sys::hostpath(path);
  if (!drivesallow(host, true)) return 0;
  return sys::unlink(host) == 0 ? 1 : 0;
}

int64_t filelength(int handle, int unit) {
  DiskFile* file = fileof(handle);
  return file == nullptr ? -1 : file->length(unit);
}

int64_t filepos(int handle, int unit) {
  DiskFile* file = fileof(handle);
  return file == nullptr ? -1 : file->position(unit);
}

int64_t fileseek(int handle, int unit, int64_t n) {
  DiskFile* file = fileof(handle);
  return file == nullptr ? -1 : file->seek(unit, n);
}

long fileread(int handle, void* buffer, long count) {
  DiskFile* file = diskfile(handle);
  if (file != nullptr) return file->read(buffer, count);
  // The standard handles are read and written unbuffered.
  if (count <= 0) return -1;
  ssize_t got = sys::read(handle, buffer, static_cast<size_t>(count));
  if (got == 0) errno = 0;
  return got > 0 ? static_cast<long>(got) : -1;
}

long filewrite(int handle, const void* buffer, long count) {
  DiskFile* file = diskfile(handle);
  if (file != nullptr) return file->write(buffer, count);
  if (count <= 0) return -1;
  return sys::writeall(handle, buffer, static_cast<size_t>(count)) ? count : -1;
}

long blockwrite(int handle, int64_t block, const void* buffer, long count) {
  if (count <= 0 || fileseek(handle, 512, block) < 0) return -1;
  long put = filewrite(handle, buffer, count * 512);
  if (put < 0 || fileflush(handle) != 0) return -1;
  return put / 512;
}

DiskFile* diskfile(int handle) { return handles().find(handle); }

DiskFile::DiskFile(int fd) : fd_(fd) {}

DiskFile::~DiskFile() {
  if (fd_ < 0) return;
  settle();
  sys::close(fd_);
}

int DiskFile::sync() {
  if (!settle()) return -1;
  return sys::fsync(fd_) == 0 ? 0 : -1;
}

int DiskFile::finish() {
  bool written = settle();
  int saved = errno;
  bool closed = sys::close(fd_) == 0;
  fd_ = -1;
  if (!written) errno = saved;
  return written && closed ? 0 : -1;
}

bool DiskFile::note(bool ok) {
  if (!ok && error_ == 0) error_ = errno;
  return ok;
}

bool DiskFile::writeout() {
  size_t pending = end_;
  end_ = 0;
  mode_ = Mode::idle;
  if (pending == 0) return true;
  if (!note(sys::writeall(fd_, data_.get(), pending))) return false;
  startwriteback(pending);
  return true;
}

// A large output is brought to disk (by sync) before it takes its name. The
// system is asked to start writing what is written so far every few
// megabytes, so that the disk works while the text is made and the final
// sync has only the last part left to wait for. Only a request: a file that
// cannot be written back early (a pipe, a terminal) just refuses it.
void DiskFile::startwriteback(size_t written) {
  unflushed_ += written;
  if (unflushed_ < writebackstep) return;
  unflushed_ = 0;
  sys::startwriteback(fd_);
}

// Brings the system's file position to the caller's position and empties
// the buffer. False (errno set) if pending output could not be written.
bool DiskFile::settle() {
  if (mode_ == Mode::writing) return writeout();
  if (mode_ == Mode::reading && begin_ < end_) sys::lseek(fd_, -static_cast<off_t>(end_ - begin_), SEEK_CUR);
  begin_ = end_ = 0;
  mode_ = Mode::idle;
  return true;
}

int DiskFile::flush() { return settle() ? 0 : -1; }

bool DiskFile::streamed() {
  struct stat info;
  return sys::fstat(fd_, info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}

int DiskFile::commit() {
  if (!settle()) return 0;
  int copy = sys::dup(fd_);
  if (copy < 0) return 0;
  return sys::close(copy) == 0 ? 1 : 0;
}

int64_t DiskFile::length(int unit) {
  if (unit <= 0 || !settle()) return -1;
  off_t old = sys::lseek(fd_, 0, SEEK_CUR);
  // A FIFO or pipe: its length is not known.
  if (old < 0 && errno == ESPIPE) return 0;
  off_t length = sys::lseek(fd_, 0, SEEK_END);
  if (old < 0 || length < 0) return -1;
  sys::lseek(fd_, old / unit * unit, SEEK_SET);
  return length / unit;
}

int64_t DiskFile::position(int unit) {
  if (unit <= 0) return -1;
  off_t at = sys::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) return -1;
  if (mode_ == Mode::reading) at -= static_cast<off_t>(end_ - begin_);
  if (mode_ == Mode::writing) at += static_cast<off_t>(end_);
  return at / unit;
}

int64_t DiskFile::seek(int unit, int64_t n) {
  if (unit <= 0 || n < 0 || n > INT64_MAX / unit || !settle()) {
    if (n < 0) errno = EINVAL;
    return -1;
  }
  off_t at = sys::lseek(fd_, static_cast<off_t>(n * unit), SEEK_SET);
  if (at < 0) return -1;
  ended_ = false;
  return at / unit;
}

long DiskFile::read(void* buffer, long count) {
  if (count <= 0) return -1;
  char* out = static_cast<char*>(buffer);
  size_t want = static_cast<size_t>(count);
  if (mode_ == Mode::writing && !writeout()) return -1;
  if (ended_) {
    // One pass: what was appended to the file after its end was found is
    // not read, so a short last record stays the last.
    errno = 0;
    return -1;
  }
  mode_ = Mode::reading;
  size_t done = 0;
  bool failed = false;
  while (done < want) {
    if (begin_ == end_) {
      begin_ = end_ = 0;
      if (want - done >= capacity) {
        ssize_t got = sys::read(fd_, out + done, want - done);
        failed = !note(got >= 0);
        ended_ = got == 0;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
        continue;
      }
      ssize_t got = sys::read(fd_, data_.get(), capacity);
      failed = !note(got >= 0);
      ended_ = got == 0;
      if (got <= 0) break;
      end_ = static_cast<size_t>(got);
    }
    size_t take = std::min(want - done, end_ - begin_);
    std::memcpy(out + done, data_.get() + begin_, take);
    begin_ += take;
    done += take;
  }
  if (done == 0) {
    // The end of the file is no error: it leaves the error number 0.
    if (!failed) errno = 0;
    return -1;
  }
  return static_cast<long>(done);
}

long DiskFile::write(const void* buffer, long count) {
  if (count <= 0) return -1;
  size_t size = static_cast<size_t>(count);
  if (mode_ == Mode::reading) settle();
  ended_ = false;
  mode_ = Mode::writing;
  if (end_ + size > capacity) {
    if (!writeout()) return -1;
    mode_ = Mode::writing;
    if (size >= capacity) {
      if (!note(sys::writeall(fd_, buffer, size))) return -1;
      startwriteback(size);
      return count;
    }
  }
  std::memcpy(data_.get() + end_, buffer, size);
  end_ += size;
  return count;
}

long MemoryFile::read(void* buffer, long count) {
  if (count <= 0) return -1;
  if (at_ >= bytes_.size()) {
    errno = 0;
    return -1;
  }
  size_t take = std::min(static_cast<size_t>(count), bytes_.size() - at_);
  std::memcpy(buffer, bytes_.data() + at_, take);
  at_ += take;
  return static_cast<long>(take);
}

long MemoryFile::write(const void* buffer, long count) {
  if (count <= 0) return -1;
  size_t size = static_cast<size_t>(count);
  if (at_ > bytes_.size()) bytes_.resize(at_, '\0');
  bytes_.replace(at_, std::min(size, bytes_.size() - at_), static_cast<const char*>(buffer), size);
  at_ += size;
  return count;
}

int64_t MemoryFile::length(int unit) {
  if (unit <= 0) return -1;
  at_ = at_ / static_cast<size_t>(unit) * static_cast<size_t>(unit);
  return static_cast<int64_t>(bytes_.size()) / unit;
}

int64_t MemoryFile::position(int unit) { return unit <= 0 ? -1 : static_cast<int64_t>(at_) / unit; }

int64_t MemoryFile::seek(int unit, int64_t n) {
  if (unit <= 0 || n < 0 || n > INT64_MAX / unit) {
    errno = EINVAL;
    return -1;
  }
  at_ = static_cast<size_t>(n * unit);
  return n;
}
