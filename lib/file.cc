/*
 * Layers one 64 KiB buffer per open handle over the system calls. A handle is the file descriptor
 * itself and indexes a table of Stream records: opening adopts a descriptor into the table, and
 * closing empties its slot. A stream buffers in one direction at a time, so a change of direction,
 * a seek or a length query first writes pending output or moves the descriptor back over bytes
 * read ahead. Reads and writes on a handle without a record go directly to the system.
 */
#include "lib/file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "lib/drive.h"
#include "lib/paths.h"
#include "lib/sys.h"

namespace {

// The buffer of one open handle. While reading it holds bytes read ahead of
// the caller, [begin, end); while writing it holds output not yet written,
// [0, end).
struct Stream {
  static constexpr size_t capacity = 64 * 1024;
  enum class Mode { idle, reading, writing };

  int fd;
  int error = 0;       // of the first failed read or write
  bool ended = false;  // a read found the end of the file
  Mode mode = Mode::idle;
  size_t begin = 0;
  size_t end = 0;
  std::unique_ptr<char[]> data{new char[capacity]};

  bool flush() {
    // The buffer counts as empty before the write starts, so output that fails is dropped, not
    // tried again by a later flush or close; the error number stays in `error`.
    size_t pending = end;
    end = 0;
    mode = Mode::idle;
    return pending == 0 || note(sys::writeall(fd, data.get(), pending));
  }

  // Keeps the first error of a read or write that did not succeed.
  bool note(bool ok) {
    // Nothing that may change errno can come between the failed call and this line.
    if (!ok && error == 0) error = errno;
    return ok;
  }

  // Brings the system's file position to the caller's position and empties
  // the buffer. False (errno set) if pending output could not be written.
  bool settle() {
    if (mode == Mode::writing) return flush();
    if (mode == Mode::reading && begin < end) {
      // With 4096 bytes read and 100 handed out, the descriptor moves back 3996 bytes, to the
      // caller's offset 100. The cast comes before the minus because size_t is unsigned.
      sys::lseek(fd, -static_cast<off_t>(end - begin), SEEK_CUR);
    }
    begin = end = 0;
    mode = Mode::idle;
    return true;
  }
};

// Holds pointers, so a Stream keeps its address when adopt grows the table.
std::vector<std::unique_ptr<Stream>>& streams() {
  static std::vector<std::unique_ptr<Stream>> table;
  return table;
}

Stream* streamof(int handle) {
  auto& table = streams();
  if (handle < 0 || static_cast<size_t>(handle) >= table.size()) return nullptr;
  return table[static_cast<size_t>(handle)].get();
}

int adopt(int fd) {
  auto& table = streams();
  // Descriptor 7 with a table of 4 slots grows it to 8; the slots between stay null, which
  // streamof reports as no stream.
  if (static_cast<size_t>(fd) >= table.size()) table.resize(static_cast<size_t>(fd) + 1);
  table[static_cast<size_t>(fd)] = std::make_unique<Stream>();
  table[static_cast<size_t>(fd)]->fd = fd;
  return fd;
}

bool settle(int handle) {
  Stream* stream = streamof(handle);
  return stream == nullptr || stream->settle();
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

// Goes by stat alone: a file that may not be read still counts, a directory does not.
int hostexists(const std::string& host) {
  struct stat info;
  if (host.empty() || sys::stat(host, info) != 0) return 0;
  return S_ISDIR(info.st_mode) ? 0 : 1;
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
  int fd = sys::open(host, flags[mode] | (regular ? O_NONBLOCK | O_NOCTTY : 0));
  if (fd < 0) return -1;
  struct stat info;
  int refusal = 0;
  // A directory can be opened for reading without an error, so the type has to be checked. Asking
  // the open descriptor, not the name, makes the answer hold for the very file opened.
  if (sys::fstat(fd, info) == 0) {
    if (S_ISDIR(info.st_mode)) refusal = EISDIR;
    else if (regular && !S_ISREG(info.st_mode)) refusal = EINVAL;
  }
  if (refusal == 0 && regular && sys::setblocking(fd) != 0) refusal = errno;
  if (refusal != 0) {
    sys::close(fd);
    // Set after the close, which may change errno itself.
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
  // Writing just the last block gives the file its length, and the gap before it reads as zeros: 3
  // blocks means a seek to byte 1024 and 512 bytes written, 1536 in all.
  bool done = blockwrite(handle, blocks - 1, zeros, 1) == 1 && fileflush(handle) == 0;
  // Closing and unlinking may overwrite the errno that tells why the write failed.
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
  // Covers notopen as well, so closing a handle twice does nothing the second time.
  if (handle <= 2) return;
  if (Stream* stream = streamof(handle)) {
    // Must come before the reset, which frees the buffer with any output in it.
    stream->settle();
    streams()[static_cast<size_t>(handle)].reset();
  }
  sys::close(handle);
  handle = notopen;
}

int fileerror(int handle) {
  Stream* stream = streamof(handle);
  return stream == nullptr ? 0 : stream->error;
}

int fileflush(int handle) { return settle(handle) ? 0 : -1; }

int filecommit(int handle) {
  if (!settle(handle)) return 0;
  // Closing a duplicate runs the system's work at close without giving up the handle. Unlike
  // filesync, this does not wait for the data to reach the disk.
  int copy = sys::dup(handle);
  if (copy < 0) return 0;
  return sys::close(copy) == 0 ? 1 : 0;
}

int filesync(int handle) {
  if (!settle(handle)) return -1;
  return sys::fsync(handle) == 0 ? 0 : -1;
}

int filefinish(int& handle) {
  if (handle <= 2) return settle(handle) ? 0 : -1;
  bool written = settle(handle);
  int saved = errno;
  streams()[static_cast<size_t>(handle)].reset();
  bool closed = sys::close(handle) == 0;
  handle = notopen;
  // A failed write is the earlier cause, so its error number wins over whatever the close left.
  if (!written) errno = saved;
  return written && closed ? 0 : -1;
}

int filedelete(const std::string& path) {
  std::string host = sys::hostpath(path);
  if (!drivesallow(host, true)) return 0;
  return sys::unlink(host) == 0 ? 1 : 0;
}

int64_t filelength(int handle, int unit) {
  if (unit <= 0 || !settle(handle)) return -1;
  off_t old = sys::lseek(handle, 0, SEEK_CUR);
  // A pipe has no position; it is given length 0 instead of a failure.
  if (old < 0 && errno == ESPIPE) return 0;
  off_t length = sys::lseek(handle, 0, SEEK_END);
  if (old < 0 || length < 0) return -1;
  // Rounds down to the start of a unit: from byte 1000 with unit 512 the position becomes 512.
  sys::lseek(handle, old / unit * unit, SEEK_SET);
  return length / unit;
}

int64_t filepos(int handle, int unit) {
  if (unit <= 0) return -1;
  off_t at = sys::lseek(handle, 0, SEEK_CUR);
  if (at < 0) return -1;
  // Corrects the descriptor's offset by the buffer instead of settling, so read-ahead and pending
  // output stay in place. A descriptor at 65536 with 65000 bytes unread means the caller is at
  // 536.
  if (Stream* stream = streamof(handle)) {
    if (stream->mode == Stream::Mode::reading) at -= static_cast<off_t>(stream->end - stream->begin);
    if (stream->mode == Stream::Mode::writing) at += static_cast<off_t>(stream->end);
  }
  return at / unit;
}

int64_t fileseek(int handle, int unit, int64_t n) {
  // The division keeps n * unit below from overflowing.
  if (unit <= 0 || n < 0 || n > INT64_MAX / unit || !settle(handle)) {
    if (n < 0) errno = EINVAL;
    return -1;
  }
  off_t at = sys::lseek(handle, static_cast<off_t>(n * unit), SEEK_SET);
  if (at < 0) return -1;
  // After a seek the end has to be found anew; without this, fileread would keep returning -1.
  if (Stream* stream = streamof(handle)) stream->ended = false;
  return at / unit;
}

long fileread(int handle, void* buffer, long count) {
  if (count <= 0) return -1;
  Stream* stream = streamof(handle);
  char* out = static_cast<char*>(buffer);
  size_t want = static_cast<size_t>(count);
  if (stream == nullptr) {
    ssize_t got = sys::read(handle, out, want);
    // With errno 0 a caller can tell the end of the file from a failure, as both return -1.
    if (got == 0) errno = 0;
    return got > 0 ? static_cast<long>(got) : -1;
  }
  if (stream->mode == Stream::Mode::writing && !stream->flush()) return -1;
  if (stream->ended) {
    // One pass: what was appended to the file after its end was found is
    // not read, so a short last record stays the last.
    errno = 0;
    return -1;
  }
  stream->mode = Stream::Mode::reading;
  size_t done = 0;
  bool failed = false;
  // Short reads are continued until the count is met, the end is found or a read fails, so a pipe
  // may block here for the rest.
  while (done < want) {
    if (stream->begin == stream->end) {
      stream->begin = stream->end = 0;
      // The buffer is empty here, so a large remainder skips the copy. Of 200000 bytes wanted, if
      // the first read brings 150000, the last 50000 go through the buffer.
      if (want - done >= Stream::capacity) {
        ssize_t got = sys::read(stream->fd, out + done, want - done);
        failed = !stream->note(got >= 0);
        stream->ended = got == 0;
        if (got <= 0) break;
        done += static_cast<size_t>(got);
        continue;
      }
      ssize_t got = sys::read(stream->fd, stream->data.get(), Stream::capacity);
      failed = !stream->note(got >= 0);
      stream->ended = got == 0;
      if (got <= 0) break;
      stream->end = static_cast<size_t>(got);
    }
    size_t take = std::min(want - done, stream->end - stream->begin);
    std::memcpy(out + done, stream->data.get() + stream->begin, take);
    stream->begin += take;
    done += take;
  }
  if (done == 0) {
    // The end of the file is no error: it leaves the error number 0.
    if (!failed) errno = 0;
    return -1;
  }
  // Bytes copied before an end or a failure are still returned; a failure then shows only in
  // fileerror.
  return static_cast<long>(done);
}

long filewrite(int handle, const void* buffer, long count) {
  if (count <= 0) return -1;
  Stream* stream = streamof(handle);
  size_t size = static_cast<size_t>(count);
  if (stream == nullptr) return sys::writeall(handle, buffer, size) ? count : -1;
  // Moves the descriptor back over unread bytes, so the output lands at the caller's position.
  if (stream->mode == Stream::Mode::reading) stream->settle();
  stream->ended = false;
  stream->mode = Stream::Mode::writing;
  // With 60000 bytes pending, 10000 more would pass 65536: the 60000 are written out and the 10000
  // start the buffer again.
  if (stream->end + size > Stream::capacity) {
    if (!stream->flush()) return -1;
    // flush leaves the stream idle, and settling an idle stream discards its buffer, so the mode
    // must be set again before bytes are added.
    stream->mode = Stream::Mode::writing;
    if (size >= Stream::capacity) return stream->note(sys::writeall(stream->fd, buffer, size)) ? count : -1;
  }
  std::memcpy(stream->data.get() + stream->end, buffer, size);
  stream->end += size;
  // The bytes may still be only in the buffer; a failure to write them shows at a later flush.
  return count;
}

long blockwrite(int handle, int64_t block, const void* buffer, long count) {
  if (count <= 0 || fileseek(handle, 512, block) < 0) return -1;
  long put = filewrite(handle, buffer, count * 512);
  // Flushing at once lets the result speak for the system's write, not just for the copy into the
  // buffer.
  if (put < 0 || fileflush(handle) != 0) return -1;
  return put / 512;
}
