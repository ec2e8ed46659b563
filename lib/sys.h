// The operating-system calls that the library stands on. Every file, directory
// and console operation of the four programs goes through these functions, so
// this file is the one place where the DOS services are stood in for by POSIX
// and the one seam where tests can make a call fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace sys {

// Turns every backslash of a DOS-style path into a slash.
std::string hostpath(std::string_view path);

int open(const std::string& path, int flags, mode_t mode = 0666);
int close(int fd);
ssize_t read(int fd, void* buffer, size_t count);
ssize_t write(int fd, const void* buffer, size_t count);
ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset);
off_t lseek(int fd, off_t offset, int whence);
int unlink(const std::string& path);
int rename(const std::string& from, const std::string& to);
int fsync(int fd);
int dup(int fd);

// Writes all of `count` bytes to `fd`, retrying after EINTR and short writes.
// Returns false (errno set) when the system refuses.
bool writeall(int fd, const void* buffer, size_t count);

// Fault injection for tests, built only where TARVO_FAULT_SEAM is defined
// (the tests and the copies of the programs that they run; the installed
// programs have none): the environment variable TARVO_FAULT holds
// "write:N:ERRNO", "read:N:ERRNO" or "fsync:N:ERRNO" (N counts calls from 1).
// The Nth such call on a file descriptor above 2 fails with that errno. Read
// once, at the first call. With TARVO_FAULT_COUNT set, the program writes
// "reads=R writes=W fsyncs=F" to standard error at its end, so that a test
// can aim at the last call.
struct Faults {
  enum class Op { none, read, write, fsync };
  Op op = Op::none;
  long at = 0;
  int error = 0;
};
Faults parsefaults(const char* spec);

}  // namespace sys
