#include "spool/printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "lib/sys.h"
#include "spool/devicewait.h"

namespace printer {

int open(const std::string& path) { return sys::open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK); }

void close(int fd) {
  if (fd >= 0) sys::close(fd);
}

void initialise(int fd) { ioctl(fd, LPRESET); }

bool print(int fd, unsigned char byte) { return ::write(fd, &byte, 1) == 1; }

void awaitready(int fd, std::chrono::milliseconds timeout) { device::await(fd, POLLOUT, timeout); }

}  // namespace printer
