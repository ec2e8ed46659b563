#include "spool/printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sys.h"
#include "spool/devicewait.h"

namespace printer {

int open(const std::string& path) {
  int fd = sys::open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK);
  // A regular file stands for the printer in a dry run: it gets what was
  // sent and nothing of what it held before.
  struct stat info;
  if (fd >= 0 && sys::fstat(fd, info) == 0 && S_ISREG(info.st_mode)) sys::ftruncate(fd, 0);
  return fd;
}

void close(int fd) {
  if (fd >= 0) sys::close(fd);
}

void initialise(int fd) { ioctl(fd, LPRESET); }

bool print(int fd, unsigned char byte) { return ::write(fd, &byte, 1) == 1; }

void awaitready(int fd, std::chrono::milliseconds timeout) { device::await(fd, POLLOUT, timeout); }

}  // namespace printer
