#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "loader/handoff_block.h"
#include "shell/ui/key_codes.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_machine.h"

namespace korvane::testing {

// Whole runs of the shell in this process, as the loader starts it: drive
// C: is a scratch directory holding the shell's configuration and help file
// in the program directory (C:\ unless a test moves it), the loader's
// buffers lie in the memory chain, and every screen shown is kept.
class ShellStartTest : public ::testing::Test {
 protected:
  ShellStartTest();
  ~ShellStartTest() override;

  // Writes the menu set that `description` describes (the menu set
  // compiler's form) as `dos_name` in the host folder `folder` of C: ("" is
  // the root), before Boot or between runs.
  void WriteSet(const std::string& folder, const std::string& dos_name,
                const std::string& description);
  // Builds the machine with the current directory in `current_folder` and
  // the shell at `shell_path`.
  void Boot(const std::string& current_folder = "",
            const std::string& shell_path = "C:\\KORVANE.OVL");
  // Puts `name` into menuSetName, as the loader does with its command line.
  void SetLoaderName(const std::string& name);

  // Queues keys for the next run; the run ends as after Alt-X when they are
  // used up.
  void Keys(std::initializer_list<KeyCode> keys);
  // Queues the characters of `text` as keys, one after another.
  void Type(const std::string& text);
  // A moment in which nothing is typed: a key queued after it is not
  // thrown away as typed ahead by a wait that drops those (the pause line).
  void Pause();
  // One run of KORVANE.OVL; its exit code. A run that ended because its
  // keys were used up leaves the machine's input ended: later runs of the
  // same Boot read no keys (after a run that left for a program they do).
  int RunShell();
  // Starts the shell without the hand-off marker.
  int RunShellByHand();

  // Whether any screen shown since Boot had `text` on a row, and the last
  // screen shown as rows of text and of attributes.
  bool Shown(const std::string& text) const;
  std::string LastRow(int row) const;
  std::string LastAttributes(int row) const;

  HandoffBlock handoff() const;
  TestMachine& machine() { return *machine_; }

  ScratchDirectory dir_;
  // Further drives for Boot, as the drive map writes them (";D=/path").
  std::string moreDrives_;
  // The host environment for Boot ("PATH=/usr/bin"); empty unless set.
  std::vector<std::string> environment_;
  std::unique_ptr<TestMachine> machine_;

 private:
  // Frees every block that the program at `psp` owns, as its end does.
  void FreeProgramMemory(uint16_t psp);

  platform::FarPtr handoffAddress_;
  char loaderName_[kCommandTailNameSize + 1] = {};
};

}  // namespace korvane::testing
