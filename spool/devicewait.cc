#include "spool/devicewait.h"

#include <poll.h>
#include <thread>

namespace device {

namespace {

using clock = std::chrono::steady_clock;

// A wait shorter than `instant` ended at once; the pause lasts `shortpause`.
constexpr auto instant = std::chrono::milliseconds(1);
constexpr auto shortpause = std::chrono::milliseconds(10);

}  // namespace

void pause() { std::this_thread::sleep_for(shortpause); }

void pace(clock::time_point start) {
  if (clock::now() - start < instant) pause();
}

void await(int fd, short events, milliseconds timeout) {
  auto start = clock::now();
  pollfd watched{fd, events, 0};
  poll(&watched, 1, static_cast<int>(timeout.count()));
  pace(start);
}

}  // namespace device
