// The DOS window of the installed shell in a real terminal (a tmux pane):
// a command typed in its field runs on the terminal, its output stays above
// the pause line, and the window comes back where the command left off.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/host_program.h"
#include "tests/support/installed_system.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"
#include "tools/menuset/menu_set_output.h"

namespace korvane {
namespace {

using testing::JoinRows;
using testing::PaneRows;
using testing::ScratchDirectory;
using testing::TmuxSession;

constexpr int kStepMs = 10000;

bool StartsWith(const std::string& row, const std::string& text) {
  return row.rfind(text, 0) == 0;
}

// The row of the terminal's history and screen, counted from the row where
// `echo` starts, that holds the first output of the command run after it,
// or -1. The pause line must come after it.
int OutputRowAfterEcho(const PaneRows& history, const std::string& echo,
                       const std::string& output) {
  for (size_t start = 0; start < history.size(); ++start) {
    if (!StartsWith(history[start], echo)) continue;
    for (size_t row = start + 1; row < history.size(); ++row) {
      if (history[row] != output) continue;
      for (size_t pause = row + 1; pause < history.size(); ++pause) {
        if (StartsWith(history[pause], "Press any key to return to Korvane")) {
          return static_cast<int>(row - start);
        }
      }
    }
  }
  return -1;
}

// The distribution installed in a scratch directory, which is drive C:.
class InstalledDosWindow : public ::testing::Test {
 protected:
  InstalledDosWindow() {
    testing::InstallSystem(dir_);
    std::vector<std::string> errors;
    EXPECT_TRUE(WriteMenuSetFile(dir_.path(), "KORVANE.SET", "program Only = ,N,true\n", "test set",
                                 errors));
  }

  std::map<std::string, std::optional<std::string>> Environment() const {
    return {{"KORVANE_DRIVES", "C=" + dir_.path()}, {"KORVANE_FRONTEND", std::nullopt},
            {"KORVANE_KEYS", std::nullopt},         {"KORVANE_KEYS_FD", std::nullopt},
            {"KORVANE_SCREEN", std::nullopt},       {"COMSPEC", std::nullopt}};
  }

  ScratchDirectory dir_;
};

TEST_F(InstalledDosWindow, ATypedCommandRunsOnTheTerminalAndTheWindowComesBack) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const ScratchDirectory& dir = dir_;
  TmuxSession session("cd '" + dir.path() + "' && ./KORVANE.EXE", 80, 25, Environment());
  ASSERT_TRUE(session.started());
  PaneRows last;
  ASSERT_TRUE(session.WaitForText("Alt-X Exit", kStepMs, &last)) << JoinRows(last);

  // Alt-W: the window, with the shipped reference of the first command.
  ASSERT_TRUE(session.SendKeys({"M-w"}));
  ASSERT_TRUE(session.WaitForText("Current path is C:\\", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.WaitForText("external command", kStepMs, &last)) << JoinRows(last);
  EXPECT_NE(JoinRows(last).find("Command: Attrib"), std::string::npos) << JoinRows(last);

  ASSERT_TRUE(session.SendText("mkdir made && cd made && echo typed-in-the-window"));
  ASSERT_TRUE(session.WaitForText("Command: mkdir made", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("Press any key to return to Korvane", kStepMs, &last))
      << JoinRows(last);
  ASSERT_EQ(last.size(), 25u);
  EXPECT_EQ(last[0], "C>mkdir made && cd made && echo typed-in-the-window") << JoinRows(last);
  EXPECT_TRUE(StartsWith(last[24], "Press any key to return to Korvane")) << JoinRows(last);
  // The command wrote on the terminal on the row below DOS's echo, before
  // the pause line came.
  const PaneRows history = session.History();
  EXPECT_EQ(OutputRowAfterEcho(history, "C>mkdir made", "typed-in-the-window"), 1)
      << JoinRows(history);
  EXPECT_TRUE(dir.Exists("made"));

  // The window comes back in the directory that the command left, with the
  // command in its field.
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("Current path is C:\\MADE", kStepMs, &last)) << JoinRows(last);
  EXPECT_NE(JoinRows(last).find("Command: mkdir made && cd made"), std::string::npos)
      << JoinRows(last);

  // An echo of 81 characters fills a line and one character: the output
  // starts on the third row.
  std::string command = "echo on-row-three #";
  command.resize(79, 'x');
  // Down gives the list the focus again, and typing then starts afresh.
  ASSERT_TRUE(session.SendKeys({"Down"}));
  ASSERT_TRUE(session.WaitForText("Command: Backup", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendText(command));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("Press any key to return to Korvane", kStepMs, &last))
      << JoinRows(last);
  EXPECT_TRUE(StartsWith(last[0], "C>echo on-row-three #")) << JoinRows(last);
  const PaneRows longer = session.History();
  EXPECT_EQ(OutputRowAfterEcho(longer, "C>echo on-row-three #", "on-row-three"), 2)
      << JoinRows(longer);

  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("Current path is C:\\MADE", kStepMs, &last)) << JoinRows(last);

  // Ctrl-C at the terminal ends the command, not the shell, which says so.
  ASSERT_TRUE(session.SendKeys({"Down"}));
  ASSERT_TRUE(session.WaitForText("Command: Break", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendText("touch started && sleep 20"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitFor([&dir](const PaneRows&) { return dir.Exists("made/started"); },
                              kStepMs, &last))
      << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"C-c"}));
  ASSERT_TRUE(session.WaitForText("Command terminated at your request.", kStepMs, &last))
      << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Escape"}));
  ASSERT_TRUE(session.WaitForText("Press any key to return to Korvane", kStepMs, &last))
      << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("Command: touch started && sleep 20", kStepMs, &last))
      << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Escape"}));
  ASSERT_TRUE(session.WaitForText("Alt-X Exit", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"M-x"}));
}

TEST_F(InstalledDosWindow, ACommandsOutputStaysOnTheScreenAboveThePauseLine) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession session("cd '" + dir_.path() + "' && ./KORVANE.EXE", 80, 25, Environment());
  ASSERT_TRUE(session.started());
  PaneRows last;
  ASSERT_TRUE(session.WaitForText("Alt-X Exit", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"M-w"}));
  ASSERT_TRUE(session.WaitForText("Current path is C:\\", kStepMs, &last)) << JoinRows(last);

  ASSERT_TRUE(session.SendText("echo HELLO-THERE"));
  ASSERT_TRUE(session.WaitForText("Command: echo HELLO-THERE", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("Press any key to return to Korvane", kStepMs, &last))
      << JoinRows(last);
  // The screen, not only the terminal's history: DOS's echo, the output
  // under it, and the pause line on the bottom row.
  ASSERT_EQ(last.size(), 25u);
  EXPECT_EQ(last[0], "C>echo HELLO-THERE") << JoinRows(last);
  EXPECT_EQ(last[1], "HELLO-THERE") << JoinRows(last);
  EXPECT_TRUE(StartsWith(last[24], "Press any key to return to Korvane")) << JoinRows(last);

  ASSERT_TRUE(session.SendKeys({"Space"}));
  ASSERT_TRUE(session.WaitForText("Command: echo HELLO-THERE", kStepMs, &last)) << JoinRows(last);
  EXPECT_NE(JoinRows(last).find("Current path is C:\\"), std::string::npos) << JoinRows(last);
  EXPECT_EQ(JoinRows(last).find("Press any key to return to Korvane"), std::string::npos)
      << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Escape"}));
  ASSERT_TRUE(session.WaitForText("Alt-X Exit", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"M-x"}));
}

// Headless, the text of a newly highlighted command comes once the script
// has let time pass, and the field follows the highlight at once.
TEST_F(InstalledDosWindow, TheReferenceFollowsTheHighlightOnceTimePasses) {
  dir_.WriteFile("keys", "Alt-W\nDown\nscreen\nsleep 500\nscreen\nEsc\nAlt-X\n");
  testing::HostRun run;
  run.program = dir_.PathOf("KORVANE.EXE");
  run.directory = dir_.path();
  run.environment = Environment();
  run.environment["KORVANE_FRONTEND"] = "headless";
  run.environment["KORVANE_KEYS"] = dir_.PathOf("keys");
  run.environment["KORVANE_SCREEN"] = dir_.PathOf("screens");
  const testing::HostRunResult result = testing::RunHostProgram(run);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  const std::string screens = dir_.ReadFile("screens");
  const size_t second = screens.find("----\n");
  ASSERT_NE(second, std::string::npos) << screens;
  const std::string before = screens.substr(0, second);
  const std::string after = screens.substr(second + 5);
  EXPECT_NE(before.find("Command: Backup"), std::string::npos) << before;
  EXPECT_NE(before.find("ATTRIB   external command"), std::string::npos) << before;
  EXPECT_NE(after.find("BACKUP   external command"), std::string::npos) << after;
}

}  // namespace
}  // namespace korvane
