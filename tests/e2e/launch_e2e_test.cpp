// The built KORVANE.EXE and KORVANE.OVL installed in a scratch directory,
// run as a user runs them: in a real terminal (a tmux pane) and headless
// with a key script, choosing programs in a submenu and coming back to them.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/host_program.h"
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

// A submenu with two programs that run in C:\WORK: one writes its working
// directory into a file, one prints a line and pauses.
constexpr char kMenuSet[] =
    "program Top level = ,N,true\n"
    "submenu Tools\n"
    "  program Where am I = C:\\WORK,N,pwd > here.txt\n"
    "  program Say and pause = C:\\WORK,Y,echo said-by-the-program\n"
    "end\n";

// The distribution installed in a scratch directory, which is drive C:.
class InstalledKorvane : public ::testing::Test {
 protected:
  InstalledKorvane() {
    for (const char* file : {"KORVANE.EXE", "KORVANE.OVL", "KORVANE.HLP"}) {
      dir_.CopyIn(std::string(KORVANE_DIST_DIR) + "/" + file, file);
    }
    dir_.CopyIn(std::string(KORVANE_DIST_DIR) + "/COLOR.CFG", "KORVANE.CFG");
    dir_.MakeDirectory("work");
    std::vector<std::string> errors;
    EXPECT_TRUE(WriteMenuSetFile(dir_.path(), "KORVANE.SET", kMenuSet, "test set", errors));
  }

  std::map<std::string, std::optional<std::string>> Environment() const {
    return {{"KORVANE_DRIVES", "C=" + dir_.path()}, {"KORVANE_FRONTEND", std::nullopt},
            {"KORVANE_KEYS", std::nullopt},         {"KORVANE_KEYS_FD", std::nullopt},
            {"KORVANE_SCREEN", std::nullopt},       {"COMSPEC", std::nullopt}};
  }

  ScratchDirectory dir_;
};

// Whether a row shows `name` as the highlighted item (the pointer in front).
bool Highlighted(const PaneRows& rows, const std::string& name) {
  for (const std::string& row : rows) {
    const size_t at = row.find(name);
    if (at != std::string::npos && row.rfind("►", at) != std::string::npos) return true;
  }
  return false;
}

TEST_F(InstalledKorvane, ProgramsRunInTheirDirectoryAndTheShellComesBackToThem) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession session("cd '" + dir_.path() + "' && ./KORVANE.EXE", 80, 25, Environment());
  ASSERT_TRUE(session.started());
  PaneRows last;
  ASSERT_TRUE(session.WaitForText("2. Tools", kStepMs, &last)) << JoinRows(last);

  ASSERT_TRUE(session.SendText("2"));
  ASSERT_TRUE(session.WaitForText("1. Where am I", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendText("1"));
  // Back from the program, on the item that started it.
  ASSERT_TRUE(session.WaitFor(
      [this](const PaneRows& rows) {
        return dir_.Exists("work/here.txt") && Highlighted(rows, "1. Where am I");
      },
      kStepMs, &last))
      << JoinRows(last);
  EXPECT_EQ(dir_.ReadFile("work/here.txt"), dir_.PathOf("work") + "\n");

  // With pause Y the pause line comes first, on the bottom row, with the
  // program's output still on the screen above it.
  ASSERT_TRUE(session.SendText("2"));
  ASSERT_TRUE(session.WaitForText("Press any key to return to Korvane", kStepMs, &last))
      << JoinRows(last);
  EXPECT_EQ(last.back().rfind("Press any key to return to Korvane", 0), 0u) << JoinRows(last);
  EXPECT_NE(JoinRows(last).find("said-by-the-program"), std::string::npos) << JoinRows(last);
  EXPECT_FALSE(Highlighted(last, "2. Say and pause"));
  ASSERT_TRUE(session.SendKeys({"Enter"}));
  ASSERT_TRUE(session.WaitFor(
      [](const PaneRows& rows) { return Highlighted(rows, "2. Say and pause"); }, kStepMs, &last))
      << JoinRows(last);

  // Esc to the main menu, Alt-X leaves.
  ASSERT_TRUE(session.SendKeys({"Escape"}));
  ASSERT_TRUE(session.WaitForText("Alt-X Exit", kStepMs, &last)) << JoinRows(last);
  ASSERT_TRUE(session.SendKeys({"M-x"}));
  ASSERT_TRUE(session.WaitFor(
      [](const PaneRows& rows) {
        for (const std::string& row : rows) {
          if (row.find("Alt-X Exit") != std::string::npos) return false;
        }
        return true;
      },
      kStepMs, &last))
      << JoinRows(last);
}

// The screens that a headless run appended, split at the "----" lines.
std::vector<std::string> Screens(const std::string& dump) {
  std::vector<std::string> screens(1);
  std::istringstream lines(dump);
  std::string line;
  while (std::getline(lines, line)) {
    if (line == "----") {
      screens.emplace_back();
    } else {
      screens.back() += line + "\n";
    }
  }
  screens.pop_back();
  return screens;
}

TEST_F(InstalledKorvane, OneKeyScriptDrivesASessionAcrossProgramRuns) {
  // Every look for input takes the script's next step, also the looks of a
  // shell that is still starting; the sleeps let each shell reach its menu
  // (or the pause line, which drops keys typed ahead) before the next key.
  const std::string settle = [] {
    std::string lines;
    for (int i = 0; i < 30; ++i) lines += "sleep 1\n";
    return lines;
  }();
  dir_.WriteFile(
      "keys", "text 2\n" + settle + "text 1\n" + settle + "text 2\n" + settle + "Enter\n" + settle);
  testing::HostRun run;
  run.program = dir_.PathOf("KORVANE.EXE");
  run.directory = dir_.path();
  run.environment = Environment();
  run.environment["KORVANE_FRONTEND"] = "headless";
  run.environment["KORVANE_KEYS"] = dir_.PathOf("keys");
  run.environment["KORVANE_SCREEN"] = dir_.PathOf("screens");
  const testing::HostRunResult result = testing::RunHostProgram(run);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_NE(result.output.find("said-by-the-program"), std::string::npos) << result.output;
  EXPECT_EQ(dir_.ReadFile("work/here.txt"), dir_.PathOf("work") + "\n");

  // The script ended the session where the last program had started.
  const std::vector<std::string> screens = Screens(dir_.ReadFile("screens"));
  ASSERT_FALSE(screens.empty());
  EXPECT_NE(screens.back().find("► 2. Say and pause"), std::string::npos) << screens.back();
}

}  // namespace
}  // namespace korvane
