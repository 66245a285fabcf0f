#pragma once

#include <gtest/gtest.h>

#include <string>

#include "shell/services/dos_services.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace korvane::testing {

// A machine whose drive C: is a scratch directory (current directory at its
// root), with the shell's handlers installed and its working state reset.
class ServiceTest : public ::testing::Test {
 protected:
  explicit ServiceTest(const std::string& extra_drives = "", platform::DosVersion version = {5, 0})
      : machine_(Options(extra_drives, version)) {
    ClearWorkingData();
    InstallHandlers();
  }
  ~ServiceTest() override { RestoreHandlers(); }

  platform::MachineOptions Options(const std::string& extra_drives, platform::DosVersion version) {
    platform::MachineOptions options;
    options.drives = extra_drives + "C=" + dir_.path();
    options.host_directory = dir_.path();
    options.program_directory = dir_.path();
    options.dos_version = version;
    return options;
  }

  ScratchDirectory dir_;
  TestMachine machine_;
};

}  // namespace korvane::testing
