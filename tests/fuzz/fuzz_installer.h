#pragma once

#include <string>

#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace korvane::fuzz {

// A machine on which the installer is the running program, with its heap,
// drive C: a scratch directory (the current directory) and the end of the
// queued keys ending the operation instead of the process (InputUsedUp).
class InstallerAtWork {
 public:
  InstallerAtWork();
  // Queues the characters of `keys` and then the end of input.
  void Queue(const std::string& keys);

  testing::ScratchDirectory dir_;
  testing::TestMachine machine_;
};

}  // namespace korvane::fuzz
