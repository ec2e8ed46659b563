// Waiting on a port's device without spinning. A driver that finds its device
// not ready waits here before it tries again.
#pragma once

#include <chrono>

namespace device {

using std::chrono::milliseconds;

// How long one wait lasts at most before the caller looks at the device again.
inline constexpr milliseconds longwait{200};

// Waits until `fd` signals one of the poll `events` or `timeout` has passed.
// A wait that ends at once, although the caller has just found the device
// not ready, is stretched to a short pause: a printer that is off line still
// claims to be writable and a device that has hung up signals an error at
// every poll, and offering them a byte again and again must cost no CPU.
void await(int fd, short events, milliseconds timeout = longwait);

// Stretches a wait that began at `start` and has just ended to the short
// pause if it took no time at all (see await).
void pace(std::chrono::steady_clock::time_point start);

// The short pause itself, for conditions that cannot be polled (a modem line).
void pause();

}  // namespace device
