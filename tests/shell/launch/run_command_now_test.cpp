// Commands run at once through the command interpreter, the shell staying.

#include <gtest/gtest.h>

#include <string>

#include "shell/launch/interpreter.h"
#include "shell/launch/launch.h"
#include "shell/services/dos_services.h"
#include "shell/services/shell_state.h"
#include "shell/ui/key_codes.h"
#include "tests/support/dialog_screen.h"
#include "tests/support/scratch_directory.h"

namespace korvane {
namespace {

using testing::DialogScreen;

bool SeenOnScreen(DialogScreen& screen, const std::string& text) {
  for (const testing::ScreenCells& cells : screen.Snapshots()) {
    for (int row = 0; row < 25; ++row) {
      if (DialogScreen::Text(cells, row).find(text) != std::string::npos) return true;
    }
  }
  return false;
}

// A shell screen on a machine whose COMSPEC is `comspec`, with drive C: the
// host's root so that the host shell has a DOS path.
struct CommandScreen {
  explicit CommandScreen(const std::string& comspec) : screen(Options(comspec)) {
    InstallHandlers();
    FindInterpreter();
    ReadCurrentPath();
  }
  ~CommandScreen() { RestoreHandlers(); }
  static platform::MachineOptions Options(const std::string& comspec) {
    platform::MachineOptions options;
    options.drives = "C=/";
    options.environment = {"COMSPEC=" + comspec};
    return options;
  }
  DialogScreen screen;
};

TEST(RunCommandNowTest, ACommandThatCannotStartIsReported) {
  CommandScreen shell("C:\\NO\\SUCH.COM");
  shell.screen.Keys({key::kEsc});
  TheShell().clockSuspended = false;
  RunCommandNow("true");
  EXPECT_TRUE(SeenOnScreen(shell.screen, "Korvane can't execute that command."));
  EXPECT_TRUE(shell.screen.AllInputTaken());
  EXPECT_FALSE(TheShell().clockSuspended);
}

TEST(RunCommandNowTest, ACommandThatEndsNormallyShowsNothing) {
  CommandScreen shell("/bin/sh");
  ASSERT_NE(Interpreter().comspec, nullptr);
  TheShell().clockSuspended = true;
  RunCommandNow("exit 3");
  EXPECT_TRUE(shell.screen.Snapshots().empty());
  EXPECT_TRUE(TheShell().clockSuspended);
  EXPECT_EQ(LastDosError, 0);
}

// A command that Ctrl-C ended (SIGINT on the host) is told in an Error box.
TEST(RunCommandNowTest, ACommandEndedByCtrlCIsReported) {
  CommandScreen shell("/bin/sh");
  shell.screen.Keys({key::kEsc});
  RunCommandNow("kill -INT $$");
  EXPECT_TRUE(SeenOnScreen(shell.screen, "Command terminated at your request."));
  EXPECT_TRUE(shell.screen.AllInputTaken());
}

}  // namespace
}  // namespace korvane
