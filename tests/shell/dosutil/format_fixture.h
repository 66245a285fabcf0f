#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/support/dialog_screen.h"
#include "tests/support/scratch_directory.h"

namespace korvane::testing {

// The shell on a machine whose A: holds the image A.IMG of a scratch
// directory (blank until formatted), with the drive type and the track
// faults given, and a mouse when asked for.
class FormatTest : public ::testing::Test {
 protected:
  explicit FormatTest(const std::string& type = "1.44M", const std::string& faults = "",
                      const std::string& drive_a = "", bool mouse = false);
  ~FormatTest() override;

  platform::MachineOptions Options(const std::string& type, const std::string& faults,
                                   const std::string& drive_a, bool mouse);
  std::string ImagePath() const { return dir_.PathOf("A.IMG"); }
  std::vector<uint8_t> Image() const;

  // The first screen seen at a wait with `text` on it, or null.
  const ScreenCells* FirstShowing(const std::string& text) const;

  ScratchDirectory dir_;
  DialogScreen screen_;
};

// fsck.fat's findings on an image (empty when it finds nothing to mend,
// beyond the missing label of a boot sector without the extended record),
// or "skipped" when the tool is not installed.
std::string FsckFindings(const std::string& image);

}  // namespace korvane::testing
