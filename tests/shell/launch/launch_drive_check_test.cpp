// A program directory on a diskette drive: the drive is checked before it
// is made current, with the prompts of a machine with one diskette drive.
#include <gtest/gtest.h>

#include <string>

#include "shell/launch/launch_directory.h"
#include "shell/services/dos_services.h"
#include "shell/services/shell_state.h"
#include "tests/support/dialog_screen.h"
#include "tests/support/scratch_directory.h"

namespace korvane {
namespace {

using testing::DialogScreen;
using testing::ScreenCells;

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// C: on a scratch directory and A:, the one diskette drive, with its door
// open.
class LaunchDriveCheckTest : public ::testing::Test {
 protected:
  LaunchDriveCheckTest() : screen_(Options()) {
    InstallHandlers();
    ReadCurrentPath();
  }
  ~LaunchDriveCheckTest() override {
    RestoreHandlers();
    LastDosError = 0;
  }

  platform::MachineOptions Options() const {
    platform::MachineOptions options;
    options.drives = "A=;C=" + dir_.path();
    options.host_directory = dir_.path();
    return options;
  }

  // The rows of the box that the user answered with input `index`.
  std::vector<std::string> BoxAt(size_t index) const {
    std::vector<std::string> rows;
    const ScreenCells& cells = screen_.InputScreens().at(index);
    for (int row = 0; row < 25; ++row) {
      const std::string text = Trimmed(DialogScreen::Text(cells, row));
      if (!text.empty() && text.find_first_not_of('_') != std::string::npos) rows.push_back(text);
    }
    return rows;
  }

  testing::ScratchDirectory dir_;
  DialogScreen screen_;
};

TEST_F(LaunchDriveCheckTest, ADriveThatIsNotReadyIsOfferedAgainUntilGivenUp) {
  screen_.Keys({key::kEnter, key::kEsc});
  EXPECT_FALSE(ChangeDriveAndDirectory("A:\\"));
  EXPECT_TRUE(screen_.AllInputTaken());
  const std::vector<std::string> expected = {"Error", "Drive A is not ready.",
                                             "Insert a diskette before proceeding.",
                                             "Press Escape to cancel.", "Press Enter to proceed."};
  EXPECT_EQ(BoxAt(0), expected);
  EXPECT_EQ(BoxAt(1), expected);
  EXPECT_EQ(std::string(TheShell().currentPath).substr(0, 3), "C:\\");
  EXPECT_EQ(GetCurrentDrive(), 2);
}

TEST_F(LaunchDriveCheckTest, TheOneDisketteDriveIsAskedForWhenItPlaysTheOtherLetter) {
  // Then B: is checked as any drive (here it fails, and the box is left
  // with Esc).
  screen_.Keys({key::kEnter, key::kEsc});
  EXPECT_FALSE(ChangeDriveAndDirectory("b:\\"));
  EXPECT_TRUE(screen_.AllInputTaken());
  const std::vector<std::string> expected = {"Directions", "Insert disk for drive B.",
                                             "Press Enter to proceed."};
  EXPECT_EQ(BoxAt(0), expected);
  EXPECT_EQ(GetCurrentDrive(), 2);
}

TEST_F(LaunchDriveCheckTest, ALetterWithoutADriveIsNotAValidDrive) {
  screen_.Keys({key::kEsc});
  EXPECT_FALSE(ChangeDriveAndDirectory("Q:\\WP"));
  const std::vector<std::string> expected = {"Error", "Q is not a valid drive.",
                                             "Press Escape to cancel."};
  EXPECT_EQ(BoxAt(0), expected);
}

}  // namespace
}  // namespace korvane
