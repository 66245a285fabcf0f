#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "loader/handoff_block.h"
#include "platform/dos/dos.h"
#include "shell/menus/menu_records.h"
#include "tests/support/dialog_screen.h"
#include "tests/support/scratch_directory.h"

namespace korvane::testing {

// A shell screen whose drive C: is a scratch directory (with C:\WP and
// C:\DOCS in it, C:\ current), the loader's hand-off buffers found, the
// interpreter facts known, and a current menu set that the test fills.
class LaunchTest : public ::testing::Test {
 protected:
  explicit LaunchTest(platform::DosVersion version = {5, 0});
  ~LaunchTest() override;

  // A program item in the current set's main menu with `command` as its
  // command field.
  MenuItem* AddProgram(const char* name, const char* command);
  // An item of `type` named `name` (command items carry their keyword in
  // the name) appended to the list that `after` ends, or to the main menu.
  MenuItem* NewItem(uint16_t type, const char* name, const char* data = nullptr);
  // Runs `item` to its end: the answer, or -2 when it left the shell for a
  // command (the recovery point was reached with 2).
  int Run(MenuItem* item);

  // commandBuffer as text (length byte and carriage return checked).
  std::string CommandLeft();
  std::string CurrentDirectory();

  ScratchDirectory dir_;
  std::unique_ptr<DialogScreen> screen_;
  HandoffBlock handoff() const;

 private:
  platform::FarPtr handoffAddress_;
};

}  // namespace korvane::testing
