#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace korvane::testing {

// KORVANE.EXE of an installed system in `directory` (drive C:), running in
// an 80 x 25 pseudo-terminal of its own as xterm-256color, for benchmarks
// that measure what the terminal gets. `master` is -1 when it could not start.
class TerminalRun {
 public:
  explicit TerminalRun(const std::string& directory);
  ~TerminalRun();
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  int master() const { return master_; }

  // Reads what the terminal gets until it has been quiet for `quiet_ms`:
  // the bytes read, and when the last of them came.
  size_t ReadUntilQuiet(int quiet_ms, std::chrono::steady_clock::time_point* last = nullptr);

 private:
  pid_t child_ = -1;
  int master_ = -1;
};

}  // namespace korvane::testing
