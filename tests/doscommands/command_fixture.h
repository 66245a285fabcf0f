#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/drive_map.h"
#include "platform/machine.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace korvane::testing {

// The DOS commands run as programs of a machine of the test's own: C: is
// the scratch directory's `c`, A: (and B: when asked) a diskette image in
// it. A command runs as the current program with its tail; what it writes
// to its standard handles is the console's output, with CR LF as "\n".
class DosCommandTest : public ::testing::Test {
 protected:
  using Entry = int (*)(platform::Machine&);

  DosCommandTest();

  // Builds the machine. `diskettes` are appended to the drive map
  // ("A=...;B=..."), `environment` becomes the DOS environment.
  void Boot(const std::string& diskettes = "", std::vector<std::string> environment = {},
            TestMemory memory = TestMemory::kPrivate);
  // A freshly formatted image file in the scratch directory.
  std::string MakeDiskette(const std::string& name,
                           platform::DisketteType type = platform::DisketteType::k1440K);

  // Runs a command with `tail` after queueing `keys` (each character typed,
  // "\r" is Enter); its exit code.
  int Run(Entry entry, std::string_view tail, std::string_view keys = "");
  std::string output() const;

  // The host's FAT tools on an image: fsck.fat's report when it finds
  // something to mend (empty when clean), and an mtools command's output.
  std::string Fsck(const std::string& image) const;
  std::string Mtools(const std::string& tool, const std::vector<std::string>& arguments) const;
  bool HaveTools() const;

  std::string C(const std::string& relative) const { return scratch_.PathOf("c/" + relative); }
  std::string HostBytes(const std::string& path) const;

  ScratchDirectory scratch_;
  std::unique_ptr<TestMachine> machine_;
  uint16_t psp_ = 0;
};

}  // namespace korvane::testing
