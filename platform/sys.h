// The operating-system calls that the library stands on. Every file, directory
// and console operation of the four programs goes through these functions, so
// this file is the one place where the DOS services are stood in for by POSIX
// and the one seam where tests can make a call fail.
//
// Paths given to these functions are in the system's form and are used as
// they stand: the file layer turns the DOS-style names of the programs into
// that form (hostpath) before it calls them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace sys {

// Turns every backslash of a DOS-style path into a slash.
std::string hostpath(std::string_view path);

// Each retried after EINTR; each opened descriptor is closed on exec.
int open(const std::string& path, int flags, mode_t mode = 0666);
int openat(int dir, const std::string& name, int flags, mode_t mode = 0666);
int close(int fd);
ssize_t read(int fd, void* buffer, size_t count);
ssize_t write(int fd, const void* buffer, size_t count);
ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset);
off_t lseek(int fd, off_t offset, int whence);
int unlink(const std::string& path);
int unlinkat(int dir, const std::string& name);
int renameat(int fromdir, const std::string& from, int todir, const std::string& to);
int linkat(int fromdir, const std::string& from, int todir, const std::string& to, int flags);
int fsync(int fd);
int dup(int fd);
int stat(const std::string& path, struct stat& info);
int fstat(int fd, struct stat& info);
int fstatat(int dir, const std::string& name, struct stat& info, int flags);
int fchmod(int fd, mode_t mode);
int fchown(int fd, uid_t owner, gid_t group);
int ftruncate(int fd, off_t length);
// Clears O_NONBLOCK of an open descriptor.
int setblocking(int fd);

// Takes a write lock on the whole file without waiting. False (errno EAGAIN
// or EACCES) when another process holds a lock on it.
bool trylock(int fd);

// Writes all of `count` bytes to `fd`, retrying after EINTR and short writes.
// Returns false (errno set) when the system refuses.
bool writeall(int fd, const void* buffer, size_t count);

// The start of every program: opens /dev/null on each of the descriptors 0,
// 1 and 2 that is closed, so that no file the program opens takes their
// numbers and no message lands in a file, and ignores SIGPIPE, so that a
// console or device without a reader makes a write fail instead of ending
// the program.
void standardstreams();

// Arms the removal of the file `name` of the directory open as `dir` (a
// temporary file with a name): while armed, SIGINT, SIGTERM and SIGHUP first
// remove every armed file, then end the program with the signal as before.
// A signal that was ignored when the program started stays ignored. Returns
// the arming, for keeponsignal, or -1 (nothing armed) when too many files
// are armed at once or the name is too long.
int removeonsignal(int dir, const std::string& name);
// Disarms what removeonsignal armed; -1 does nothing.
void keeponsignal(int arming);

// Holds SIGINT, SIGTERM and SIGHUP back (true) or lets them come (false):
// for the moment between making a named file and arming its removal.
void holdsignals(bool hold);

// Fault injection for tests, built only where TARVO_FAULT_SEAM is defined
// (the tests and the copies of the programs that they run; the installed
// programs have none): the environment variable TARVO_FAULT holds
// "write:N:ERRNO", "read:N:ERRNO", "fsync:N:ERRNO", "close:N:ERRNO" or
// "tmpfile:N:ERRNO" (N counts calls from 1). The Nth such call on a file
// descriptor above 2 fails with that errno; a close that fails has closed
// the descriptor all the same, as the system's does; a tmpfile call is an
// open of a nameless file (O_TMPFILE), so "tmpfile:1:95" makes a program
// behave as on a file system without them. Up to four faults may be given,
// separated by commas ("tmpfile:1:95,fsync:1:5"). Read once, at the first
// call.
// With TARVO_FAULT_COUNT set, the program writes "reads=R writes=W fsyncs=F
// closes=C" to standard error at its end, so that a test can aim at the
// last call.
struct Faults {
  enum class Op { none, read, write, fsync, close, tmpfile };
  Op op = Op::none;
  long at = 0;
  int error = 0;
};
// The first fault of `spec` (up to its end or a comma).
Faults parsefaults(const char* spec);

// True when TARVO_FAULT plans a fault (never without the seam).
bool faultsplanned();

}  // namespace sys
