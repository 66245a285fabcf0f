#pragma once

#include <string>
#include <vector>

namespace platform {

// This host process's id: it tells apart the sessions that share a host
// directory, the temporary one.
int ThisHostProcess();

// A host process to run and wait for.
struct SpawnRequest {
  std::string program;                     // host path
  std::vector<std::string> arguments;      // argv, the program's name first
  std::vector<std::string> environment;    // "NAME=value"
  std::string directory;                   // empty: this process's
  std::vector<int> inherited_descriptors;  // made inheritable in the child
  std::vector<int> closed_descriptors;     // closed in the child
  // The child is given kDirectoryReportDescriptor, on which it may write the
  // directory it ends in (a host shell command does, see WithDirectoryReport).
  bool report_directory = false;
};

// How it ended. `start_error` is the host errno when it could not be
// started (then nothing else counts).
struct SpawnOutcome {
  int start_error = 0;
  bool signaled = false;
  int signal_number = 0;
  int exit_code = 0;
  // The directory the child reported (report_directory), without its line
  // end; empty when it reported none.
  std::string final_directory;
};

// The descriptor on which a child reports the directory it ends in. A host
// shell's redirections name single digits only.
constexpr int kDirectoryReportDescriptor = 9;

// Runs the process and waits for it. The child starts with every signal at
// its default action; this process ignores SIGINT while it waits, so that
// Ctrl-C at the terminal ends only the child.
SpawnOutcome SpawnAndWait(const SpawnRequest& request);

}  // namespace platform
