// File I/O. Every open is binary; failures come back as -1 (for handles,
// counts and positions) or 0 (for yes/no operations) with errno set.
//
// A translation sees a file only as a File: a DiskFile over an open
// descriptor, or a MemoryFile. Reads and writes of a DiskFile are buffered,
// so callers may move a few bytes at a time without a system call each; the
// buffer is flushed before any seek, length query, read after write, commit
// and close. The handle API below (fileopen, fileread, ...) is a table of
// DiskFiles, one per open descriptor.
//
// Paths are DOS-style (a backslash separates directories as a slash does)
// unless a function says it takes a path in the system's form: one that
// hostpath or hostjoin made, used as it stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class File {
 public:
  virtual ~File() = default;
  // Transfer up to `count` bytes at the current position. Return the number
  // moved, or -1 when nothing was moved: at the end of the file (errno 0)
  // or on a failure. A read that found the end of the file is the last:
  // later reads find the end again (even if the file has grown meanwhile)
  // until a seek or a write moves the file on.
  virtual long read(void* buffer, long count) = 0;
  virtual long write(const void* buffer, long count) = 0;
  // Length in units of `unit` bytes (truncated), or -1. The position is
  // left at (old position / unit) * unit bytes. A FIFO or pipe, whose
  // length is not known, has the length 0.
  virtual int64_t length(int unit) = 0;
  // Current position in units of `unit` bytes, or -1.
  virtual int64_t position(int unit) = 0;
  // Moves to byte n * unit and returns the new position in units, or -1.
  virtual int64_t seek(int unit, int64_t n) = 0;
  // Writes pending output: 0, or -1 with errno.
  virtual int flush() = 0;
  // Writes pending output and brings the file's entry up to date while the
  // file stays open: 1, or 0 with errno.
  virtual int commit() = 0;
  // The error number of the first read or write that failed, or 0: tells a
  // reader that took a failed read for the end apart from one at the end.
  virtual int error() const = 0;
  // True for a FIFO or pipe, whose length is not known: it is read to its
  // end.
  virtual bool streamed() { return false; }
};

// A file open on a descriptor, which it owns: it is closed (after pending
// output is written) when the DiskFile goes. Every few megabytes of output
// it asks the system to start writing the file's data to disk (a request
// only, whose answer changes nothing), so that a sync at its end has little
// left to wait for.
class DiskFile final : public File {
 public:
  explicit DiskFile(int fd);
  ~DiskFile() override;
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;

  long read(void* buffer, long count) override;
  long write(const void* buffer, long count) override;
  int64_t length(int unit) override;
  int64_t position(int unit) override;
  int64_t seek(int unit, int64_t n) override;
  int flush() override;
  int commit() override;
  int error() const override { return error_; }
  bool streamed() override;
  int fd() const { return fd_; }

  // Writes pending output and brings the file's data to disk: 0, or -1.
  int sync();
  // Writes pending output and closes the descriptor, both checked: 0, or -1
  // with errno. Nothing more can be done with the file.
  int finish();

 private:
  enum class Mode { idle, reading, writing };
  static constexpr size_t capacity = 64 * 1024;
  // Output written since the system was last asked to start writing the
  // file's data to disk.
  static constexpr size_t writebackstep = 8 * 1024 * 1024;

  bool writeout();
  void startwriteback(size_t written);
  bool note(bool ok);
  bool settle();

  int fd_;
  int error_ = 0;       // of the first failed read or write
  bool ended_ = false;  // a read found the end of the file
  Mode mode_ = Mode::idle;
  // While reading, the bytes read ahead of the caller, [begin_, end_); while
  // writing, the output not yet written, [0, end_).
  size_t begin_ = 0;
  size_t end_ = 0;
  size_t unflushed_ = 0;
  std::unique_ptr<char[]> data_{new char[capacity]};
};

// A file in memory: its bytes and a position. Nothing fails.
class MemoryFile final : public File {
 public:
  explicit MemoryFile(std::string bytes = {}) : bytes_(std::move(bytes)) {}

  long read(void* buffer, long count) override;
  long write(const void* buffer, long count) override;
  int64_t length(int unit) override;
  int64_t position(int unit) override;
  int64_t seek(int unit, int64_t n) override;
  int flush() override { return 0; }
  int commit() override { return 1; }
  int error() const override { return 0; }

  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

inline constexpr int notopen = -1;

// The DiskFile of an open handle, or null.
DiskFile* diskfile(int handle);

// 1 if `path` is not empty and names a file that is not a directory (a
// regular file, a device, a FIFO), else 0. Asks the system without opening
// the file, so a FIFO's writer is not disturbed.
int fileexists(const std::string& path);
int hostexists(const std::string& host);

// 1 when two paths in the system's form name one existing file (the same
// device and inode: also two spellings of one name, and links), else 0.
int hostsame(const std::string& a, const std::string& b);
// The same, for a file `a` looked up already.
int hostsame(const struct stat& a, const std::string& b);

// The path in the system's form of the file `name` of the directory `dir`:
// `dir` is a DOS-style directory prefix (normalised with dirnormal; a drive
// alone stands for the current directory, as for the directory search), and
// `name` is one file name as the directory search delivered it, kept as it
// is stored: a backslash or colon in it is part of the name.
std::string hostjoin(const std::string& dir, const std::string& name);

// Opens an existing file: mode 0 read, 1 write, 2 read and write. Returns the
// handle, positioned at byte 0, or -1. A FIFO opened for reading waits for
// its writer.
int fileopen(const std::string& path, int mode);

// Options of hostopen.
inline constexpr int openregular = 1;  // only a regular file, opened without waiting

// fileopen for a path in the system's form. With `openregular` a file that
// is not a regular file (a FIFO, a device) is refused (EINVAL) without
// being waited for or read.
int hostopen(const std::string& host, int mode, int options = 0);

// Takes an open descriptor as a handle of this layer, buffered like one that
// fileopen opened. Returns the handle.
int fileadopt(int fd);

// 1 when the handle's file is a regular file, else 0.
int fileregular(int handle);

// Takes a write lock on the whole file of the handle without waiting; the
// lock goes with the close. 1 on success, 0 when another process holds a
// lock on the file (or the system refuses).
int filelock(int handle);

// Creates `path` (or truncates it) with `blocks` 512-byte blocks of zeros.
// Returns 1 or 0; a failed create leaves no file behind.
int filecreate(const std::string& path, int blocks);

// Closes the handle if it is above 2 and sets it to -1. Pending output is
// written first; use fileflush to learn whether that succeeded.
void fileclose(int& handle);

// Writes pending output and asks the system to bring the file's entry up to
// date while the handle stays open. 1 on success, else 0.
int filecommit(int handle);

// Writes pending output of the handle. Returns 0 on success, -1 on failure.
int fileflush(int handle);

// Writes pending output and brings the file's data to disk. 0 or -1.
int filesync(int handle);

// Writes pending output and closes the handle, both checked: 0 on success,
// -1 (errno set) when either failed. The handle is closed and set to -1 in
// every case; a standard handle (0 to 2) is left open, as by fileclose.
int filefinish(int& handle);

// The error number of the first read or write of the handle that failed, or
// 0. A reader that takes a failed read for the end of the file (as the file
// layer's callers do) can be told apart from one that reached the end.
int fileerror(int handle);

// Deletes the file. 1 on success, else 0.
int filedelete(const std::string& path);

// Length in units of `unit` bytes (truncated), or -1. The position is left at
// (old position / unit) * unit bytes. A FIFO or pipe, whose length is not
// known, has the length 0.
int64_t filelength(int handle, int unit);

// Current position in units of `unit` bytes, or -1.
int64_t filepos(int handle, int unit);

// Moves to byte n * unit and returns the new position in units, or -1.
int64_t fileseek(int handle, int unit, int64_t n);

// Transfer up to `count` bytes at the current position. Return the number
// moved, or -1 when nothing was moved (end of file or failure). A read that
// found the end of the file is the last: later reads find the end again
// (even if the file has grown meanwhile) until fileseek or a write moves
// the handle on.
long fileread(int handle, void* buffer, long count);
long filewrite(int handle, const void* buffer, long count);

// Positions at byte block * 512 and writes count * 512 bytes from `buffer`;
// returns the number of whole blocks written or -1.
long blockwrite(int handle, int64_t block, const void* buffer, long count);
