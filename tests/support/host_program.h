#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvane::testing {

// How a built program is started by a test: its arguments, the directory it
// starts in and its environment (the test's own, with `environment` set over
// it; a value of nullopt removes the variable).
struct HostRun {
  std::string program;
  std::vector<std::string> arguments;
  std::string directory;
  std::map<std::string, std::optional<std::string>> environment;
  int timeout_seconds = 30;
};

// What the program did: its exit code (-1 if it was killed or timed out)
// and everything it wrote to standard output and standard error.
struct HostRunResult {
  int exit_code = -1;
  std::string output;
};

HostRunResult RunHostProgram(const HostRun& run);

}  // namespace korvane::testing
