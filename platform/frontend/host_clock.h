#pragma once

#include "platform/frontend/console.h"

namespace platform {

// The host's clocks: monotonic time for the BIOS ticks, wall time for DOS.
class HostClock : public Clock {
 public:
  uint64_t MonotonicMilliseconds() const override;
  int64_t UnixSeconds() const override;
  void Sleep(unsigned milliseconds) override;
};

}  // namespace platform
