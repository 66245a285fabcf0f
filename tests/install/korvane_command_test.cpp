// Korvane installed on Linux with cmake --install, and the korvane command
// run in a real terminal by a user who has never started it: the installer,
// a first installation with the Program Finder, the shell on the menus it
// built, and a second start that goes straight to the shell. Then
// `korvane --dos`, which boots the PC into its own command interpreter.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "tests/support/host_program.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tmux_session.h"

namespace korvane {
namespace {

using testing::JoinRows;
using testing::PaneRows;
using testing::ScratchDirectory;
using testing::TmuxSession;

constexpr int kStepMs = 20000;

bool ShowsRow(const PaneRows& rows, const std::string& text) {
  for (const std::string& row : rows) {
    if (row == text) return true;
  }
  return false;
}

class KorvaneCommandTest : public ::testing::Test {
 protected:
  KorvaneCommandTest() {
    testing::HostRun install;
    install.program = KORVANE_CMAKE;
    install.arguments = {"--install", KORVANE_BUILD_DIR, "--prefix", scratch_.PathOf("prefix")};
    install.timeout_seconds = 120;
    installed_ = testing::RunHostProgram(install);
    // A program of the product list in the new user's home.
    for (const char* program : {"bin/vim", "bin/vimdiff"}) {
      scratch_.WriteFile(std::string("home/") + program, "#!/bin/sh\n");
      chmod(scratch_.PathOf(std::string("home/") + program).c_str(), 0755);
    }
  }

  std::map<std::string, std::optional<std::string>> Environment() const {
    return {{"HOME", scratch_.PathOf("home")}, {"XDG_DATA_HOME", std::nullopt},
            {"KORVANE_DRIVES", std::nullopt},  {"KORVANE_FRONTEND", std::nullopt},
            {"KORVANE_KEYS", std::nullopt},    {"KORVANE_KEYS_FD", std::nullopt},
            {"KORVANE_SCREEN", std::nullopt},  {"COMSPEC", std::nullopt},
            {"KORVANE_DIST", std::nullopt}};
  }

  ScratchDirectory scratch_;
  testing::HostRunResult installed_;
};

// Started with no terminal at all (setsid takes even /dev/tty away), the
// command says so instead of installing nothing without a word.
TEST_F(KorvaneCommandTest, WithoutATerminalItSaysSoAndEndsWithOne) {
  ASSERT_EQ(installed_.exit_code, 0) << installed_.output;
  const testing::HostRunResult run = testing::RunHostProgram(
      {"/usr/bin/setsid", {"-w", scratch_.PathOf("prefix/bin/korvane")}, "", Environment()});
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_EQ(run.output,
            "korvane: there is no terminal to show Korvane on; run it in a terminal.\n");
  EXPECT_FALSE(scratch_.Exists("home/.local/share/korvane/korvane"));
}

TEST_F(KorvaneCommandTest, TheFirstStartInstallsAndEveryLaterOneRunsTheShell) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_EQ(installed_.exit_code, 0) << installed_.output;
  const std::string korvane = scratch_.PathOf("prefix/bin/korvane");
  const testing::HostRunResult help =
      testing::RunHostProgram({korvane, {"--help"}, "", Environment()});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.output.find("C:  " + scratch_.PathOf("home/.local/share/korvane")),
            std::string::npos)
      << help.output;
  EXPECT_TRUE(scratch_.Exists("prefix/share/man/man1/korvane.1"));

  PaneRows last;
  {
    TmuxSession session(korvane, 80, 25, Environment());
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.WaitForText("Do you have a color monitor (Y/N) ?", kStepMs, &last))
        << JoinRows(last);
    ASSERT_TRUE(session.SendText("y"));
    ASSERT_TRUE(session.WaitForText("for the first time (Y/N) ?", kStepMs, &last))
        << JoinRows(last);
    ASSERT_TRUE(session.SendText("y"));
    ASSERT_TRUE(session.WaitForText("Press any key to continue or Esc to exit", kStepMs, &last))
        << JoinRows(last);
    ASSERT_TRUE(session.SendKeys({"Enter"}));
    ASSERT_TRUE(session.WaitForText("C:\\KORVANE", kStepMs, &last)) << JoinRows(last);
    ASSERT_TRUE(session.SendKeys({"Enter"}));
    ASSERT_TRUE(session.WaitForText("1. Install", kStepMs, &last)) << JoinRows(last);
    ASSERT_TRUE(session.SendText("1"));
    ASSERT_TRUE(session.WaitForText("create your menus (Y/N) ?", kStepMs, &last)) << JoinRows(last);
    ASSERT_TRUE(session.SendText("y"));
    // Only the home directory, drive D:, is searched.
    ASSERT_TRUE(session.WaitForText("Your available hard drives are", kStepMs, &last))
        << JoinRows(last);
    ASSERT_TRUE(session.SendKeys({"BSpace", "BSpace", "BSpace", "BSpace"}));
    ASSERT_TRUE(session.SendText("d"));
    ASSERT_TRUE(session.SendKeys({"Enter"}));
    ASSERT_TRUE(session.WaitForText("1. Start search for programs", kStepMs, &last))
        << JoinRows(last);
    ASSERT_TRUE(session.SendText("1"));
    // The found-count message stays on the display for its 4 seconds.
    ASSERT_TRUE(
        session.WaitForText("1 program(s) found and placed in your Korvane menu.", kStepMs, &last))
        << JoinRows(last);
    ASSERT_TRUE(session.WaitForText("turn on your computer(Y/N)?", kStepMs, &last))
        << JoinRows(last);
    ASSERT_TRUE(session.SendText("n"));
    // The installer ends and Korvane starts on the menu it built.
    ASSERT_TRUE(session.WaitForText("1. Vim text editor", kStepMs, &last)) << JoinRows(last);
    ASSERT_TRUE(session.SendKeys({"M-x"}));
  }
  EXPECT_TRUE(scratch_.Exists("home/.local/share/korvane/korvane/korvane.set"));
  TmuxSession again(korvane, 80, 25, Environment());
  ASSERT_TRUE(again.started());
  ASSERT_TRUE(again.WaitForText("1. Vim text editor", kStepMs, &last)) << JoinRows(last);
  EXPECT_EQ(JoinRows(last).find("color monitor"), std::string::npos);
  ASSERT_TRUE(again.SendKeys({"M-x"}));
}

// `korvane --dos`: AUTOEXEC.BAT (as INSTALL writes it) starts Korvane, Alt-X
// leaves to the DOS prompt, DOS's commands and Linux programs run there,
// the DOS window runs its commands through the same interpreter, and EXIT
// leaves to Linux.
TEST_F(KorvaneCommandTest, TheDosOptionBootsThroughAutoexecAndLeavesToTheDosPrompt) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_EQ(installed_.exit_code, 0) << installed_.output;
  // Korvane as INSTALL leaves it in C:\KORVANE, started by AUTOEXEC.BAT.
  const std::string dist = scratch_.PathOf("prefix/lib/korvane/");
  const std::string data = "home/.local/share/korvane/";
  for (const char* file : {"KORVANE.EXE", "KORVANE.OVL", "KORVANE.HLP", "KORVANE.SET"}) {
    std::string lower(file);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    scratch_.CopyIn(dist + file, data + "korvane/" + lower);
  }
  scratch_.CopyIn(dist + "COLOR.CFG", data + "korvane/korvane.cfg");
  scratch_.WriteFile(data + "autoexec.bat",
                     "PATH=C:\\KORVANE;F:\\DOS\r\nC:\r\ncd C:\\KORVANE;\r\nKORVANE\r\n");
  scratch_.WriteFile(data + "korvane/notes.txt", "first note\r\n");
  const std::string korvane = scratch_.PathOf("prefix/bin/korvane");
  const testing::HostRunResult help =
      testing::RunHostProgram({korvane, {"--help"}, "", Environment()});
  EXPECT_NE(help.output.find("korvane --dos"), std::string::npos) << help.output;

  TmuxSession session(korvane + " --dos", 80, 25, Environment());
  ASSERT_TRUE(session.started());
  PaneRows last;
  ASSERT_TRUE(session.WaitForText("Alt-X Exit", kStepMs, &last)) << JoinRows(last);
  // A menu item's Linux program runs through COMMAND.COM as on Linux:
  // "Looking around", "Files here" (ls -l).
  ASSERT_TRUE(session.SendText("4"));
  ASSERT_TRUE(session.WaitForText("Files here", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendText("1"));
  ASSERT_TRUE(session.WaitForText("Press any key to return to Korvane", kStepMs, &last))
      << JoinRows(last);
  EXPECT_NE(JoinRows(last).find(" notes.txt\n"), std::string::npos) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("Files here", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Escape"}));
  ASSERT_TRUE(session.WaitForText("Alt-X Exit", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"M-x"}));
  ASSERT_TRUE(session.WaitForText("C:\\KORVANE>", kStepMs, &last)) << JoinRows(last);

  // DOS's own commands.
  ASSERT_TRUE(session.SendText("ver"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("DOS Version 5.00", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendText("copy notes.txt copied.txt"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("1 file(s) copied", kStepMs, &last)) << JoinRows(last);
  EXPECT_EQ(scratch_.ReadFile("home/.local/share/korvane/korvane/copied.txt"), "first note\r\n");
  ASSERT_TRUE(session.SendText("dir /b *.txt > list.txt"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.SendText("type list.txt | sort"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitFor([](const PaneRows& rows) { return ShowsRow(rows, "NOTES.TXT"); },
                              kStepMs, &last))
      << JoinRows(last);
  // Linux programs, quotes and pipes as in a Linux shell.
  ASSERT_TRUE(session.SendText(
      "printf '%s\\n' \"two words\" > 'my file.txt' && ls -l | grep -c 'my file'"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(
      session.WaitFor([](const PaneRows& rows) { return ShowsRow(rows, "1"); }, kStepMs, &last))
      << JoinRows(last);
  EXPECT_EQ(scratch_.ReadFile("home/.local/share/korvane/korvane/my file.txt"), "two words\n");
  ASSERT_TRUE(session.SendText("nosuchthing"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("Bad command or file name", kStepMs, &last)) << JoinRows(last);

  // Korvane again from the prompt, and its DOS window through COMMAND.COM.
  ASSERT_TRUE(session.SendText("korvane"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("Alt-X Exit", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"M-w"}));
  ASSERT_TRUE(session.WaitForText("Current path is C:", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendText("ver"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("Press any key to return to Korvane", kStepMs, &last))
      << JoinRows(last);
  EXPECT_TRUE(ShowsRow(last, "DOS Version 5.00")) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitForText("Current path is C:", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"Escape"}));
  ASSERT_TRUE(session.WaitForText("Alt-X Exit", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"M-x"}));
  ASSERT_TRUE(session.WaitForText("C:\\KORVANE>", kStepMs, &last)) << JoinRows(last);

  // EXIT leaves to Linux: the pane's command ends.
  ASSERT_TRUE(session.SendText("exit"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(
      session.WaitFor([&session](const PaneRows&) { return session.Format("#{pane_dead}") == "1"; },
                      kStepMs, &last))
      << JoinRows(last);
}

}  // namespace
}  // namespace korvane
