// DOS programs typed in the installed shell's DOS window run on the PC's
// own processor, headless and in a real terminal (a tmux pane): their
// screen, their keys, and the shell back when they end.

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

// Each test gets its own installation from the fixture, starts KORVANE.EXE in it and judges the
// DOS programs by the files they leave on the host and the text they put on the screen. The
// headless tests write a key script first and read the dumped screens only after the process has
// exited. The terminal test works on a live pane instead, so it waits for the expected text after
// each input before it sends the next.
constexpr int kStepMs = 10000;

// The distribution installed in a scratch directory, which is drive C:,
// with the test programs beside it; COMSPEC is the host shell.
class InstalledDosPrograms : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so no test sees another's files. The check is
  // an EXPECT because the ASSERT macros return from the function, which a constructor does not
  // allow.
  InstalledDosPrograms() {
    testing::InstallSystem(dir_);
    std::vector<std::string> errors;
    EXPECT_TRUE(WriteMenuSetFile(dir_.path(), "KORVANE.SET", "program Only = ,N,true\n", "test set",
                                 errors));
    for (const char* program : {"typing.com", "copy.com"}) {
      dir_.CopyIn(std::string(KORVANE_DOS_PROGRAMS_DIR) + "/" + program, program);
    }
  }

  // The headless tests overwrite the front end, keys and screen entries of the returned copy; the
  // terminal test passes the map as it is.
  std::map<std::string, std::optional<std::string>> Environment() const {
    return {{"KORVANE_DRIVES", "C=" + dir_.path()}, {"KORVANE_FRONTEND", std::nullopt},
            {"KORVANE_KEYS", std::nullopt},         {"KORVANE_KEYS_FD", std::nullopt},
            {"KORVANE_SCREEN", std::nullopt},       {"COMSPEC", std::nullopt}};
  }

  // Being drive C: as well as a host directory, it lets a test read with ReadFile what a DOS
  // program wrote.
  ScratchDirectory dir_;
};

TEST_F(InstalledDosPrograms, AProgramTypedInTheDosWindowRunsHeadlessOnTheScriptsKeys) {
  dir_.WriteFile("data.txt", "some data\n");
  // One step a line: "screen" dumps the pause after each program, and the Enter that follows
  // dismisses it. "hi there" comes after the Enter that starts typing.com, so the program reads
  // it, not the window's field.
  dir_.WriteFile("keys",
                 "Alt-W\ntext copy data.txt copied.txt\nEnter\nscreen\nEnter\n"
                 "Down\ntext typing\nEnter\ntext hi there\nEnter\nscreen\nEnter\nEsc\nAlt-X\n");
  testing::HostRun run;
  run.program = dir_.PathOf("KORVANE.EXE");
  run.directory = dir_.path();
  run.environment = Environment();
  run.environment["KORVANE_FRONTEND"] = "headless";
  run.environment["KORVANE_KEYS"] = dir_.PathOf("keys");
  run.environment["KORVANE_SCREEN"] = dir_.PathOf("screens");
  const testing::HostRunResult result = testing::RunHostProgram(run);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(dir_.ReadFile("copied.txt"), "some data\n");
  const std::string screens = dir_.ReadFile("screens");
  // A dump asked for by the script ends with a bare "----" line. A program's own closing line,
  // "---- end COPY.COM 0", has a space after the dashes and so does not match.
  const size_t first = screens.find("----\n");
  ASSERT_NE(first, std::string::npos) << screens;
  const std::string copy = screens.substr(0, first);
  EXPECT_NE(copy.find("copied 10 bytes"), std::string::npos) << copy;
  EXPECT_NE(copy.find("Press any key to return to Korvane"), std::string::npos) << copy;
  // The separator is five characters long with its newline.
  const std::string typing = screens.substr(first + 5);
  EXPECT_NE(typing.find("Type: hi there"), std::string::npos) << typing;
  EXPECT_NE(typing.find("You typed \"hi there\""), std::string::npos) << typing;
  EXPECT_NE(typing.find("Press any key to return to Korvane"), std::string::npos) << typing;
}

TEST_F(InstalledDosPrograms, AMenuItemRunsADosProgramWithItsTailAndPause) {
  std::vector<std::string> errors;
  // Replaces the fixture's menu under the same name, so the script's first Enter starts the copy
  // straight from the menu.
  ASSERT_TRUE(WriteMenuSetFile(dir_.path(), "KORVANE.SET",
                               "program Copy it = ,Y,copy data.txt by-item.txt\n", "test set",
                               errors));
  dir_.WriteFile("data.txt", "item data\n");
  dir_.WriteFile("keys", "Enter\nscreen\nEnter\nAlt-X\n");
  testing::HostRun run;
  run.program = dir_.PathOf("KORVANE.EXE");
  run.directory = dir_.path();
  run.environment = Environment();
  run.environment["KORVANE_FRONTEND"] = "headless";
  run.environment["KORVANE_KEYS"] = dir_.PathOf("keys");
  run.environment["KORVANE_SCREEN"] = dir_.PathOf("screens");
  const testing::HostRunResult result = testing::RunHostProgram(run);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(dir_.ReadFile("by-item.txt"), "item data\n");
  const std::string screens = dir_.ReadFile("screens");
  // Without a separator, find gives npos and substr keeps the whole text, so the checks below
  // still have something to search.
  const std::string first = screens.substr(0, screens.find("----\n"));
  EXPECT_NE(first.find("copied 10 bytes"), std::string::npos) << screens;
  EXPECT_NE(first.find("Press any key to return to Korvane"), std::string::npos) << screens;
  // The program's last screen, as it left it, is named when it ends.
  const size_t end = screens.find("---- end COPY.COM 0\n");
  ASSERT_NE(end, std::string::npos) << screens;
  const std::string last = screens.substr(0, end);
  EXPECT_NE(last.find("copied 10 bytes"), std::string::npos) << screens;
  // The closing dump is taken before the pause line is drawn; the screen that the script asked for
  // comes after it and does show that line.
  EXPECT_EQ(last.find("Press any key to return to Korvane"), std::string::npos) << screens;
}

TEST_F(InstalledDosPrograms, AProgramTypedInTheDosWindowRunsOnTheTerminal) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession session("cd '" + dir_.path() + "' && ./KORVANE.EXE", 80, 25, Environment());
  ASSERT_TRUE(session.started());
  PaneRows last;
  ASSERT_TRUE(session.WaitForText("Alt-X Exit", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"M-w"}));
  ASSERT_TRUE(session.WaitForText("Current path is C:\\", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendText("typing"));
  ASSERT_TRUE(session.WaitForText("Command: typing", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  // The prompt shows that the program is running, so the text sent next reaches it and not the
  // shell.
  ASSERT_TRUE(session.WaitForText("Type:", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendText("on the pc"));
  ASSERT_TRUE(session.WaitForText("Type: on the pc", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("Press any key to return to Korvane", kStepMs, &last))
      << JoinRows(last);
  // Reads the rows that the wait for the pause line stored in `last`, so the program's answer must
  // be on the same screen as that line.
  EXPECT_NE(JoinRows(last).find("You typed \"on the pc\""), std::string::npos) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("Command: typing", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Escape"}));
  ASSERT_TRUE(session.WaitForText("Alt-X Exit", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"M-x"}));
}

}  // namespace
}  // namespace korvane
