/*
 * Reads the host's monotonic and wall clocks and sleeps in real time.
 */
#include "platform/frontend/host_clock.h"

#include <time.h>

#include <cerrno>

namespace platform {

uint64_t HostClock::MonotonicMilliseconds() const {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec / 1000000);
}

int64_t HostClock::UnixSeconds() const {
  return static_cast<int64_t>(time(nullptr));
}

void HostClock::Sleep(unsigned milliseconds) {
  timespec wait{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000L};
  // On a signal nanosleep stores the time left in `wait`, so a retry sleeps for the remainder, not
  // the full time.
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

}  // namespace platform
