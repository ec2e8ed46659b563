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
#include <csignal>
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
int mkdirat(int dir, const std::string& name, mode_t mode);
// Removes the empty directory `name` of `dir`.
int rmdirat(int dir, const std::string& name);
int renameat(int fromdir, const std::string& from, int todir, const std::string& to);
// Swaps the two names (both must exist) in one step; -1 with errno (EINVAL
// where the file system cannot) otherwise.
int exchangeat(int fromdir, const std::string& from, int todir, const std::string& to);
int linkat(int fromdir, const std::string& from, int todir, const std::string& to, int flags);
int fsync(int fd);
// Asks the system to start writing the data of the file `fd` to disk, and
// returns at once; errno stays as it was, whatever the answer (a pipe or a
// terminal refuses).
void startwriteback(int fd);
int dup(int fd);
int stat(const std::string& path, struct stat& info);
int fstat(int fd, struct stat& info);
int fstatat(int dir, const std::string& name, struct stat& info, int flags);
int fchmod(int fd, mode_t mode);
int fchown(int fd, uid_t owner, gid_t group);
int ftruncate(int fd, off_t length);
// Clears O_NONBLOCK of a descriptor opened with the status flags `flags`
// (those of open(); the access mode and the flags that open alone takes
// count for nothing here).
int setblocking(int fd, int flags);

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

// Makes SIGINT, SIGTERM and SIGHUP remove every armed file (below) before
// the program ends with the signal as before. A signal that is ignored when
// this is called stays ignored. The handlers are the process's for good, so
// only a program calls this, in its main (or a host of the library that asks
// for it): arming alone changes no signal handling.
void removeonendingsignals();

// Arms the removal of the file `name` of the directory open as `dir` (a
// temporary file with a name) by the handlers of removeonendingsignals, or,
// with `directory`, of that empty directory: the handlers remove every armed
// file before any armed directory, so a directory that holds only armed
// files goes too. Call it only between holdsignals(true) and
// holdsignals(false). Returns the arming, for keeponsignal, or -1 (nothing
// armed) when too many names are armed at once or the name is too long.
int removeonsignal(int dir, const std::string& name, bool directory = false);
// Disarms what removeonsignal armed; -1 does nothing. Safe at any time.
void keeponsignal(int arming);

// Holds SIGINT, SIGTERM and SIGHUP back on this thread (true) or lets them
// come again (false): for the moment between making a named file and arming
// its removal. While any thread holds them, a handler that runs on another
// thread waits for it to let go before it removes the armed files, so a file
// made there is armed and removed too. holdsignals(true) returns false, and
// nothing may be made, once such a handler has begun: the program is ending.
bool holdsignals(bool hold);
// Says that the calling thread keeps SIGINT, SIGTERM and SIGHUP blocked
// until it ends (a worker started under EndingSignalsBlocked):
// holdsignals() then leaves its mask as it is, and only counts it in.
void endingsignalsblockedforgood();

// Blocks SIGINT, SIGTERM and SIGHUP for good in the calling thread (and so
// in every thread it starts from now on), undone by the destructor: a pool
// starts its workers under this, so that the ending signals are taken only
// by the thread that shows the run.
class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked();
  ~EndingSignalsBlocked();
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

 private:
  sigset_t before_;  // the thread's mask before
};

// True when `fd` is a terminal.
bool isterminal(int fd);

// True when the file system of the open file or directory `fd` keeps its
// files in memory only (tmpfs, ramfs): bringing a file to disk there waits
// for nothing.
bool inmemory(int fd);

// How many more descriptors the process may open now: its limit
// (RLIMIT_NOFILE) less those open. A large number where there is no limit.
long descriptorsleft();

// Fault injection for tests, built only where TARVO_FAULT_SEAM is defined
// (the tests and the copies of the programs that they run; the installed
// programs have none): the environment variable TARVO_FAULT holds
// "write:N:ERRNO", "read:N:ERRNO", "fsync:N:ERRNO", "close:N:ERRNO",
// "tmpfile:N:ERRNO" or "flink:N:ERRNO" (N counts calls from 1). The Nth
// such call on a file descriptor above 2 fails with that errno; a close
// that fails has closed the descriptor all the same, as the system's does;
// a tmpfile call is an open of a nameless file (O_TMPFILE), so
// "tmpfile:1:95" makes a program behave as on a file system without them;
// a flink call links a descriptor's file to a name through the descriptor
// itself (AT_EMPTY_PATH), so "flink:all:2" makes a program behave as on a
// system that allows that only to a privileged process. Up to four faults
// may be given, separated by commas ("tmpfile:1:95,fsync:1:5"). N may be
// "all": every such call fails ("tmpfile:all:95" for a whole file system
// without nameless files); only faults at a counted call make a batch run
// on one worker. Read once, at the first call.
// With TARVO_FAULT_COUNT set, the program writes "reads=R writes=W fsyncs=F
// closes=C" to standard error at its end, so that a test can aim at the
// last call.
struct Faults {
  enum class Op { none, read, write, fsync, close, tmpfile, flink };
  Op op = Op::none;
  long at = 0;  // the call that fails, counted from 1; -1 for every call
  int error = 0;
};
// The first fault of `spec` (up to its end or a comma).
Faults parsefaults(const char* spec);

// True when TARVO_FAULT plans a fault at a counted call (never without the
// seam).
bool faultsplanned();

}  // namespace sys
